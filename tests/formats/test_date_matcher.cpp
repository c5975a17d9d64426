// Date format matchers between a destination field map and date detection.
#include <gtest/gtest.h>

#include <map>

#include "formats/UDateFormatMatcher.h"
#include "db/oracle/UOracleDateFormatParser.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"

using namespace quill;

namespace {

// The two operations of a table structure that the matchers use.
struct TFakeTableStruct {
    TOracleDateFormatParser Parser;
    std::map<std::string, bool> DateFields{{"BORN", true}, {"NAME", false}};

    TDateFormatParser& DateFormatParser() { return Parser; }
    bool IsDateField(const std::string& Name) const
    {
        auto It = DateFields.find(Name);
        if (It == DateFields.end())
            throw EQuillError("Key not found: " + Name);
        return It->second;
    }
};

const TSampleRows Sample = {
    {"Ann", "2020-01-02", "44000", "202001", "200102", "x"},
    {"Bob", "2020-01-03", "44001", "202002", "200103", "y"},
};

} // namespace

TEST(DateFormatMatcher, TableMatcherDetectsOnlyDateFields)
{
    TUserLocaleGuard Locale("C");
    TFakeTableStruct Struct;
    TTableDateFormatMatcher Matcher(Struct);
    EXPECT_EQ(Matcher.GetParser(), &Struct.Parser);
    EXPECT_EQ(Matcher.Match("BORN", 1, Sample), "YYYY-MM-DD");
    // The database column decides: a serial number there is converted, never refused.
    EXPECT_EQ(Matcher.Match("BORN", 2, Sample), "EXCEL DATE");
    EXPECT_EQ(Matcher.Match("BORN", 5, Sample), "YYYY-MM-DD HH24:MI:SS");
    EXPECT_EQ(Matcher.Match("NAME", 1, Sample), "");
    EXPECT_THROW(Matcher.Match("MISSING", 1, Sample), EQuillError);
    EXPECT_EQ(Matcher.GetFormatList(), Struct.Parser.GetFormatList());
}

TEST(DateFormatMatcher, FileMatcherGivesFormatsOnlyToRealDates)
{
    TUserLocaleGuard Locale("C");
    TFakeTableStruct Struct;
    TFileDateFormatMatcher Matcher(Struct);
    const std::pair<int, const char*> Cases[] = {
        {0, ""},                    // not a date
        {1, "YYYY-MM-DD"}, {2, ""}, // spreadsheet serial numbers
        {3, ""},                    // yyyymm
        {4, "YYMMDD"},              // yymmdd is taken here
        {9, ""},                    // beyond the sample
    };
    for (const auto& [Column, Expected] : Cases)
        EXPECT_EQ(Matcher.Match("ANY FIELD", Column, Sample), Expected) << "column " << Column;
}

TEST(DateFormatMatcher, BaseMatcherHasNoParserAndMatchesNothing)
{
    TDateFormatMatcher Matcher;
    EXPECT_EQ(Matcher.GetParser(), nullptr);
    EXPECT_EQ(Matcher.Match("BORN", 1, Sample), "");
    EXPECT_EQ(Matcher.DetectColumn(1, Sample), "");
    EXPECT_TRUE(Matcher.GetFormatList().empty());
}
