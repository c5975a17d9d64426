/*
 * Tests string helpers: cutting text at a separator, splitting into a reused list, removing quotes
 * from literals with an optional language or type suffix, and finding an email address inside
 * text. Each test runs a table of inputs and expected results.
 */
#include "text/UStrUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;

TEST(StrUtils, CuttingFunctions)
{
    struct TCase {
        const char* Text;
        const char* Sub;
        const char* Before;
        const char* After;
    };
    // StrBefore and StrAfter cut at the first match and are case-sensitive; if nothing matches,
    // both give an empty string.
    const std::vector<TCase> Cases = {
        {"<s> <p> <o> .", "> ", "<s", "<p> <o> ."},
        {"abc", "x", "", ""},
        {"abc", "a", "", "bc"},
        {"abc", "c", "ab", ""},
        {"aXbXc", "X", "a", "bXc"},
        {"ABC", "b", "", ""}, // case-sensitive
        {"", "a", "", ""},
        {"caf\xC3\xA9|\xC3\xA9t\xC3\xA9", "|", "caf\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text + std::string(" / ") + C.Sub);
        EXPECT_EQ(StrBefore(C.Text, C.Sub), C.Before);
        EXPECT_EQ(StrAfter(C.Text, C.Sub), C.After);
    }

    EXPECT_EQ(StrBetween("<http://x/a> <b>", "<", ">"), "http://x/a");
    // Both delimiters must be found, or the result is empty.
    EXPECT_EQ(StrBetween("a [b] c", "[", ")"), "");
    EXPECT_EQ(StrBetween("a b c", "[", "]"), "");

    struct TLastCase {
        const char* Text;
        char Ch;
        const char* After;
    };
    // Unlike StrAfter, a missing character returns the whole text.
    for (const TLastCase& C : std::vector<TLastCase>{{"http://x/y#name", '#', "name"},
                                                     {"a/b/c", '/', "c"},
                                                     {"abc", '/', "abc"},
                                                     {"abc/", '/', ""},
                                                     {"", '/', ""}}) {
        EXPECT_EQ(StrAfterLastChar(C.Text, C.Ch), C.After) << C.Text;
    }

    EXPECT_EQ(RemoveLastChar("abc.", '.'), "abc");
    // Only one trailing character is removed.
    EXPECT_EQ(RemoveLastChar("abc..", '.'), "abc.");
    EXPECT_EQ(RemoveLastChar("abc", '.'), "abc");
    EXPECT_EQ(RemoveLastChar("", '.'), "");
}

TEST(StrUtils, SplitString)
{
    struct TCase {
        const char* Text;
        const char* Separator;
        std::vector<std::string> Items;
    };
    // The text is trimmed of spaces and tabs before it is split, so separators at its ends vanish,
    // but "a,b," keeps its empty last item. Empty or blank text gives one empty item, and an empty
    // separator gives the whole text.
    const std::vector<TCase> Cases = {
        {"a b c", " ", {"a", "b", "c"}},
        {"  a b  \t", " ", {"a", "b"}}, // trimmed first
        {"a  b", " ", {"a", "", "b"}},
        {"a b ", " ", {"a", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {"", " ", {""}},
        {"   ", " ", {""}},
        {"abc", ",", {"abc"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    // One list is reused for every case, starting with "stale", to check that each call replaces
    // its contents rather than adding to them.
    std::vector<std::string> List = {"stale"};
    for (const TCase& C : Cases) {
        SplitString(C.Text, C.Separator, List);
        EXPECT_EQ(List, C.Items) << '"' << C.Text << "\" by \"" << C.Separator << '"';
    }
}

TEST(StrUtils, DequoteString)
{
    struct TCase {
        const char* Text;
        char Quote;
        const char* Value;
    };
    // Text after the closing quote, such as a language tag or datatype, is dropped. A doubled
    // quote is one literal quote, and a backslash escapes nothing. A lone quote character is
    // returned unchanged.
    const std::vector<TCase> Cases = {
        {"\"abc\"", '"', "abc"},
        {"\"a\"\"b\"", '"', "a\"b"}, // doubled quote counts as one
        {"\"abc\"@en", '"', "abc"},  // language tag dropped
        {"\"12\"^^<http://www.w3.org/2001/XMLSchema#int>", '"', "12"},
        {"\"abc", '"', "abc"}, // no closing quote: only the first goes
        {"abc\"", '"', "abc"},
        {"abc", '"', "abc"},
        {"\"\"", '"', ""},
        {"\"\"@en", '"', ""},
        {"\"", '"', "\""},
        {"", '"', ""},
        {"\"a\\\"b\"", '"', "a\\"}, // no backslash escapes
        {"'it''s'", '\'', "it's"},
        {"'abc'", '"', "'abc'"},
        // Quotes that belong to the value stay.
        {"\"\"\"abc\"", '"', "\"abc"},
        {"\"abc\"\"\"", '"', "abc\""},
        {"\"\"\"\"\"\"", '"', "\"\""},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(DequoteString(C.Text, C.Quote), C.Value) << C.Text;
}

TEST(StrUtils, IsEmailText)
{
    struct TCase {
        const char* Text;
        bool Email;
    };
    // A dot is needed after the @, so "a@b" fails, and tagged literals do not count. The address
    // may sit inside other text, such as after "mailto:" or after invalid bytes.
    const std::vector<TCase> Cases = {
        {"john.smith@example.com", true},
        {"mailto:first-last+tag@mail.example.co.uk>", true},
        {"\"Hello\"@en", false},
        {"\"Hallo\"@de-AT", false},
        {"a@b", false},
        {"no at sign", false},
        {"", false},
        {"x@y.z", true},
        {"jörg@bücher.de", true}, // letters outside ASCII are word characters
        {"bad\xFF"
         "bytes a@b.cd",
         true},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(IsEmailText(C.Text), C.Email) << C.Text;
}
