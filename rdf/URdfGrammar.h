#pragma once
// The terminals that the N-Triples, N-Quads and Turtle grammars (RDF 1.1) share, kept once so that
// the parsers cannot drift apart, and the one record through which the RDF parsers report what
// they cannot read. Rule numbers are those of the Turtle grammar; N-Triples and N-Quads number
// the same terminals differently (given in brackets after them).
#include <cstdint>
#include <string>

namespace quill {

inline bool IsAsciiLetter(uint32_t C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
inline bool IsAsciiDigit(uint32_t C)
{
    return C >= '0' && C <= '9';
}

// [171s] HEX ::= [0-9] | [A-F] | [a-f]   (N-Triples [162s])
inline bool IsHex(uint32_t C)
{
    return IsAsciiDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// [163s] PN_CHARS_BASE   (N-Triples [157s])
inline bool IsPnCharsBase(uint32_t C)
{
    if (C < 0x80)
        return IsAsciiLetter(C);
    return (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) ||
           (C >= 0x370 && C <= 0x37D) || (C >= 0x37F && C <= 0x1FFF) || (C >= 0x200C && C <= 0x200D) ||
           (C >= 0x2070 && C <= 0x218F) || (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) ||
           (C >= 0xF900 && C <= 0xFDCF) || (C >= 0xFDF0 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0xEFFFF);
}

// [164s] PN_CHARS_U ::= PN_CHARS_BASE | '_'   (N-Triples [158s], whose text also lists ':', an
// erratum: blank node labels hold no colon, as in Turtle and as the W3C suite's negative tests
// expect)
inline bool IsPnCharsU(uint32_t C)
{
    return C == '_' || IsPnCharsBase(C);
}

// [166s] PN_CHARS ::= PN_CHARS_U | '-' | [0-9] | #xB7 | [#x300-#x36F] | [#x203F-#x2040]
// (N-Triples [160s])
inline bool IsPnChars(uint32_t C)
{
    return IsPnCharsU(C) || C == '-' || IsAsciiDigit(C) || C == 0xB7 || (C >= 0x300 && C <= 0x36F) ||
           (C >= 0x203F && C <= 0x2040);
}

// [18] IRIREF ::= '<' ([^#x00-#x20<>"{}|^`\] | UCHAR)* '>'   (N-Triples [8]): the characters it
// excludes, written or escaped (a backslash only starts a UCHAR).
inline bool IsIriExcluded(uint32_t C)
{
    return C <= 0x20 || C == '<' || C == '>' || C == '"' || C == '{' || C == '}' || C == '|' || C == '^' || C == '`' ||
           C == '\\';
}

// [26] UCHAR ::= '\u' HEX HEX HEX HEX | '\U' HEX HEX HEX HEX HEX HEX HEX HEX   (N-Triples [10])
// An escape names one code point, and only a Unicode scalar value is a character: a surrogate
// code point is refused, also when a second escape follows with its partner ("\uD83D\uDE00" is
// two invalid escapes, not U+1F600, which is written "\U0001F600"), and so is anything above
// U+10FFFF.
inline bool IsUcharCodePoint(uint32_t C)
{
    return C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF);
}
inline constexpr const char* UcharRefused = "escape outside the Unicode scalar values";

// What an RDF parser could not read, and where: line and column 1-based, the column counted in
// bytes of the line.
struct TRdfSyntaxError {
    std::string File; // empty when the input has no name
    int64_t Line = 0;
    int64_t Column = 0;
    std::string Reason;

    // "file:line:column: reason" ("line:column: reason" without a file name), as compilers and
    // serd write it.
    std::string Text() const
    {
        std::string T;
        if (!File.empty()) {
            T = File;
            T += ':';
        }
        T += std::to_string(Line);
        T += ':';
        T += std::to_string(Column);
        T += ": ";
        T += Reason;
        return T;
    }
};

} // namespace quill
