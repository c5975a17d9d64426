// Column facts settled from sample rows: field types for a new table, date formats of
// "auto detect" columns before loading, date and number columns for SQL-script output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/UDBKinds.h"
#include "formats/UDateFormatParser.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"
#include "tables/UTableStruct.h"

namespace quill {
namespace {

struct TTypeCase {
    std::vector<std::string> Values; // the column, top to bottom
    TFieldType Expected;
    const char* Why;
};

// One sample whose columns are the cases; shorter columns are padded with empty values, which
// every test skips (and which a memo test counts as short).
TSampleRows SampleOf(const std::vector<TTypeCase>& Cases, std::vector<std::string>& Columns)
{
    std::size_t Rows = 0;
    for (const auto& Case : Cases)
        Rows = std::max(Rows, Case.Values.size());
    TSampleRows Sample(Rows, std::vector<std::string>(Cases.size()));
    Columns.clear();
    for (std::size_t c = 0; c < Cases.size(); ++c) {
        Columns.push_back("c" + std::to_string(c));
        for (std::size_t r = 0; r < Cases[c].Values.size(); ++r)
            Sample[r][c] = Cases[c].Values[r];
    }
    return Sample;
}

void CheckInference(const std::vector<TTypeCase>& Cases)
{
    std::vector<std::string> Columns;
    const TSampleRows Sample = SampleOf(Cases, Columns);
    TTableStruct Struct;
    Struct.SetColumns(Columns);
    Struct.ReadSourceSampleForFieldTypes(Sample);
    for (std::size_t c = 0; c < Cases.size(); ++c)
        EXPECT_EQ(FieldTypeName(Struct.GetFieldType(Columns[c])), FieldTypeName(Cases[c].Expected)) << Cases[c].Why;
}

TEST(TableStructInference, ColumnTypes)
{
    TUserLocaleGuard Locale("C");
    std::string Accented;
    for (int i = 0; i < 200; ++i)
        Accented += "\xC3\xA9"; // é: 400 bytes, 200 characters
    CheckInference({
        {{"12", "N/A", ""}, ftInteger, "N/A and empty values are skipped"},
        {{"N/A", "n/a"}, ftString, "only N/A"},
        {{"", ""}, ftString, "only empty values"},
        {{"0x1F", "$FF", "-7", "+2147483647"}, ftInteger, "hexadecimal and signed integers"},
        {{"-2147483648"}, ftInteger, "lowest 32-bit integer"},
        {{"3000000000"}, ftFloat, "beyond 32 bits, within 64"},
        {{"12", "1e3", "-0.25"}, ftFloat, "exponent and fraction"},
        {{"0.5"}, ftFloat, "an Excel Time is not a date"},
        // A number column would drop the zeros of codes.
        {{"25607", "08352"}, ftString, "postal codes with a leading zero"},
        {{"-007"}, ftString, "signed, with a leading zero"},
        {{"00.5"}, ftString, "a fraction with a redundant zero"},
        {{"0", "-0", "10"}, ftInteger, "zero itself is a number"},
        {{"12", "1,5"}, ftString, "no comma decimals on a '.' machine"},
        {{"1 000"}, ftString, "no thousands separators"},
        {{"12", "abc"}, ftString, "one word spoils the numbers"},
        {{std::string(256, 'x'), "1"}, ftMemo, "256 characters"},
        {{std::string(255, 'x')}, ftString, "255 characters"},
        {{Accented}, ftString, "length counts characters, not bytes"},
        {{"20200101"}, ftDateTime, "yyyymmdd"},
        {{"202001"}, ftInteger, "yyyymm is left to the numbers"},
        {{"200101"}, ftInteger, "yymmdd is left to the numbers"},
        {{"44000"}, ftInteger, "an Excel Date is not a date"},
        {{"2020-01-01 10:00:00"}, ftDateTime, "seconds"},
        {{"2020-01-01 10:00:00.123"}, ftTimeStamp, "milliseconds"},
        {{"2020-01-01 10:00:00.1"}, ftTimeStamp, "a single fraction digit"},
        {{"2020-01-01T10:00:00.123456Z"}, ftTimeStamp, "ISO with microseconds"},
        // A column is a date only when every value is a date of one layout: anything else would
        // be refused or re-dated into another layout.
        {{"word", "2020-01-01"}, ftString, "a word before the date"},
        {{"2020-01-01", "word"}, ftString, "a word after the date"},
        {{"2020-01-01", "", "2020-02-03"}, ftDateTime, "empty values do not count"},
        {{"12", "2020-01-01"}, ftString, "a number before the date"},
        {{"03/05/2020", "5.3.2020", "20200305"}, ftString, "three layouts of one day"},
        {{"2020-03-05", "2020-03-05 10:00:00"}, ftString, "a date and a date with a time"},
    });
}

TEST(TableStructInference, LocaleDecimalSeparator)
{
    if (!IsLocaleAvailable("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TUserLocaleGuard Locale("de_DE.UTF-8");
    CheckInference({
        {{"1,5", "-2,25e1"}, ftFloat, "comma decimals on a ',' machine"},
        {{"1.5"}, ftString, "a dot is no decimal separator here"},
        {{"3000000000"}, ftFloat, "64-bit integers pass whatever the separator"},
    });
}

TEST(TableStructInference, EmptySampleAndShortRows)
{
    TTableStruct Struct;
    Struct.SetColumns({"a", "b"});
    Struct.ReadSourceSampleForFieldTypes({});
    EXPECT_EQ(Struct.GetFieldTypeList().Text(), "a=ftString\nb=ftString");

    // Rows after the first may be shorter; a missing cell is no value rather than a crash.
    Struct.ReadSourceSampleForFieldTypes({{"1", "x"}, {"2"}, {}});
    EXPECT_EQ(Struct.GetFieldTypeList().Text(), "a=ftInteger\nb=ftString");
}

TEST(TableStructInference, MoreColumnsThanSample)
{
    TUserLocaleGuard Locale("C");
    TTableStruct Struct;
    Struct.SetColumns({"id", "price", "extra"});
    try {
        Struct.ReadSourceSampleForFieldTypes({{"1", "2.5"}});
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: extra FieldIndex: 2 >  "
                               "Source Column Count: 2 - 1");
    }
    // Columns settled before the error keep their types.
    EXPECT_EQ(Struct.GetFieldType("id"), ftInteger);
    EXPECT_EQ(Struct.GetFieldType("price"), ftFloat);
    EXPECT_EQ(Struct.GetFieldType("extra"), ftString);
}

TEST(TableStruct, FieldTypeListAndDateFields)
{
    TUserLocaleGuard Locale("C");
    TTableStruct Struct;
    Struct.SetColumns({"price", "Born", "name"});
    Struct.ReadSourceSampleForFieldTypes({{"1.5", "2020-01-02", "x"}});
    EXPECT_EQ(Struct.GetFieldTypeList().Text(), "price=ftFloat\nBorn=ftDateTime\nname=ftString");
    EXPECT_TRUE(Struct.IsDateField("Born"));
    EXPECT_FALSE(Struct.IsDateField("price"));
    // The type map is keyed by the exact column name, unlike the column list.
    EXPECT_THROW(Struct.IsDateField("born"), EQuillError);
    Struct.SetColumns({"price", "added"});
    EXPECT_THROW(Struct.GetFieldTypeList(), EQuillError);
}

TEST(TableStruct, SetDBTypeChoosesParser)
{
    DBKinds(); // the kinds' date format parsers
    TTableStruct Struct;
    EXPECT_EQ(Struct.DateFormatParser().ClassName(), "TDateFormatParser");
    Struct.SetDBType("Oracle");
    EXPECT_EQ(Struct.DateFormatParser().ClassName(), "TOracleDateFormatParser");

    // An unknown kind names the class it looked for and leaves the structure usable with its
    // previous parser.
    try {
        Struct.SetDBType("Informix");
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find class type: UInformixDateFormatParser.TInformixDateFormatParser");
    }
    EXPECT_EQ(Struct.DBType(), "Oracle");
    EXPECT_EQ(Struct.DateFormatParser().ClassName(), "TOracleDateFormatParser");

    Struct.SetDBType("");
    EXPECT_EQ(Struct.DateFormatParser().ClassName(), "TDateFormatParser");

    // Clear keeps the kind and its parser but forgets the table.
    Struct.SetDBType("Oracle");
    Struct.SetSchemaName("S");
    Struct.SetTableName("T");
    Struct.SetLoadType(TLoadType::Append);
    Struct.SetUpdateKey("id");
    Struct.SetColumns({"id"});
    Struct.DateFormats().SetValue("id", "auto detect");
    Struct.Clear();
    EXPECT_EQ(Struct.LoadType(), TLoadType::Replace);
    EXPECT_TRUE(Struct.SchemaName().empty() && Struct.TableName().empty() && Struct.UpdateKey().empty());
    EXPECT_TRUE(Struct.Columns().empty() && Struct.DateFormats().Empty());
    EXPECT_EQ(Struct.DBType(), "Oracle");
    EXPECT_EQ(Struct.DateFormatParser().ClassName(), "TOracleDateFormatParser");
}

class TOracleStructTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DBKinds();
        Struct.SetDBType("Oracle");
        Struct.SetColumns({"d", "n", "s", "ym", "serial", "empty"});
    }
    TUserLocaleGuard Locale{"C"};
    TTableStruct Struct;
    const TSampleRows Sample = {
        {"2020-01-02 10:20:30", "12.5", "abc", "202001", "44000", ""},
        {"2020-01-03 11:00:00", "-3e2", "def", "202002", "44001", ""},
    };
};

TEST_F(TOracleStructTest, ToFileFindsDateAndNumberColumns)
{
    Struct.DateFormats().SetValue("old", "YYYY");
    Struct.ReadSourceSampleForToFile(Sample);
    EXPECT_EQ(Struct.DateFormats().Text(), "d=YYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(Struct.NumericColumns(), (std::vector<std::string>{"n", "ym", "serial"}));
    EXPECT_TRUE(Struct.IsNumericColumn("SERIAL"));

    // An empty sample leaves what the last one found.
    Struct.ReadSourceSampleForToFile({});
    EXPECT_EQ(Struct.DateFormats().Text(), "d=YYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(Struct.NumericColumns().size(), 3u);

    Struct.SetColumns({"d", "n", "s", "ym", "serial", "empty", "more"});
    try {
        Struct.ReadSourceSampleForToFile(Sample);
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TTableStruct.ReadSourceSampleForToFile, FieldName: more FieldIndex: 6 >  "
                               "Source Column Count: 6 - 1");
    }
}

TEST_F(TOracleStructTest, AutoDetectDateFormatsBeforeLoading)
{
    Struct.DateFormats().SetValue("d", "Auto Detect");
    Struct.DateFormats().SetValue("s", "DD.MM.YYYY"); // chosen by the user: kept
    Struct.DateFormats().SetValue("empty", "auto detect");
    Struct.DateFormats().SetValue("gone", "auto detect"); // no such column in the structure
    ASSERT_TRUE(Struct.HasAutoDetectDateFormat());

    Struct.ReadSourceSample(Sample);
    EXPECT_EQ(Struct.DateFormats().Text(),
              "d=YYYY-MM-DD HH24:MI:SS\ns=DD.MM.YYYY\nempty=YYYY-MM-DD HH24:MI:SS\ngone=YYYY-MM-DD HH24:MI:SS");
    EXPECT_FALSE(Struct.HasAutoDetectDateFormat());

    Struct.DateFormats().SetValue("d", "auto detect");
    Struct.ReadSourceSample({{"2020-01-02"}});
    EXPECT_EQ(Struct.DateFormats().Value("d"), "YYYY-MM-DD");

    Struct.DateFormats().SetValue("n", "auto detect");
    try {
        Struct.ReadSourceSample({{"2020-01-02"}});
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TTableStruct.ReadSourceSample, FieldName: n FieldIndex: 1 >  "
                               "Source Column Count: 1 - 1");
    }
}

} // namespace
} // namespace quill
