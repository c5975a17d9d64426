#pragma once
// Fast line counting: line feeds are counted in the raw bytes, nothing is decoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quill {

class TTxtFileLineCounter {
public:
    explicit TTxtFileLineCounter(std::string FileName) : FFileName(std::move(FileName)) {}
    // Line feeds (code units U+000A for UTF-16 files), plus one for a last line without one.
    // 0 for an empty file or one that cannot be opened.
    int64_t Count() const;
    static int64_t CountLines(const std::string& FileName);

private:
    std::string FFileName;
};

// The number of bytes equal to Ch in [Data, Data + Size).
uint64_t CountByte(const char* Data, std::size_t Size, char Ch);

} // namespace quill
