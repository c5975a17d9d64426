/*
 * Detects the shape of a number text and rewrites it as a plain number. DetectNumberFormat tries
 * the shapes in a fixed order and falls back to nfNormal. ConvertNumber routes to ConvertForDB or
 * ConvertForText; both share the target-independent shapes through ConvertSpecialShape and end in
 * FinishValue. The only state is the decimal separator fixed at construction, which decides
 * whether a comma before three digits is a decimal and which separator the DB text gets.
 */
#include "formats/UNumberFormatParser.h"

#include <array>
#include <cstdint>
#include <limits>

#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

bool StartsWith(std::string_view Text, std::string_view Sub)
{
    // substr clamps to the text's length, so a Text shorter than Sub simply compares unequal.
    return Text.substr(0, Sub.size()) == Sub;
}

bool EndsWith(std::string_view Text, std::string_view Sub)
{
    return Text.size() >= Sub.size() && Text.substr(Text.size() - Sub.size()) == Sub;
}

// Removes one pair of enclosing Quote characters; doubled quotes inside become single.
std::string RemoveEnclosingQuotes(std::string Text, char Quote)
{
    // At least two characters are needed so that a lone quote is not taken as both the opening and
    // the closing one.
    if (Text.size() < 2 || Text.front() != Quote || Text.back() != Quote)
        return Text;
    const std::string Doubled(2, Quote);
    // Example: 'it''s' becomes it's.
    return StringReplaceAll(std::string_view(Text).substr(1, Text.size() - 2), Doubled, std::string(1, Quote));
}

std::string FinishValue(std::string Text)
{
    // Single quotes are removed before double quotes, and trimming comes last, so ' 5 ' gives 5,
    // but a value with spaces outside its quotes keeps the quotes.
    Text = RemoveEnclosingQuotes(std::move(Text), '\'');
    Text = RemoveEnclosingQuotes(std::move(Text), '"');
    return Trim(Text);
}

std::string RemoveChar(std::string_view Text, char Ch)
{
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text)
        if (C != Ch)
            Result += C;
    return Result;
}

// The text after the first Marker, with one trailing ")" dropped. A value without the marker is
// kept as it is: the shape of a column is taken from its first value, and a later plain number
// must not turn into an empty text (a lost value).
std::string UnwrapCall(std::string_view Value, std::string_view Marker)
{
    // Only the first marker counts, and everything before it is dropped: "NumberLong(42)" gives
    // "42", and "NumberLong(42))" gives "42)".
    const auto Pos = Value.find(Marker);
    if (Pos == std::string_view::npos)
        return std::string(Value);
    std::string_view Inner = Value.substr(Pos + Marker.size());
    if (EndsWith(Inner, ")"))
        Inner.remove_suffix(1);
    return std::string(Inner);
}

} // namespace

std::string NumberFormatName(TNumberFormat Format)
{
    // The order follows the enum ordinals 0 to 7.
    static constexpr std::array<const char*, 8> Names = {
        "nfUndefined", "nfNethedland", "nfBoolean", "nfHex", "nfDollar", "nfNumberInt", "nfNumberLong", "nfNormal",
    };
    const int Ordinal = static_cast<int>(Format);
    if (Ordinal < 0 || Ordinal >= static_cast<int>(Names.size()))
        return "nfUndefined";
    return Names[static_cast<std::size_t>(Ordinal)];
}

// The locale's separator is passed on; an empty one becomes "." in the constructor below.
TNumberFormatParser::TNumberFormatParser() : TNumberFormatParser(UserLocale().DecimalSeparator) {}

TNumberFormatParser::TNumberFormatParser(std::string DecimalSeparator)
    : FDecimalSeparator(DecimalSeparator.empty() ? std::string(".") : std::move(DecimalSeparator))
{
}

TNumberFormat TNumberFormatParser::DetectNumberFormat(std::string_view Value) const
{
    // The first shape that matches wins, so a value ending in "-" is nfNethedland whatever else it
    // looks like.
    if (IsNethedlandNumber(Value))
        return nfNethedland;
    if (IsBooleanText(Value))
        return nfBoolean;
    if (IsHexText(Value))
        return nfHex;
    if (IsDollarText(Value))
        return nfDollar;
    // The wrapper checks see the value without leading spaces; IsHexText sees it untrimmed, while
    // IsBooleanText and IsDollarText trim for themselves.
    const std::string Trimmed = Trim(Value);
    if (StartsWith(Trimmed, "NumberInt"))
        return nfNumberInt;
    if (StartsWith(Trimmed, "NumberLong"))
        return nfNumberLong;
    return nfNormal;
}

