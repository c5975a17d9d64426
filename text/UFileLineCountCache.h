#pragma once
#include <cstdint>
#include <string>

namespace quill {

// Remembers the count per exact path until the file's modification time (full resolution) or
// size changes. Process-wide; safe to call from one thread at a time.
class TFileLineCountCache {
public:
    static int64_t GetLineCount(const std::string& FileName);
    static void Clear();
};

} // namespace quill
