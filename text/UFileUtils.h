#pragma once
// File functions: size, size as text, modification time, previews for the log.
#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// A file opened for reading (others may read and write it meanwhile); closed on destruction.
class TReadOnlyFile {
public:
    // Raises EInOutError when the file cannot be opened or is a folder.
    explicit TReadOnlyFile(const std::string& FileName);
    // Empty when the file cannot be opened or is a folder.
    static std::optional<TReadOnlyFile> TryOpen(const std::string& FileName);
    ~TReadOnlyFile();
    TReadOnlyFile(TReadOnlyFile&& Other) noexcept;
    TReadOnlyFile& operator=(TReadOnlyFile&& Other) noexcept;
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // The size at the time of the call.
    int64_t Size() const;
    // Reads up to Count bytes at Offset into Dest; fewer only at the end of the file.
    // Raises EInOutError on a read error.
    std::size_t ReadAt(int64_t Offset, char* Dest, std::size_t Count) const;
    std::string ReadAt(int64_t Offset, std::size_t Count) const;
    // Reads on from the current position (sequential reads); 0 at the end.
    std::size_t Read(char* Dest, std::size_t Count) const;
    const std::string& FileName() const { return FFileName; }

private:
    TReadOnlyFile() = default;
    bool TryOpenFile(const std::string& FileName, int* Error);
    template <class TStep>
    std::size_t ReadFully(std::size_t Count, TStep Step) const;
    int FHandle = -1;
    std::string FFileName;
};

// Size in bytes (all 64 bits); 0 when the file cannot be read.
uint64_t GetFileSize(const std::string& FileName);
// "N Bytes", "%3.3f KB", "%3.3f MB", "%8.3f GB".
std::string GetFileSizeText(const std::string& FileName);
std::string FileSizeToText(uint64_t Size);
// Last write time in nanoseconds since the epoch (full resolution); 0 when it cannot be read.
int64_t GetFileModifiedTimeNs(const std::string& FileName);
// Last write time as local "yyyy-mm-dd hh:nn:ss"; empty when it cannot be read.
std::string GetFileModifiedTimeText(const std::string& FileName);
// Whether a file (not a folder) of that name exists.
bool FileExists(const std::string& FileName);
// The file name part of a path without its extension.
std::string ExtractFileNameNoExt(const std::string& Path);
// The file name part of a path (after the last separator).
std::string ExtractFileName(const std::string& Path);
// The extension including its dot ("" when none).
std::string ExtractFileExt(const std::string& Path);
// The whole file as UTF-8 text without its byte-order mark; encoding from that mark, else Ansi.
// Raises EInOutError.
std::string LoadTextFile(const std::string& FileName);
// Writes Text (UTF-8, no mark) to the file, replacing it. Raises EInOutError.
void SaveTextFile(const std::string& FileName, const std::string& Text);
// The first N lines, trailing blanks removed, each followed by "\n". Raises EInOutError.
std::string ReadFirstLines(const std::string& FileName, int N);
// The last N lines of the file's last MiB, each followed by "\n"; with N 0 or N not below the
// number of lines there, that text as it is. Empty for an absent file.
std::string ReadLastLines(const std::string& FileName, int N);
// The first N characters of the file's text (only the start of the file is read). Raises EInOutError.
std::string ReadFirstChars(const std::string& FileName, int N);
// Head (and, for long files, tail) of a file for the log; LineCount is the file's line count.
std::string GetFilePreviewText(const std::string& FileName, int64_t LineCount);

} // namespace quill
