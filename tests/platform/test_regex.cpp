// The PCRE2 wrapper: groups, anchors, replacement and the library's own error text.
#include <gtest/gtest.h>

#include "platform/URegex.h"
#include "platform/UQuillError.h"

using namespace quill;

TEST(Regex, MatchesAnywhereAndReportsGroups)
{
    TRegex Re(R"re((\d{4})-(\d{2})(x)?)re");
    std::vector<std::string> Groups;
    ASSERT_TRUE(Re.Match("date 2020-01 here", Groups));
    EXPECT_EQ(Groups, (std::vector<std::string>{"2020-01", "2020", "01", ""}));
    EXPECT_FALSE(Re.Match("20-01", Groups));
    EXPECT_TRUE(Groups.empty());
    EXPECT_FALSE(TRegex("^a$").IsMatch(""));
    EXPECT_TRUE(TRegex("^$").IsMatch(""));
}

TEST(Regex, IsCaseSensitiveWithoutOptionsAndTreatsBytesOutsideAsciiAsCharacters)
{
    EXPECT_FALSE(TRegex("^JAN$").IsMatch("jan"));
    // A month word of the detector: any run without digits, blanks, "-" and backslash.
    TRegex Month(R"re(^([^\d\s\-\\]*)$)re");
    EXPECT_TRUE(Month.IsMatch("MÄR"));
    EXPECT_FALSE(Month.IsMatch("M-R"));
    // Bytes that are not valid UTF-8 must not make matching fail.
    EXPECT_TRUE(Month.IsMatch(std::string("M\xE4R")));
}

TEST(Regex, UnicodeWordsAndInvalidUtf8)
{
    EXPECT_FALSE(TRegex(R"(^\w+$)").IsMatch("jörg"));
    const TRegex Word(R"(^\w+$)", true);
    EXPECT_TRUE(Word.IsMatch("jörg"));
    // Invalid UTF-8 keeps a match from running across it, and never raises.
    EXPECT_FALSE(Word.IsMatch(std::string("j\xF6rg")));
    EXPECT_TRUE(TRegex(R"(\w+@\w+)", true).IsMatch(std::string("\xFF a@b")));
}

TEST(Regex, ReplaceAllSubstitutesGroupsAndGrowsTheOutput)
{
    TRegex Re("(f+)");
    EXPECT_EQ(Re.ReplaceAll("ss.ffffff and ff", "<$1>"), "ss.<ffffff> and <ff>");
    EXPECT_EQ(Re.ReplaceAll("", "x"), "");
    std::string Long(1000, 'f');
    EXPECT_EQ(TRegex("f").ReplaceAll(Long, "gg"), std::string(2000, 'g'));
}

TEST(Regex, InvalidPatternRaisesWithThePcreMessage)
{
    try {
        TRegex Re("(abc");
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        std::string Message = E.what();
        EXPECT_NE(Message.find("(abc"), std::string::npos) << Message;
        EXPECT_NE(Message.find("missing closing parenthesis"), std::string::npos) << Message;
    }
}
