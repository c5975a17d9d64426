#pragma once
// Recognises the shape of a number text (comma decimals, trailing minus, yes/no words, hex
// digits, dollar amounts, NumberInt(...)/NumberLong(...) wrappers) and rewrites a value of that
// shape into a plain number text: for a database parameter ("DB", the user locale's decimal
// separator) or for SQL text (always ".").
#include <string>
#include <string_view>

namespace quill {

// Member names are written to the log; "nfNethedland" is spelled so on purpose (log readers
// search for it).
enum TNumberFormat : int {
    nfUndefined = 0,  // not yet detected
    nfNethedland = 1, // comma decimals with dots between thousands, or a trailing minus
    nfBoolean = 2,
    nfHex = 3,
    nfDollar = 4,
    nfNumberInt = 5,
    nfNumberLong = 6,
    nfNormal = 7,
};

std::string NumberFormatName(TNumberFormat Format);

class TNumberFormatParser {
public:
    // Takes the decimal separator of the user locale at construction; a parser made before a
    // locale change keeps the old separator.
    TNumberFormatParser();
    // A fixed separator, independent of the locale.
    explicit TNumberFormatParser(std::string DecimalSeparator);

    const std::string& DecimalSeparator() const { return FDecimalSeparator; }

    // The shape of Value; never nfUndefined.
    TNumberFormat DetectNumberFormat(std::string_view Value) const;
    // Target "DB" (case-sensitive) gives ConvertForDB, anything else ConvertForText.
    // Raises EQuillError for a hexadecimal value beyond the signed 64-bit range.
    std::string ConvertNumber(std::string_view Value, TNumberFormat Format, std::string_view Target) const;
    std::string ConvertForDB(std::string_view Value, TNumberFormat Format) const;
    std::string ConvertForText(std::string_view Value, TNumberFormat Format) const;

    bool IsNethedlandNumber(std::string_view Value) const;
    static bool IsBooleanText(std::string_view Value);
    static bool IsHexText(std::string_view Value);
    static bool IsDollarText(std::string_view Value);

    static std::string NethedlandToNumber(std::string_view Value);
    static std::string BooleanToNumber(std::string_view Value);
    static std::string HexToNumber(std::string_view Value);
    static std::string DollarToNumber(std::string_view Value);
    static std::string NumberIntToNumber(std::string_view Value);
    static std::string NumberLongToNumber(std::string_view Value);

private:
    bool CommaIsDecimal() const { return FDecimalSeparator == ","; }
    // The conversion of the shapes that do not depend on the target; false for other shapes.
    static bool ConvertSpecialShape(std::string_view Value, TNumberFormat Format, std::string& Result);

    std::string FDecimalSeparator;
};

// A number as SQL and databases read it from text: optional sign, digits with an optional
// fraction (or a fraction alone), optional exponent, "." as the decimal separator. Only such
// text may reach a script unquoted or be handed to the database to convert.
bool IsPlainNumberText(std::string_view Text);

} // namespace quill