bool TNumberFormatParser::IsNethedlandNumber(std::string_view Value) const
{
    // A trailing minus alone decides, e.g. "12.50-".
    if (EndsWith(Value, "-"))
        return true;
    const auto Comma = Value.find(',');
    if (Comma == std::string_view::npos)
        return false;
    const std::string_view After = Value.substr(Comma + 1);
    if (After.empty())
        return false;
    // Only the first comma is considered. When the text after it is not three characters long, the
    // comma is a decimal unless a second comma follows: "1,5" is true, "1,23,4" is false.
    if (After.size() != 3)
        return After.find(',') == std::string_view::npos;
    // Exactly three digits after the comma are thousands on a "." machine (1,234), unless the
    // integer part is a lone zero (0,125 cannot be a thousands group).
    if (Value.substr(0, Comma) == "0")
        return true;
    // "1,234" counts as comma decimals only on a machine whose separator is ","; elsewhere it is
    // left to the thousands handling of nfNormal.
    return CommaIsDecimal();
}

bool TNumberFormatParser::IsBooleanText(std::string_view Value)
{
    static constexpr std::array<std::string_view, 8> Words = {
        "true", "false", "y", "n", "yes", "no", "\xE6\x98\xAF" /* 是 */, "\xE5\x90\xA6" /* 否 */,
    };
    const std::string Text = LowerCase(Trim(Value));
    for (auto Word : Words)
        if (Text == Word)
            return true;
    return false;
}

bool TNumberFormatParser::IsHexText(std::string_view Value)
{
    // Only digits and upper-case A to F, with at least one letter: "1A" is hex, while "123", "ff"
    // and "-1A" are not, although HexToNumber itself accepts a sign and lower case.
    if (Value.empty())
        return false;
    bool HasLetter = false;
    for (char C : Value) {
        if (C >= 'A' && C <= 'F')
            HasLetter = true;
        else if (C < '0' || C > '9')
            return false;
    }
    return HasLetter;
}

bool TNumberFormatParser::IsDollarText(std::string_view Value)
{
    const std::string Text = Trim(Value);
    return StartsWith(Text, "$") || StartsWith(Text, "US$");
}

std::string TNumberFormatParser::NethedlandToNumber(std::string_view Value)
{
    std::string Text(Value);
    // The text from the first '-' onwards is cut and a leading minus added; the dots are then
    // removed and the commas turned into points: "1.234,50-" gives "-1,234,50" first after the
    // cut, then "-1234,50", then "-1234.50".
    if (EndsWith(Text, "-"))
        Text = "-" + Text.substr(0, Text.find('-'));
    Text = RemoveChar(Text, '.');
    for (char& C : Text)
        if (C == ',')
            C = '.';
    return Text;
}

std::string TNumberFormatParser::BooleanToNumber(std::string_view Value)
{
    const std::string Text = LowerCase(Trim(Value));
    // Any text other than the four yes words gives "0".
    return (Text == "true" || Text == "y" || Text == "yes" || Text == "\xE6\x98\xAF") ? "1" : "0";
}

std::string TNumberFormatParser::HexToNumber(std::string_view Value)
{
    // An empty value is no value; it passes through like in every other shape.
    if (Value.empty())
        return std::string();
    // The lambda is typed to return std::string so that "return Fail();" compiles; it always
    // throws.
    auto Fail = [&]() -> std::string {
        throw EQuillError("'$" + std::string(Value) + "' is not a valid integer value");
    };
    std::string_view Digits = Value;
    bool Negative = false;
    if (Digits.front() == '-' || Digits.front() == '+') {
        Negative = Digits.front() == '-';
        Digits.remove_prefix(1);
    }
    if (Digits.empty())
        return Fail();
    // Accumulated as unsigned so that the range check sees the true magnitude; wrapping
    // FFFFFFFFFFFFFFFF round to -1 would store a plainly wrong number.
    uint64_t Magnitude = 0;
    for (char C : Digits) {
        unsigned Digit;
        if (C >= '0' && C <= '9')
            Digit = static_cast<unsigned>(C - '0');
        else if (C >= 'A' && C <= 'F')
            Digit = static_cast<unsigned>(C - 'A' + 10);
        else if (C >= 'a' && C <= 'f')
            Digit = static_cast<unsigned>(C - 'a' + 10);
        else
            return Fail();
        // Checked before the shift: with any of the top four bits set, the shift would lose them,
        // so a seventeenth significant digit fails.
        if (Magnitude > (std::numeric_limits<uint64_t>::max() >> 4))
            return Fail();
        Magnitude = (Magnitude << 4) | Digit;
    }
    // A negative value may reach one more: "-8000000000000000" gives "-9223372036854775808", while
    // "8000000000000000" fails.
    const uint64_t Limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (Negative ? 1u : 0u);
    if (Magnitude > Limit)
        return Fail();
    if (!Negative)
        return std::to_string(Magnitude);
    return "-" + std::to_string(Magnitude);
}

