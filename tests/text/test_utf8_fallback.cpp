// Text that is mostly UTF-8: only the bytes that break it are read as Windows-1252, and they are
// counted; a NUL byte can be kept in its line for readers that reject the line themselves.
#include "text/UBlockTextReader.h"
#include "text/UEncoding.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;
using quill::test::TTempDir;

namespace {

// Each case gives raw bytes, the UTF-8 text expected and the count of bytes that failed UTF-8.
// Each failing byte is mapped on its own: the overlong case counts 2 and the surrogate case 3.
// Valid sequences next to them pass through unchanged.
TEST(Utf8Fallback, OnlyTheInvalidBytesAreWindows1252)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Text;
        std::size_t Invalid;
    };
    const std::vector<TCase> Cases = {
        {"valid text stays", "Z\xC3\xBCrich \xF0\x9F\x98\x80", "Z\xC3\xBCrich \xF0\x9F\x98\x80", 0},
        {"one stray byte beside valid UTF-8", "Z\xC3\xBCrich caf\xE9", "Z\xC3\xBCrich caf\xC3\xA9", 1},
        {"the 0x80..0x9F table", "\x80 \x93q\x94", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", 3},
        {"a sequence cut by the end", "a\xC3", "a\xC3\x83", 1},
        {"a lead byte followed by ASCII", "\xE2(x", "\xC3\xA2(x", 1},
        {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF", 2},
        {"an encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 3},
        {"valid after invalid after valid", "\xC3\xA9\xFF\xC3\xA9", "\xC3\xA9\xC3\xBF\xC3\xA9", 1},
        {"long ASCII runs around it", std::string(20, 'a') + "\xE9" + std::string(20, 'b'),
         std::string(20, 'a') + "\xC3\xA9" + std::string(20, 'b'), 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Out starts with other content, so the check also shows that the decoder replaces its
        // output instead of appending to it.
        std::string Out = "old content";
        EXPECT_EQ(DecodeUtf8OrWindows1252(C.Bytes, Out), C.Invalid);
        EXPECT_EQ(Out, C.Text);
        // The EncAnsi path of DecodeBytes must give the same text as the direct call.
        EXPECT_EQ(DecodeBytes(C.Bytes, EncAnsi), C.Text);
    }
}

// Drains the reader from where it stands. Each Next moves to a line and Line returns it, so the
// vector holds the remaining lines in file order.
std::vector<std::string> ReadAll(TBlockTextReader& Reader)
{
    std::vector<std::string> Lines;
    while (Reader.HasNext()) {
        Reader.Next();
        Lines.push_back(Reader.Line());
    }
    return Lines;
}

TEST(Utf8Fallback, BlockReaderKeepsTheValidCharactersOfABlockAndCountsTheOthers)
{
    TTempDir Dir;
    TBlockTextReader Reader;
    // Only the second and third lines hold a byte that breaks UTF-8, one each, which gives the
    // count of 2 below.
    Reader.Open(Dir.Write("mixed.nt", "\"Z\xC3\xBCrich\"\n\"caf\xE9\"\n\"\x80\"\n"));
    Reader.SetEncodingName(EncUtf8);
    EXPECT_EQ(ReadAll(Reader), (std::vector<std::string>{"\"Z\xC3\xBCrich\"", "\"caf\xC3\xA9\"", "\"\xE2\x82\xAC\""}));
    EXPECT_EQ(Reader.InvalidUtf8Bytes(), 2);
    // The count belongs to one pass over the file.
    Reader.Reset();
    EXPECT_EQ(Reader.InvalidUtf8Bytes(), 0);
    ReadAll(Reader);
    // A second full pass counts 2 again, not 4.
    EXPECT_EQ(Reader.InvalidUtf8Bytes(), 2);

    // Opening another file starts a new count, so the clean file gives 0 rather than the 2 left
    // from the mixed one.
    Reader.Open(Dir.Write("clean.nt", "\"Z\xC3\xBCrich\"\n"));
    ReadAll(Reader);
    EXPECT_EQ(Reader.InvalidUtf8Bytes(), 0);
}

TEST(Utf8Fallback, KeptNulStaysInItsLineAndReadingGoesOn)
{
    TTempDir Dir;
    // The explicit length 9 is needed because the literal holds NULs, where the plain constructor
    // would stop. The bytes make four lines, the last one "d" with no final newline.
    const std::string Bytes("a\nb\0c\n\0\nd", 9);
    for (const std::string& Encoding : {std::string(EncUtf8), std::string(EncUnicode)}) {
        SCOPED_TRACE(Encoding);
        TBlockTextReader Reader;
        // For EncUnicode the same bytes are written as UTF-16, so both readers meet the same NULs.
        Reader.Open(Dir.Write("nul.txt", Encoding == EncUtf8 ? Bytes : Utf8ToUtf16(Bytes, false)));
        Reader.SetEncodingName(Encoding);
        Reader.SetKeepNul(true);
        EXPECT_EQ(ReadAll(Reader), (std::vector<std::string>{"a", std::string("b\0c", 3), std::string(1, '\0'), "d"}));
        // Open keeps the choice; without it a NUL still ends the text.
        Reader.Open(Dir.File("nul.txt"));
        Reader.SetEncodingName(Encoding);
        EXPECT_EQ(ReadAll(Reader).size(), 4u);
        TBlockTextReader Plain;
        Plain.Open(Dir.File("nul.txt"));
        Plain.SetEncodingName(Encoding);
        // Without SetKeepNul, reading stops at the first NUL, inside the second line: only "a" and
        // the "b" before it come back.
        EXPECT_EQ(ReadAll(Plain), (std::vector<std::string>{"a", "b"}));
    }
}

} // namespace
