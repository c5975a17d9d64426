// Number shapes and their conversion into plain number texts, on a machine whose decimal
// separator is "." and on one where it is ",".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/UNumberFormatParser.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"

namespace quill {
namespace {

// A value with its expected shape and the conversions expected for the DB target and for the SQL
// target.
struct TShapeCase {
    std::string Value;
    TNumberFormat Shape;
    std::string ForDB;
    std::string ForText;
};

// Converts with the detected shape, not the expected one, so a wrong detection also shows up in
// both conversions.
void CheckShapes(const TNumberFormatParser& Parser, const std::vector<TShapeCase>& Cases)
{
    for (const auto& Case : Cases) {
        SCOPED_TRACE("value [" + Case.Value + "] separator " + Parser.DecimalSeparator());
        const TNumberFormat Shape = Parser.DetectNumberFormat(Case.Value);
        EXPECT_EQ(NumberFormatName(Shape), NumberFormatName(Case.Shape));
        EXPECT_EQ(Parser.ConvertNumber(Case.Value, Shape, "DB"), Case.ForDB);
        EXPECT_EQ(Parser.ConvertNumber(Case.Value, Shape, "SQL"), Case.ForText);
    }
}

// A comma followed by exactly three digits is taken as thousands, otherwise as the decimal point,
// which gives nfNethedland. A trailing minus moves to the front. Hex needs upper-case letters, so
// 1E5 is 1*256+14*16+5, or 485, not an exponent. US$ must be upper-case. Wrappers and enclosing
// quotes are removed, and a doubled quote becomes one.
TEST(NumberFormatParser, ShapesOnDotMachine)
{
    const TNumberFormatParser Parser(".");
    CheckShapes(Parser, {
                            {"1,234", nfNormal, "1234", "1234"}, // three digits after a comma: thousands
                            {"1,234,567", nfNormal, "1234567", "1234567"},
                            {"1,5", nfNethedland, "1.5", "1.5"},
                            {"1.234,5", nfNethedland, "1234.5", "1234.5"},
                            {"0,125", nfNethedland, "0.125", "0.125"}, // a lone zero cannot carry a thousands group
                            {"12-", nfNethedland, "-12", "-12"},
                            {"1.234,5-", nfNethedland, "-1234.5", "-1234.5"},
                            {"1,", nfNormal, "1", "1"},
                            {"Yes", nfBoolean, "1", "1"},
                            {" TRUE ", nfBoolean, "1", "1"},
                            {"no", nfBoolean, "0", "0"},
                            {"n", nfBoolean, "0", "0"},
                            {"\xE6\x98\xAF", nfBoolean, "1", "1"}, // 是
                            {"\xE5\x90\xA6", nfBoolean, "0", "0"}, // 否
                            {"1E5", nfHex, "485", "485"},
                            {"FF", nfHex, "255", "255"},
                            {"1a", nfNormal, "1a", "1a"}, // lower-case letters are not hexadecimal
                            {"$12.50", nfDollar, "12.50", "12.50"},
                            {"US$7", nfDollar, "7", "7"},
                            {"us$5", nfNormal, "us$5", "us$5"},
                            {"NumberInt(42)", nfNumberInt, "42", "42"},
                            {" NumberLong(9007199254740993)", nfNumberLong, "9007199254740993", "9007199254740993"},
                            {"'42'", nfNormal, "42", "42"},
                            {"\"3.5\"", nfNormal, "3.5", "3.5"},
                            {"'it''s'", nfNormal, "it's", "it's"},
                            {"-7.25e3", nfNormal, "-7.25e3", "-7.25e3"},
                            {"", nfNormal, "", ""},
                        });
}

// Here DB output carries the locale's comma and SQL output carries a dot. 1,234 is read as a
// decimal with the comma as the point, and a dot before a comma is dropped as thousands.
TEST(NumberFormatParser, ShapesOnCommaMachine)
{
    const TNumberFormatParser Parser(",");
    CheckShapes(Parser, {
                            {"1,234", nfNethedland, "1,234", "1.234"},
                            {"1,5", nfNethedland, "1,5", "1.5"},
                            {"3.5", nfNormal, "3,5", "3.5"},
                            {"1.234,5", nfNethedland, "1234,5", "1234.5"},
                            {"12-", nfNethedland, "-12", "-12"},
                            {"1.234,5-", nfNethedland, "-1234,5", "-1234.5"},
                            {"yes", nfBoolean, "1", "1"},
                            {"'42'", nfNormal, "42", "42"},
                            {"", nfNormal, "", ""},
                        });
}

// The target is compared exactly: only "DB" takes the locale's separator.
TEST(NumberFormatParser, TargetIsCaseSensitive)
{
    // Only the exact text DB takes the locale separator; db is treated like any other target and
    // gives a dot.
    const TNumberFormatParser Parser(",");
    EXPECT_EQ(Parser.ConvertNumber("3.5", nfNormal, "DB"), "3,5");
    EXPECT_EQ(Parser.ConvertNumber("3.5", nfNormal, "db"), "3.5");
}

// A column keeps the shape of its first value; later values of another look must come through
// whole rather than be emptied or mangled.
TEST(NumberFormatParser, LaterValuesUnderColumnShape)
{
    // A value that does not fit the column's shape, such as 7 under NumberInt or an empty text
    // under Hex, passes through unchanged. 1,234 under nfNethedland still gets its decimal point.
    const TNumberFormatParser Parser(".");
    struct TCase {
        std::string Value;
        TNumberFormat Shape;
        std::string ForText;
    };
    const std::vector<TCase> Cases = {
        {"2000", nfNethedland, "2000"}, {"7", nfNumberInt, "7"}, {"8", nfNumberLong, "8"},
        {"12", nfDollar, "12"},         {"", nfHex, ""},         {"1,234", nfNethedland, "1.234"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Value + " as " + NumberFormatName(Case.Shape));
        EXPECT_EQ(Parser.ConvertForText(Case.Value, Case.Shape), Case.ForText);
        EXPECT_EQ(Parser.ConvertForDB(Case.Value, Case.Shape), Case.ForText);
    }
}

// HexToNumber covers signed 64-bit values; 8000000000000000 is 2^63, one past the largest.
// Seventeen digits, a point and a lone minus also raise, and ConvertNumber passes the error on.
TEST(NumberFormatParser, HexRange)
{
    EXPECT_EQ(TNumberFormatParser::HexToNumber("7FFFFFFFFFFFFFFF"), "9223372036854775807");
    EXPECT_EQ(TNumberFormatParser::HexToNumber("-8000000000000000"), "-9223372036854775808");
    for (const char* Bad : {"8000000000000000", "FFFFFFFFFFFFFFFF", "10000000000000000", "12.5", "-"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(TNumberFormatParser::HexToNumber(Bad), EQuillError);
    }
    const TNumberFormatParser Parser(".");
    EXPECT_THROW(Parser.ConvertNumber("FFFFFFFFFFFFFFFF", nfHex, "DB"), EQuillError);
}

TEST(NumberFormatParser, MemberNamesForTheLog)
{
    // Names are indexed by the enum's numeric value, so this list also pins the order of the eight
    // members.
    const std::vector<std::string> Names = {"nfUndefined", "nfNethedland", "nfBoolean",    "nfHex",
                                            "nfDollar",    "nfNumberInt",  "nfNumberLong", "nfNormal"};
    for (int i = 0; i < static_cast<int>(Names.size()); ++i)
        EXPECT_EQ(NumberFormatName(static_cast<TNumberFormat>(i)), Names[static_cast<std::size_t>(i)]);
}

// The default parser follows the user locale that is in force when it is made.
TEST(NumberFormatParser, SeparatorFromUserLocale)
{
    {
        // Under C the separator is a dot, so 1,234 is detected as thousands and the DB text is
        // 1234; under German the same text is nfNethedland.
        TUserLocaleGuard Locale("C");
        const TNumberFormatParser Parser;
        EXPECT_EQ(Parser.DecimalSeparator(), ".");
        EXPECT_EQ(Parser.ConvertNumber("1,234", Parser.DetectNumberFormat("1,234"), "DB"), "1234");
    }
    if (!IsLocaleAvailable("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TUserLocaleGuard Locale("de_DE.UTF-8");
    const TNumberFormatParser Parser;
    EXPECT_EQ(Parser.DecimalSeparator(), ",");
    EXPECT_EQ(Parser.DetectNumberFormat("1,234"), nfNethedland);
    EXPECT_EQ(Parser.ConvertNumber("3.5", nfNormal, "DB"), "3,5");
}

} // namespace
} // namespace quill