std::string TNumberFormatParser::DollarToNumber(std::string_view Value)
{
    // Everything up to and including the first '$' is dropped: "US$12" gives "12". Commas stay,
    // because the dollar shape skips the thousands handling.
    const auto Pos = Value.find('$');
    if (Pos == std::string_view::npos)
        return std::string(Value);
    return std::string(Value.substr(Pos + 1));
}

std::string TNumberFormatParser::NumberIntToNumber(std::string_view Value)
{
    return UnwrapCall(Value, "NumberInt(");
}

std::string TNumberFormatParser::NumberLongToNumber(std::string_view Value)
{
    return UnwrapCall(Value, "NumberLong(");
}

bool TNumberFormatParser::ConvertSpecialShape(std::string_view Value, TNumberFormat Format, std::string& Result)
{
    switch (Format) {
    // Returning true makes the callers skip their own comma handling for these shapes.
    case nfBoolean: Result = BooleanToNumber(Value); return true;
    case nfHex: Result = HexToNumber(Value); return true;
    case nfDollar: Result = DollarToNumber(Value); return true;
    case nfNumberInt: Result = NumberIntToNumber(Value); return true;
    case nfNumberLong: Result = NumberLongToNumber(Value); return true;
    default: return false;
    }
}

std::string TNumberFormatParser::ConvertNumber(std::string_view Value, TNumberFormat Format,
                                               std::string_view Target) const
{
    // Only the exact text "DB" selects the database form.
    if (Target == "DB")
        return ConvertForDB(Value, Format);
    return ConvertForText(Value, Format);
}

std::string TNumberFormatParser::ConvertForDB(std::string_view Value, TNumberFormat Format) const
{
    std::string Result;
    if (Format == nfNethedland) {
        if (CommaIsDecimal()) {
            // The comma already is this machine's decimal separator; only the trailing minus and
            // the thousands dots stand between the value and a number the database can read.
            Result = NethedlandToNumber(Value);
            // On a "," machine, "1.234,50-" becomes "-1234.50" and then "-1234,50".
            for (char& C : Result)
                if (C == '.')
                    C = ',';
        } else {
            Result = NethedlandToNumber(Value);
        }
    } else if (!ConvertSpecialShape(Value, Format, Result)) {
        // On a "," machine, points become commas ("12.5" gives "12,5"); elsewhere, commas are
        // taken as thousands and removed ("1,234.5" gives "1234.5").
        if (CommaIsDecimal())
            Result = StringReplaceAll(Value, ".", ",");
        else
            Result = RemoveChar(Value, ',');
    }
    // The trimmed separator decides, but the untrimmed one is inserted; with "." this replaces
    // points by points, and with "," the text already holds commas.
    const std::string Separator = Trim(FDecimalSeparator);
    if (!Separator.empty() && Separator != ",")
        Result = StringReplaceAll(Result, ".", FDecimalSeparator);
    return FinishValue(std::move(Result));
}

std::string TNumberFormatParser::ConvertForText(std::string_view Value, TNumberFormat Format) const
{
    std::string Result;
    // Text output always keeps ".": a comma-decimal value goes through NethedlandToNumber, and any
    // other value loses its commas as thousands separators.
    if (Format == nfNethedland)
        Result = NethedlandToNumber(Value);
    else if (!ConvertSpecialShape(Value, Format, Result))
        Result = RemoveChar(Value, ',');
    return FinishValue(std::move(Result));
}

bool IsPlainNumberText(std::string_view T)
{
    // The text must be used whole, with no trimming: ".5" and "5." pass, while "." (no digit),
    // "1e" (no exponent digit) and " 1" fail.
    std::size_t i = 0;
    if (i < T.size() && (T[i] == '+' || T[i] == '-'))
        ++i;
    std::size_t Digits = 0;
    while (i < T.size() && (T[i] >= '0' && T[i] <= '9')) {
        ++i;
        ++Digits;
    }
    if (i < T.size() && T[i] == '.') {
        ++i;
        while (i < T.size() && (T[i] >= '0' && T[i] <= '9')) {
            ++i;
            ++Digits;
        }
    }
    if (Digits == 0)
        return false;
    if (i < T.size() && (T[i] == 'e' || T[i] == 'E')) {
        ++i;
        if (i < T.size() && (T[i] == '+' || T[i] == '-'))
            ++i;
        std::size_t ExpDigits = 0;
        while (i < T.size() && (T[i] >= '0' && T[i] <= '9')) {
            ++i;
            ++ExpDigits;
        }
        if (ExpDigits == 0)
            return false;
    }
    return i == T.size();
}

} // namespace quill
