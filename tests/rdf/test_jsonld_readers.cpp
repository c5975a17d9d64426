// The JSON object readers of the JSON-LD loader: comment lines, the fallback text, the layout
// detection and the process-wide cache of parsed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/UQuillError.h"
#include "rdf/UJsonFormatDetector.h"
#include "rdf/UJsonNodeCache.h"
#include "rdf/UJsonObjectReader.h"
#include "rdf/UJsonUtil.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {
namespace {

namespace fs = std::filesystem;

TEST(JsonUtil, IsJsonCommentLine)
{
    const std::pair<const char*, bool> Cases[] = {
        {"# note", true}, {"// note", true},     {"/* note */", true}, {"/* open", false},
        {"/*/", false},   {"{\"a\": 1}", false}, {"", false},          {"x # y", false},
    };
    for (const auto& [Line, Expected] : Cases)
        EXPECT_EQ(IsJsonCommentLine(Line), Expected) << Line;
}

// Each case goes through JsonTextFallback on the string and through LoadJsonText on a file holding
// the same text, and both must give the same result. Leading whitespace and comment lines are
// dropped, text before the first brace is cut off, a call-style wrapper loses its parentheses and
// a bare array is kept as it is.
TEST(JsonUtil, LoadJsonTextUnwrapsCommonWrappers)
{
    const std::pair<std::string, std::string> Cases[] = {
        {"  {\"a\": 1}\n", "{\"a\": 1}"},
        // A wrapper object around an array.
        {"{ [ {\"a\": 1} ] }", "[ {\"a\": 1} ] "},
        {"data({\"a\": 1})", "{\"a\": 1}"},
        {"# one\n# two\n  {\"a\": 1}", "{\"a\": 1}"},
        {"# only a comment", ""},
        {"[1, 2]", "[1, 2]"},
        // Text before the first object.
        {"var x = {\"a\": 1}", "{\"a\": 1}"},
        {"no object", "{"},
        {"", ""},
    };
    TTempDir Dir;
    // N gives each case its own file name, so no case reads a file left by an earlier one.
    int N = 0;
    for (const auto& [Text, Expected] : Cases) {
        EXPECT_EQ(JsonTextFallback(Text), Expected) << Text;
        EXPECT_EQ(LoadJsonText(Dir.Write("f" + std::to_string(N++) + ".json", Text)), Expected) << Text;
    }
}

// Count pretty-printed objects of Members members each.
std::string LongObjects(int Count, int Members)
{
    std::string Text;
    // Each object takes Members + 3 lines: the brace, the "@id" line, one line per member and the
    // closing brace. With 150 members that is 153 lines per object.
    for (int i = 0; i < Count; ++i) {
        Text += "{\n  \"@id\": \"http://e/o" + std::to_string(i) + "\"";
        for (int m = 0; m < Members; ++m)
            Text += ",\n  \"m" + std::to_string(m) + "\": " + std::to_string(m);
        Text += "\n}\n";
    }
    return Text;
}

// Expected answers of the two text detectors for one input. A text may match neither layout, as
// the Empty and OneLineDocument cases do.
struct TLayoutCase {
    const char* Name;
    std::string Text;
    bool OneObjectPerLine;
    bool MultipleLineObjects;
};

// Lets gtest print a failing case by its name rather than by its raw fields.
void PrintTo(const TLayoutCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

// One-object-per-line tolerates trailing commas, comment lines, blank lines and CRLF endings. Only
// the leading lines decide, so a sixth line "not json" changes nothing. A line holding an array,
// or an indented opening brace on the first object, rules out both layouts.
const TLayoutCase LayoutCases[] = {
    {"JsonLines", "{\"a\": 1}\n{\"a\": 2}\n", true, false},
    {"JsonLinesWithCommasCommentsAndBlankLines", "# head\r\n{\"a\": 1},\r\n\r\n// x\r\n{\"a\": 2}\r\n", true, false},
    {"OneLineDocument", "{\"a\": 1}\n", false, false},
    {"OneLineArray", "[{\"a\": 1}, {\"a\": 2}]\n", false, false},
    {"FirstLinesOnlyDecide", "{\"a\": 1}\n{\"a\": 2}\n{\"a\": 3}\n{\"a\": 4}\n{\"a\": 5}\nnot json\n", true, false},
    {"LineThatIsNoObject", "{\"a\": 1}\n[2]\n", false, false},
    {"PrettyPrintedDocument", "{\n  \"a\": {\n    \"b\": 1\n  }\n}\n", false, false},
    {"TwoMultipleLineObjects", "{\n  \"a\": 1\n}\n{\n  \"a\": 2\n}\n", false, true},
    {"ObjectsSeparatedByCommentAndComma", "// x\n{\n  \"a\": 1\n},\n\n# next\n{\n  \"a\": 2\n}\n", false, true},
    {"IndentedOpeningBrace", "  {\n  \"a\": 1\n}\n{\n  \"a\": 2\n}\n", false, false},
    {"Empty", "", false, false},
    // However long the objects are.
    {"TwoLongMultipleLineObjects", LongObjects(2, 150), false, true},
};

class JsonLayouts : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(JsonLayouts, AreDetected)
{
    const TLayoutCase& C = GetParam();
    EXPECT_EQ(TJsonFormatDetector::IsOneObjectPerLineText(C.Text), C.OneObjectPerLine);
    EXPECT_EQ(TJsonFormatDetector::IsMultipleLineObjectsText(C.Text), C.MultipleLineObjects);
}

// The name generator turns each case's Name into the test name, so the names must stay unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, JsonLayouts, ::testing::ValuesIn(LayoutCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(JsonFormatDetector, ReadsTheFile)
{
    TTempDir Dir;
    const std::string File = Dir.Write("lines.json", "{\"a\": 1}\n{\"a\": 2}\n");
    EXPECT_TRUE(TJsonFormatDetector::IsOneObjectPerLine(File));
    EXPECT_FALSE(TJsonFormatDetector::IsMultipleLineObjects(File));
}

// The first member's text of the object the reader holds (the first object of a file of many).
std::string FirstText(const TJsonObjectReader& Reader)
{
    // For an array the first element is used instead. get writes into V and returns a nonzero
    // error when the array is empty, which gives "?".
    simdjson::dom::element V = Reader.Value();
    if (V.is_array() && V.at(0).get(V))
        return "?";
    simdjson::dom::object O;
    std::string_view Text;
    // Gives "?" when the value is no object, when the object is empty, or when its first member's
    // value is not a string.
    if (V.get(O) || O.begin() == O.end() || O.begin().value().get(Text))
        return "?";
    return std::string(Text);
}

class JsonNodeCacheTest : public ::testing::Test {
protected:
    // The cache is shared by the whole process, so clearing it on both sides keeps one test's
    // entries out of the next.
    void SetUp() override { TJsonNodeCache::Clear(); }
    void TearDown() override { TJsonNodeCache::Clear(); }
    TTempDir FDir;
};

TEST_F(JsonNodeCacheTest, ParsesAFileAgainOnlyWhenItChanged)
{
    const std::string File = FDir.Write("a.json", "{\"n\": \"one\"}");
    // The first time stamp is kept so that each later write can be stamped one nanosecond after
    // it, a change only a sub-second comparison can see.
    const auto Stamp = fs::last_write_time(File);
    const auto First = TJsonNodeCache::GetReader(File);
    // An unchanged file gives back the very same shared reader, not a new parse.
    EXPECT_EQ(TJsonNodeCache::GetReader(File), First);

    // Same size, modified within the same second.
    WriteFileBytes(File, "{\"n\": \"two\"}");
    fs::last_write_time(File, Stamp + std::chrono::nanoseconds(1));
    const auto Second = TJsonNodeCache::GetReader(File);
    EXPECT_NE(Second, First);
    EXPECT_EQ(FirstText(*Second), "two");
    // The replaced reader stays usable for whoever still holds it.
    EXPECT_EQ(FirstText(*First), "one");

    // Another size under the same time.
    WriteFileBytes(File, "{\"n\": \"three\"}");
    fs::last_write_time(File, Stamp + std::chrono::nanoseconds(1));
    EXPECT_EQ(FirstText(*TJsonNodeCache::GetReader(File)), "three");
    // The path still has a single entry: a changed file replaces its entry rather than adding a
    // second one.
    EXPECT_EQ(TJsonNodeCache::Count(), 1);

    // A file that no longer parses keeps no entry.
    WriteFileBytes(File, "{\"n\": ");
    // A parse failure throws EQuillError, and the old entry for that path is removed as well.
    EXPECT_THROW(TJsonNodeCache::GetReader(File), EQuillError);
    EXPECT_EQ(TJsonNodeCache::Count(), 0);
}

// Two paths differing only in letter case each get their own reader, so the key is the path string
// exactly as given.
TEST_F(JsonNodeCacheTest, KeysByTheExactPath)
{
    const std::string Lower = FDir.Write("data.json", "{\"n\": \"lower\"}");
    const std::string Upper = FDir.Write("DATA.json", "{\"n\": \"upper\"}");
    EXPECT_EQ(FirstText(*TJsonNodeCache::GetReader(Lower)), "lower");
    EXPECT_EQ(FirstText(*TJsonNodeCache::GetReader(Upper)), "upper");
}

// 22 files go in, one more than MaxEntries, so the file inserted first is the one dropped.
TEST_F(JsonNodeCacheTest, HoldsAtMost21FilesDroppingTheFirstInserted)
{
    std::vector<std::string> Files;
    std::vector<std::shared_ptr<const TJsonObjectReader>> Readers;
    for (int I = 0; I < 22; ++I) {
        Files.push_back(FDir.Write("f" + std::to_string(I) + ".json", "{\"n\": \"" + std::to_string(I) + "\"}"));
        Readers.push_back(TJsonNodeCache::GetReader(Files.back()));
    }
    EXPECT_EQ(TJsonNodeCache::Count(), TJsonNodeCache::MaxEntries);
    // Files[1] is asked for before Files[0]. Asking for Files[0] parses it again as a new entry,
    // and with first-inserted eviction that would push Files[1] out.
    EXPECT_EQ(TJsonNodeCache::GetReader(Files[21]), Readers[21]);
    EXPECT_EQ(TJsonNodeCache::GetReader(Files[1]), Readers[1]);
    // The dropped file gets a new reader on request, while the old shared pointer keeps the
    // evicted reader alive and readable.
    EXPECT_NE(TJsonNodeCache::GetReader(Files[0]), Readers[0]);
    EXPECT_EQ(FirstText(*Readers[0]), "0");
}

} // namespace
} // namespace quill::test
