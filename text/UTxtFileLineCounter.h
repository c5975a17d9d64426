#pragma once
// Fast line counting: line-feed bytes in 64 MiB reads, no decoding.
#include <cstdint>
#include <string>
#include <utility>

namespace quill {

class TTxtFileLineCounter {
public:
    explicit TTxtFileLineCounter(std::string FileName) : FFileName(std::move(FileName)) {}
    // 0 for a file that cannot be opened.
    int64_t Count() const;
    static int64_t CountLines(const std::string& FileName);
private:
    std::string FFileName;
};

} // namespace quill
