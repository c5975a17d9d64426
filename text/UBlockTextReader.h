#pragma once
// Reads a text file block by block (4 MiB), decodes each block and hands out one line at a time,
// joining lines that straddle two blocks. Files under 100 MiB are read into memory at Open.
//
//   TBlockTextReader r; r.Open(path); [r.SetEncodingName(...);] while (r.HasNext()) { r.Next(); use(r.Line()); }
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class TBlockTextReader {
public:
    static constexpr int64_t BlockStep = 4194304;
    static constexpr int64_t WholeFileThreshold = 104857600;
    static constexpr int ProbeLength = 8;

    TBlockTextReader();
    ~TBlockTextReader();
    TBlockTextReader(const TBlockTextReader&) = delete;
    TBlockTextReader& operator=(const TBlockTextReader&) = delete;

    // Raises EInOutError when the file cannot be opened.
    void Open(const std::string& FileName);
    void SetEncodingName(const std::string& Name);
    void SetStartPosition(int64_t Offset);
    void Reset();
    void CloseFile();
    bool HasNext() const;
    void Next();

    const std::string& Line() const { return FLine; }
    int32_t LineNo() const { return FLineNo; }
    const std::string& EncodingName() const { return FEncodingName; }
    const std::string& FileName() const { return FFileName; }
    int64_t Size() const { return FSize; }
    // Byte offset in the file up to which blocks have been read.
    int64_t Position() const { return FPosition; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::string FFileName;
    std::string FLine;
    int32_t FLineNo = 0;
    int64_t FSize = 0;
    int64_t FPosition = 0;
    std::string FEncodingName;
};

} // namespace quill
