#pragma once
// Reads a text file block by block (4 MiB), decodes each block to UTF-8 and hands out one line
// at a time, joining lines that straddle two blocks. Files under 100 MiB are read into memory at
// Open; larger ones are read block by block, so memory stays around one block and its lines.
//
//   TBlockTextReader r; r.Open(path); [r.SetEncodingName(...);] while (r.HasNext()) { r.Next(); use(r.Line()); }
//
// Lines end at CR LF, a lone CR or a lone LF; a NUL character ends the text of the file unless
// SetKeepNul is set. UTF-8 and Ansi blocks keep every valid UTF-8 sequence; only the bytes that
// are not part of one are read as Windows-1252, and they are counted.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

    // Opens the file and sets the encoding to "Auto Detect" (from the byte-order mark, else Ansi).
    // Raises EInOutError when the file cannot be opened.
    void Open(const std::string& FileName);
    // An empty name or "Auto Detect" takes the encoding from the file's byte-order mark. Call it
    // after Open, which resets it.
    void SetEncodingName(const std::string& Name);
    // Whether a NUL character stays in its line (for readers that reject such a line and read on)
    // instead of ending the text. Off after construction; Open keeps it.
    void SetKeepNul(bool Value);
    // Reading starts (and restarts on Reset) at this byte offset.
    void SetStartPosition(int64_t Offset);
    void Reset();
    // Closes the file; a file held in memory can still be read to its end.
    void CloseFile();
    // Whether another line follows. May read the next block to find out.
    bool HasNext();
    // Takes the next line into Line() (empty when there is none). Raises EInOutError when a block
    // cannot be read.
    void Next();
    // Like Next, but the line is only lent: it stands until the next call of HasNext, Next or
    // NextView, and Line() is left as it was. Saves the copy of every line.
    std::string_view NextView();

    const std::string& Line() const { return FLine; }
    int32_t LineNo() const { return FLineNo; }
    const std::string& EncodingName() const { return FEncodingName; }
    const std::string& FileName() const { return FFileName; }
    int64_t Size() const { return FSize; }
    // Byte offset in the file up to which blocks have been read.
    int64_t Position() const;
    // Bytes read as Windows-1252 because they were not valid UTF-8, since Open or Reset.
    int64_t InvalidUtf8Bytes() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::string FFileName;
    std::string FLine;
    int32_t FLineNo = 0;
    int64_t FSize = 0;
    std::string FEncodingName;
};

} // namespace quill
