/*
 * Provides ASCII-only case folding and trimming plus strict decimal integer parsing. Bytes at or
 * above 0x80 are never changed, matched or trimmed, so UTF-8 text passes through intact. SameText,
 * StartsText and EndsText check the lengths first and then share one span comparison; StrToInt and
 * StrToIntDef share one parser.
 */
#include "platform/UStrings.h"

#include <charconv>
#include <limits>

#include "platform/UQuillError.h"

namespace quill {

namespace {

char AsciiUpper(char C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

char AsciiLower(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// Bytes of UTF-8 sequences are >= 0x80 and must never count as blanks.
bool IsBlank(char C)
{
    // The unsigned cast keeps UTF-8 bytes from reading as negative. Tab, line breaks, other
    // control characters and space all count as blank.
    return static_cast<unsigned char>(C) <= 32;
}

// B must be at least as long as A; each caller checks the lengths before calling.
bool SameTextSpan(std::string_view A, std::string_view B)
{
    for (std::size_t i = 0; i < A.size(); ++i)
        if (AsciiUpper(A[i]) != AsciiUpper(B[i]))
            return false;
    return true;
}

bool TryParseInt(std::string_view S, long long& Value)
{
    if (S.empty())
        return false;
    const char* First = S.data();
    const char* Last = S.data() + S.size();
    // from_chars takes "-" but not "+"; a lone sign or a sign before a sign stays invalid.
    if (*First == '+') {
        ++First;
        if (First == Last || *First == '-' || *First == '+')
            return false;
    }
    auto [Ptr, Ec] = std::from_chars(First, Last, Value, 10);
    // Trailing text ("12a"), leading blanks (" 12") and values outside long long all fail.
    // StrToIntDef then returns its Default.
    return Ec == std::errc() && Ptr == Last;
}

} // namespace

bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && SameTextSpan(A, B);
}

bool StartsText(std::string_view Sub, std::string_view Text)
{
    return Sub.size() <= Text.size() && SameTextSpan(Sub, Text.substr(0, Sub.size()));
}

bool EndsText(std::string_view Sub, std::string_view Text)
{
    return Sub.size() <= Text.size() && SameTextSpan(Sub, Text.substr(Text.size() - Sub.size()));
}

std::string UpperCase(std::string_view S)
{
    std::string Result(S);
    for (char& C : Result)
        C = AsciiUpper(C);
    return Result;
}

std::string LowerCase(std::string_view S)
{
    std::string Result(S);
    for (char& C : Result)
        C = AsciiLower(C);
    return Result;
}

std::string Trim(std::string_view S)
{
    return TrimRight(TrimLeft(S));
}

std::string TrimLeft(std::string_view S)
{
    std::size_t i = 0;
    while (i < S.size() && IsBlank(S[i]))
        ++i;
    return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S)
{
    std::size_t n = S.size();
    while (n > 0 && IsBlank(S[n - 1]))
        --n;
    return std::string(S.substr(0, n));
}

std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To, bool IgnoreCase)
{
    // An empty pattern would match everywhere without advancing.
    if (From.empty())
        return std::string(S);
    std::string Result;
    Result.reserve(S.size());
    std::size_t Pos = 0;
    while (Pos < S.size()) {
        std::size_t Hit;
        // The case-insensitive search tries each position in turn. That costs up to the length of
        // S times the length of From per search.
        if (IgnoreCase) {
            Hit = std::string_view::npos;
            for (std::size_t i = Pos; i + From.size() <= S.size(); ++i)
                if (SameTextSpan(From, S.substr(i, From.size()))) {
                    Hit = i;
                    break;
                }
        } else {
            Hit = S.find(From, Pos);
        }
        if (Hit == std::string_view::npos)
            break;
        Result.append(S.substr(Pos, Hit - Pos));
        Result.append(To);
        // The search resumes after the inserted text, so a To that contains From is not replaced
        // again: "a" to "aa" turns "aa" into "aaaa".
        Pos = Hit + From.size();
    }
    // Copies the rest of S after the last match, or all of S when nothing matched.
    if (Pos < S.size())
        Result.append(S.substr(Pos));
    return Result;
}

std::string IntToStr(long long Value)
{
    return std::to_string(Value);
}

long long StrToIntDef(std::string_view S, long long Default)
{
    long long Value = 0;
    return TryParseInt(S, Value) ? Value : Default;
}

long long StrToInt(std::string_view S)
{
    long long Value = 0;
    if (!TryParseInt(S, Value))
        throw EQuillError("'" + std::string(S) + "' is not a valid integer value");
    return Value;
}

} // namespace quill
