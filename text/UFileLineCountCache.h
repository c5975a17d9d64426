#pragma once
#include <cstdint>
#include <string>

namespace quill {

// Line counts of files, remembered per exact path until the file's modification time (at full
// resolution) or its size changes: every loader asks for the count before it starts, and a
// large file should be counted once. Process-wide, no eviction; the calls are serialised.
class TFileLineCountCache {
public:
    // TTxtFileLineCounter's count; 0 for a file that cannot be read (remembered like any count).
    static int64_t GetLineCount(const std::string& FileName);
    static void Clear();
};

} // namespace quill
