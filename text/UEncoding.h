#pragma once
// Encoding names, detection from byte-order marks and zero bytes, and the decoders.
// "Ansi" is the locale's character set, UTF-8 here; bytes that are not valid UTF-8 decode as
// Windows-1252.
#include <string>
#include <string_view>

namespace quill {

inline constexpr const char* EncAutoDetect = "Auto Detect";
inline constexpr const char* EncUtf8 = "UTF-8";
inline constexpr const char* EncUnicode = "Unicode";                       // UTF-16 LE
inline constexpr const char* EncUnicodeBigEndian = "Unicode Big Endian";   // UTF-16 BE
inline constexpr const char* EncAnsi = "Ansi";

// EF BB BF, FE FF, FF FE or empty.
std::string ReadFileBom(const std::string& FileName);
std::string BomToEncodingName(std::string_view Bom);
std::string GuessEncodingByZeroBytes(const std::string& FileName);
std::string DetectFileEncoding(const std::string& FileName);

// Whether Bytes are entirely valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view Bytes);
// Decodes Bytes in the named encoding into UTF-8. "UTF-8" is strict: on an invalid sequence
// Ok is set false and the result is empty. "Ansi" (and any unknown name) keeps valid UTF-8 and
// decodes anything else as Windows-1252. UTF-16 decoders replace lone surrogates with U+FFFD.
std::string DecodeBytes(std::string_view Bytes, const std::string& EncodingName, bool* Ok = nullptr);
// Windows-1252 bytes to UTF-8.
std::string Windows1252ToUtf8(std::string_view Bytes);
// UTF-8 text to UTF-16 LE or BE bytes.
std::string Utf8ToUtf16(std::string_view Text, bool BigEndian);

} // namespace quill
