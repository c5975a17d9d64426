#pragma once
// The few string basics every layer needs. Texts are UTF-8 throughout the program.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace quill {

// Comparison without regard to the case of ASCII letters (names, keys, sections, keywords).
bool SameText(std::string_view A, std::string_view B);
// Whether Text starts / ends with Sub, ASCII letters compared without regard to case.
bool StartsText(std::string_view Sub, std::string_view Text);
bool EndsText(std::string_view Sub, std::string_view Text);
std::string UpperCase(std::string_view S); // ASCII letters only
std::string LowerCase(std::string_view S); // ASCII letters only
// Removes characters up to and including the blank (code <= 32) at both ends.
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
// Replaces every occurrence of From by To (case-sensitive unless IgnoreCase).
std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To, bool IgnoreCase = false);
// Decimal text of an integer; strict integer parsing (whole text, optional sign) with a default.
std::string IntToStr(long long Value);
long long StrToIntDef(std::string_view S, long long Default);
// Strict integer parsing; raises EQuillError "'<text>' is not a valid integer value" otherwise.
long long StrToInt(std::string_view S);

// The value of a hexadecimal digit (either case), or -1 for any other character.
inline int HexDigitValue(int C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// Takes the line of Text that starts at Pos into Line (without its break: CR LF, LF or CR) and
// moves Pos past the break; false, with nothing taken, once Pos is at the end of Text. The one
// line splitter of the program: a final break starts no further line, an empty text has none.
inline bool NextLine(std::string_view Text, std::size_t& Pos, std::string_view& Line)
{
    if (Pos >= Text.size())
        return false;
    // Two memchr scans of a bounded window: far faster than testing each byte against both
    // breaks, and linear however rare one of the two breaks is in the text.
    constexpr std::size_t Window = 256;
    std::size_t End = Pos;
    while (End < Text.size()) {
        const char* const From = Text.data() + End;
        const std::size_t Span = std::min(Window, Text.size() - End);
        const void* LF = std::memchr(From, '\n', Span);
        const std::size_t Limit = LF ? static_cast<std::size_t>(static_cast<const char*>(LF) - From) : Span;
        if (const void* CR = std::memchr(From, '\r', Limit)) {
            End += static_cast<std::size_t>(static_cast<const char*>(CR) - From);
            break;
        }
        End += Limit;
        if (LF)
            break;
    }
    Line = Text.substr(Pos, End - Pos);
    Pos = End;
    if (Pos < Text.size()) {
        ++Pos;
        if (Text[End] == '\r' && Pos < Text.size() && Text[Pos] == '\n')
            ++Pos;
    }
    return true;
}

// Writes the UTF-8 form of code point Cp (at most U+10FFFF) at Out, which has room for four
// bytes, and returns the end of what it wrote. Inline: the text decoders call it per character.
inline char* PutUtf8(char* Out, char32_t Cp)
{
    if (Cp < 0x80) {
        *Out++ = static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        *Out++ = static_cast<char>(0xC0 | (Cp >> 6));
        *Out++ = static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        *Out++ = static_cast<char>(0xE0 | (Cp >> 12));
        *Out++ = static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        *Out++ = static_cast<char>(0xF0 | (Cp >> 18));
        *Out++ = static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        *Out++ = static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        *Out++ = static_cast<char>(0x80 | (Cp & 0x3F));
    }
    return Out;
}
inline void AppendUtf8(std::string& Out, char32_t Cp)
{
    char Bytes[4];
    Out.append(Bytes, static_cast<std::size_t>(PutUtf8(Bytes, Cp) - Bytes));
}

} // namespace quill
