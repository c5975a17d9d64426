#pragma once
// File functions: size, size as text, modification time, previews for the log.
#include <cstdint>
#include <string>

namespace quill {

// Size in bytes; 0 when the file cannot be read.
uint64_t GetFileSize(const std::string& FileName);
// "N Bytes", "%3.3f KB", "%3.3f MB", "%8.3f GB".
std::string GetFileSizeText(const std::string& FileName);
// Last write time in nanoseconds since the epoch (full resolution); 0 when it cannot be read.
int64_t GetFileModifiedTimeNs(const std::string& FileName);
// Last write time as local "yyyy-mm-dd hh:nn:ss"; empty when it cannot be read.
std::string GetFileModifiedTimeText(const std::string& FileName);
bool FileExists(const std::string& FileName);
// The file name part of a path without its extension.
std::string ExtractFileNameNoExt(const std::string& Path);
// The file name part of a path (after the last separator).
std::string ExtractFileName(const std::string& Path);
// The extension including its dot ("" when none).
std::string ExtractFileExt(const std::string& Path);
// The whole file as UTF-8 text; encoding from its byte-order mark, else Ansi. Raises EInOutError.
std::string LoadTextFile(const std::string& FileName);
// Writes Text (UTF-8) to the file, replacing it. Raises EInOutError.
void SaveTextFile(const std::string& FileName, const std::string& Text);
std::string ReadFirstLines(const std::string& FileName, int N);
std::string ReadLastLines(const std::string& FileName, int N);
std::string ReadFirstChars(const std::string& FileName, int N);
std::string GetFilePreviewText(const std::string& FileName, int LineCount);

} // namespace quill
