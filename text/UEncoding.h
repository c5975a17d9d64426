#pragma once
// Encoding names, detection from byte-order marks and zero bytes, and the decoders.
// "Ansi" is the locale's character set, UTF-8 here; bytes that are not valid UTF-8 decode as
// Windows-1252.
#include <string>
#include <string_view>

namespace quill {

inline constexpr const char* EncAutoDetect = "Auto Detect";
inline constexpr const char* EncUtf8 = "UTF-8";
inline constexpr const char* EncUnicode = "Unicode";                     // UTF-16 LE
inline constexpr const char* EncUnicodeBigEndian = "Unicode Big Endian"; // UTF-16 BE
inline constexpr const char* EncAnsi = "Ansi";

// The decoder behind an encoding name. Any name that is not one of the three Unicode names
// (compared without regard to case) is Ansi.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TTextEncoding EncodingFromName(std::string_view Name);

// EF BB BF, FE FF, FF FE or empty.
std::string ReadFileBom(const std::string& FileName);
// The mark that the first bytes of a file (at least the first three when it has that many) start with.
std::string BomOfBytes(std::string_view FirstBytes);
std::string BomToEncodingName(std::string_view Bom);
std::string GuessEncodingByZeroBytes(const std::string& FileName);
// The encoding a byte-order mark at the start of Bytes names: "UTF-8", "Unicode" or
// "Unicode Big Endian"; empty when Bytes do not start with one.
std::string EncodingOfBom(std::string_view Bytes);
std::string DetectFileEncoding(const std::string& FileName);

// Whether Bytes are entirely valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);
// Whether a byte continues a multi-byte UTF-8 sequence (10xxxxxx).
inline bool IsUtf8Continuation(unsigned char B)
{
    return (B & 0xC0) == 0x80;
}
// Length of Bytes without a multi-byte sequence that is cut off at its end (at most 3 bytes go).
std::size_t Utf8CompleteLength(std::string_view Bytes);

// Decodes Bytes into UTF-8 text in Out (replacing its content, reusing its capacity).
// Utf8 is strict: on an invalid sequence Out is emptied and false is returned. Ansi keeps valid
// UTF-8 and decodes each byte that is not part of a valid sequence as Windows-1252 (always true). UTF-16 decoders replace lone
// surrogates and an odd last byte with U+FFFD (always true). No mark is removed.
bool DecodeBytesTo(std::string_view Bytes, TTextEncoding Encoding, std::string& Out);
// As above by name. Ok (when given) receives the result of the decode.
std::string DecodeBytes(std::string_view Bytes, const std::string& EncodingName, bool* Ok = nullptr);
// Bytes that are mostly UTF-8 into UTF-8 text in Out (replacing its content): every valid sequence
// is kept as it is, and only the bytes that are not part of one are read as Windows-1252, so one
// stray byte does not turn the characters around it into mojibake. Returns the number of such
// bytes (0 when Bytes are valid UTF-8).
std::size_t DecodeUtf8OrWindows1252(std::string_view Bytes, std::string& Out);
// Windows-1252 bytes to UTF-8 (the five bytes Windows-1252 leaves undefined map to U+0081 etc.).
std::string Windows1252ToUtf8(std::string_view Bytes);
void Windows1252ToUtf8(std::string_view Bytes, std::string& Out);
// UTF-8 text to UTF-16 LE or BE bytes (no mark); an invalid byte becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view Text, bool BigEndian);

} // namespace quill
