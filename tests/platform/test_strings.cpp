/*
 * Exercises the string helpers and the name-value list with tables of inputs and expected results,
 * checked case by case. Case folding, trimming and blank detection touch only ASCII bytes, so
 * UTF-8 sequences pass through unchanged. Integer parsing accepts only an optional sign followed
 * by decimal digits within the 64-bit range. The name-value list matches names without regard to
 * case, keeps them in insertion order, and round-trips through its text form.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/UNameValueList.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

using namespace quill;

TEST(StringsTest, CaseInsensitiveComparisons)
{
    struct TCase {
        const char* A;
        const char* B;
        // B is the text searched, and A is the prefix or suffix looked for.
        bool Same, Starts, Ends; // SameText(A,B), StartsText(A,B), EndsText(A,B)
    };
    const TCase Cases[] = {
        {"Load", "LOAD", true, true, true},
        {"", "", true, true, true},
        {"", "x", false, true, true},
        {"soft", "Software", false, true, false},
        {"WARE", "Software", false, false, true},
        {"Software", "soft", false, false, false},
        // Only ASCII letters fold: "Ä" and "ä" are different texts.
        {"\xC3\x84", "\xC3\xA4", false, false, false},
        // '@' and '`' sit next to the letters and must not fold onto them.
        {"@", "`", false, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.A) + " / " + C.B);
        EXPECT_EQ(SameText(C.A, C.B), C.Same);
        EXPECT_EQ(StartsText(C.A, C.B), C.Starts);
        EXPECT_EQ(EndsText(C.A, C.B), C.Ends);
    }
    // Bytes of 0x80 and above keep their value, so the UTF-8 letter stays as it is.
    EXPECT_EQ(UpperCase("abc-\xC3\xA4z"), "ABC-\xC3\xA4Z");
    EXPECT_EQ(LowerCase("ABC-\xC3\x84Z"), "abc-\xC3\x84z");
}

TEST(StringsTest, TrimRemovesControlsAndBlanksOnly)
{
    struct TCase {
        const char* In;
        const char *Both, *Left, *Right;
    };
    const TCase Cases[] = {
        {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
        {"\x01x\x1f", "x", "x\x1f", "\x01x"},
        {"   ", "", "", ""},
        // UTF-8 bytes are >= 0x80 and never blanks (a no-break space stays).
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(Trim(C.In), C.Both) << C.In;
        EXPECT_EQ(TrimLeft(C.In), C.Left) << C.In;
        EXPECT_EQ(TrimRight(C.In), C.Right) << C.In;
    }
}

TEST(StringsTest, StringReplaceAll)
{
    struct TCase {
        const char *S, *From, *To;
        bool IgnoreCase;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"a.b.c", ".", ",", false, "a,b,c"},
        {"aaa", "aa", "b", false, "ba"}, // matches do not overlap
        {"xAbxaB", "ab", "-", false, "xAbxaB"},
        {"xAbxaB", "ab", "-", true, "x-x-"},
        {"abc", "", "z", false, "abc"}, // an empty pattern changes nothing
        {"a", "a", "aa", false, "aa"},  // the replacement is not searched again
        {"", "a", "b", false, ""},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(StringReplaceAll(C.S, C.From, C.To, C.IgnoreCase), C.Expected) << C.S << " " << C.From;
}

TEST(StringsTest, IntegerParsingIsStrict)
{
    struct TCase {
        const char* Text;
        bool Valid;
        long long Value;
    };
    const TCase Cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, -9223372036854775807LL - 1},
        {"9223372036854775808", false, 0}, // out of range
        {"", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"+-1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.5", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        // An invalid text gives back the default of -99 instead of raising.
        EXPECT_EQ(StrToIntDef(C.Text, -99), C.Valid ? C.Value : -99);
        if (C.Valid) {
            EXPECT_EQ(StrToInt(C.Text), C.Value);
        } else {
            try {
                StrToInt(C.Text);
                ADD_FAILURE() << "no error";
            } catch (const EQuillError& E) {
                // The message quotes the rejected text, so an empty input appears as ''.
                EXPECT_EQ(std::string(E.what()), "'" + std::string(C.Text) + "' is not a valid integer value");
            }
        }
    }
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(StrToInt(IntToStr(1234567)), 1234567);
}

TEST(StringsTest, NextLineSplitsAtEveryKindOfBreak)
{
    // Lines longer than the splitter's scanning window, with the break right at and past its edge.
    const std::string Long(300, 'x');
    // A length of 255 puts the break right at the edge of the scanning window the comment above
    // names, and the "z" line pushes it just past.
    const std::string Edge(255, 'y');
    struct TCase {
        std::string Text;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}}, // a final break starts no further line
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\r", {"", ""}}, // CR CR is two breaks, not one CR LF
        {"", {}},
        {Long + "\r" + Long + "\n" + Long, {Long, Long, Long}},
        {Edge + "\r\n" + Edge + "z\rb", {Edge, Edge + "z", "b"}},
        {"a\rb\rc" + std::string(1000, ' ') + "\n", {"a", "b", "c" + std::string(1000, ' ')}},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Got;
        std::size_t Pos = 0;
        std::string_view Line;
        // NextLine moves Pos past each line and its break and returns false once the text is used
        // up. Line is a view into C.Text and is copied before the next call.
        while (NextLine(C.Text, Pos, Line))
            Got.emplace_back(Line);
        EXPECT_EQ(Got, C.Lines) << C.Text;
    }
}

TEST(StringsTest, AppendUtf8AtTheLengthBoundaries)
{
    // Each pair sits at a boundary between UTF-8 lengths: 0x7F is the last one-byte code point,
    // 0x80 the first two-byte one, 0x7FF and 0x800 mark the step to three bytes, and 0x10000 the
    // step to four, up to 0x10FFFF.
    const std::pair<char32_t, const char*> Cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [Cp, Expected] : Cases) {
        // Starting from "x" shows that the bytes are appended, not written over the string.
        std::string Out = "x";
        AppendUtf8(Out, Cp);
        EXPECT_EQ(Out, std::string("x") + Expected) << static_cast<uint32_t>(Cp);
    }
}

TEST(NameValueListTest, NamesIgnoreCaseAndKeepOrder)
{
    TNameValueList List;
    List.SetValue("Name", "ftString");
    List.SetValue("Birth", "ftDate");
    List.SetValue("NAME", "ftMemo"); // replaces in place
    ASSERT_EQ(List.Count(), 2u);
    EXPECT_EQ(List.NameAt(0), "Name");
    EXPECT_EQ(List.ValueAt(0), "ftMemo");
    EXPECT_EQ(List.Value("birth"), "ftDate");
    // A missing name reads as an empty value.
    EXPECT_EQ(List.Value("missing"), "");
    EXPECT_EQ(List.IndexOfName("BIRTH"), 1);
    EXPECT_FALSE(List.Contains("missing"));

    List.Delete("name");
    ASSERT_EQ(List.Count(), 1u);
    EXPECT_EQ(List.NameAt(0), "Birth");
    // Deleting a name that is not there leaves the list as it was.
    List.Delete("missing");
    EXPECT_EQ(List.Count(), 1u);
}

TEST(NameValueListTest, TextRoundTrip)
{
    TNameValueList List;
    List.Add("Date", "YYYY-MM-DD HH24:MI:SS");
    List.Add("Expr", "a=b"); // only the first "=" separates
    List.Add("Empty", "");
    EXPECT_EQ(List.Text(), "Date=YYYY-MM-DD HH24:MI:SS\nExpr=a=b\nEmpty=");

    TNameValueList Back;
    Back.SetText(List.Text());
    // Equality compares the pairs in order, so the round trip must keep names, values and their
    // order.
    EXPECT_EQ(Back, List);

    // Any line end; a line without "=" is a name; blank lines carry nothing.
    Back.SetText("a=1\r\nb\rc=3\n\nd=\n");
    ASSERT_EQ(Back.Count(), 4u);
    EXPECT_EQ(Back.Text(), "a=1\nb=\nc=3\nd=");
}
