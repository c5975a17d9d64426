/*
 * Tests the block-wise line reader: files are written into a temporary folder, read line by line,
 * and the lines are compared with the text that was written. The helpers build filler text of an
 * exact byte size, so a line, line break or multi-byte character can be put right where a read
 * block ends. Open is always called before SetEncodingName, because Open sets the encoding name
 * again from the file's mark. The cases cover small texts, marks and encodings, block edges,
 * per-block decoding fallback, and a file above the whole-file threshold.
 */
#include "text/UBlockTextReader.h"

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"
#include "text/UEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;
using quill::test::TTempDir;

namespace {

// Size of one read block in bytes; the boundary tests place their bytes at offsets counted from
// it.
constexpr std::size_t Block = static_cast<std::size_t>(TBlockTextReader::BlockStep);

// Reads every line of the file and checks on each step that LineNo has gone up by exactly one, so
// the returned vector's size is also the last line number.
std::vector<std::string> ReadLines(const std::string& Path, const std::string& Encoding = "")
{
    TBlockTextReader Reader;
    Reader.Open(Path);
    if (!Encoding.empty())
        Reader.SetEncodingName(Encoding);
    std::vector<std::string> Lines;
    while (Reader.HasNext()) {
        Reader.Next();
        Lines.push_back(Reader.Line());
        EXPECT_EQ(Reader.LineNo(), static_cast<int32_t>(Lines.size()));
    }
    return Lines;
}

// ASCII filler lines "ffff...\n" that make up exactly Size bytes (Size >= 2).
std::string Filler(std::size_t Size)
{
    std::string S;
    S.reserve(Size);
    // Adds 100-byte lines while more than 100 bytes are left, so the last line is 1 to 100 bytes
    // long. Example: Size 250 gives two 100-byte 'f' lines, then 49 'g' and a line feed.
    while (Size - S.size() > 100)
        S += std::string(99, 'f') + "\n";
    S += std::string(Size - S.size() - 1, 'g') + "\n";
    return S;
}

std::vector<std::string> FillerLines(std::size_t Size)
{
    std::vector<std::string> Lines;
    const std::string S = Filler(Size);
    // Filler always ends with a line feed, so no piece is left over after the last break and the
    // result holds exactly the filler's lines without their breaks.
    std::size_t Start = 0, P;
    while ((P = S.find('\n', Start)) != std::string::npos) {
        Lines.push_back(S.substr(Start, P - Start));
        Start = P + 1;
    }
    return Lines;
}

// A is taken by value, so the caller's vector is left as it was.
std::vector<std::string> Join(std::vector<std::string> A, const std::vector<std::string>& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

} // namespace

// Small texts: line ends, final breaks, NUL, byte-order marks.
TEST(BlockTextReader, SplitsLinesOfSmallFiles)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Encoding;
        std::vector<std::string> Lines;
    };
    // The NUL case passes its length, 8, to std::string, because a C string would end at the NUL
    // and the bytes after it would be lost.
    const std::vector<TCase> Cases = {
        {"empty", "", "", {}},
        {"one line without break", "abc", "", {"abc"}},
        {"final LF adds no line", "a\nb\n", "", {"a", "b"}},
        {"empty lines kept", "a\n\n\nb", "", {"a", "", "", "b"}},
        {"only a break", "\n", "", {""}},
        {"CR LF, lone CR, lone LF", "a\r\nb\rc\nd\r\n", "", {"a", "b", "c", "d"}},
        {"CR CR is two breaks", "a\r\rb", "", {"a", "", "b"}},
        {"NUL ends the text", std::string("a\nb\0c\nd\n", 8), "", {"a", "b"}},
        {"UTF-8 mark removed", "\xEF\xBB\xBFx\ny", "", {"x", "y"}},
        {"only a mark", "\xEF\xBB\xBF", "", {}},
        {"mark kept inside the first line",
         "a\xEF\xBB\xBF"
         "b",
         "",
         {"a\xEF\xBB\xBF"
          "b"}},
        {"UTF-16 LE with mark", "\xFF\xFE" + Utf8ToUtf16("h\xC3\xA9\r\nz", false), "", {"h\xC3\xA9", "z"}},
        {"UTF-16 BE with mark", "\xFE\xFF" + Utf8ToUtf16("h\xC3\xA9\nz\n", true), "", {"h\xC3\xA9", "z"}},
        {"UTF-16 LE without mark, set by name", Utf8ToUtf16("a\nb", false), EncUnicode, {"a", "b"}},
        {"UTF-16 NUL ends the text", Utf8ToUtf16(std::string("a\n\0b", 4), false), EncUnicode, {"a"}},
        {"invalid UTF-8 decodes as Windows-1252",
         "caf\xE9\n\x80 \x93q\x94",
         EncUtf8,
         {"caf\xC3\xA9", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"}},
        {"Ansi keeps valid UTF-8", "\xC3\xBC\xE2\x82\xAC", EncAnsi, {"\xC3\xBC\xE2\x82\xAC"}},
    };
    // One file name is written again for each case; SCOPED_TRACE puts the case name into any
    // failure message.
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(ReadLines(Dir.Write("f.txt", C.Bytes), C.Encoding), C.Lines);
    }
}

TEST(BlockTextReader, EmptyFileHasNoLine)
{
    TTempDir Dir;
    TBlockTextReader Reader;
    Reader.Open(Dir.Write("empty.txt", ""));
    EXPECT_FALSE(Reader.HasNext());
    // Next on a reader that has no line left still leaves Line empty.
    Reader.Next();
    EXPECT_EQ(Reader.Line(), "");
}

TEST(BlockTextReader, EncodingNameFollowsMarkAndIsLogged)
{
    TTempDir Dir;
    TMemoryLogAppender Log;
    // The appender is added before Open so the reader's log lines are caught. It is removed before
    // its text is read and before the local object goes out of scope.
    TLog::Logger().AddAppender(&Log);
    TBlockTextReader Reader;
    Reader.Open(Dir.Write("plain.txt", "x\n"));
    EXPECT_EQ(Reader.EncodingName(), "Ansi");
    Reader.SetEncodingName("UTF-8");
    EXPECT_EQ(Reader.EncodingName(), "UTF-8");
    Reader.Open(Dir.Write("be.txt", "\xFE\xFF\x00x"));
    EXPECT_EQ(Reader.EncodingName(), "Unicode Big Endian");
    // An empty name keeps the name that was taken from the mark.
    Reader.SetEncodingName("");
    EXPECT_EQ(Reader.EncodingName(), "Unicode Big Endian");
    TLog::Logger().RemoveAppender(&Log);
    const std::string Text = Log.GetText();
    EXPECT_NE(Text.find("BlockTextReader EncodingName Ansi"), std::string::npos) << Text;
    EXPECT_NE(Text.find("BlockTextReader EncodingName UTF-8"), std::string::npos) << Text;
}

TEST(BlockTextReader, MissingFileRaisesFileError)
{
    TTempDir Dir;
    TBlockTextReader Reader;
    EXPECT_THROW(Reader.Open(Dir.File("missing.txt")), EInOutError);
}

TEST(BlockTextReader, ResetAndStartPositionRestartReading)
{
    TTempDir Dir;
    TBlockTextReader Reader;
    Reader.Open(Dir.Write("f.txt", "one\ntwo\nthree\n"));
    Reader.Next();
    Reader.Next();
    EXPECT_EQ(Reader.Line(), "two");
    Reader.Reset();
    Reader.Next();
    EXPECT_EQ(Reader.Line(), "one");
    EXPECT_EQ(Reader.LineNo(), 1);

    // Byte offset 4 is just past "one\n"; the new start takes effect on the Reset that follows.
    Reader.SetStartPosition(4);
    Reader.Reset();
    std::vector<std::string> Lines;
    while (Reader.HasNext()) {
        Reader.Next();
        Lines.push_back(Reader.Line());
    }
    EXPECT_EQ(Lines, (std::vector<std::string>{"two", "three"}));
}

// Where a 4 MiB block ends inside a line, a line break or a character, the lines still come out
// as written.
TEST(BlockTextReader, LinesAcrossBlockBoundariesComeOutWhole)
{
    struct TCase {
        const char* Name;
        std::string Around; // placed so that the block boundary falls after its first Split bytes
        std::size_t Split;
        std::string Encoding;
        std::vector<std::string> Lines;
    };
    const std::vector<TCase> Cases = {
        {"inside a line", "left|right\n", 4, "", {"left|right"}},
        {"between CR and LF", "ab\r\ncd\n", 3, "", {"ab", "cd"}},
        {"after a lone CR", "ab\rcd\n", 3, "", {"ab", "cd"}},
        {"after LF", "ab\ncd\n", 3, "", {"ab", "cd"}},
        {"before LF", "ab\ncd\n", 2, "", {"ab", "cd"}},
        {"after an empty line", "ab\n\ncd\n", 4, "", {"ab", "", "cd"}},
        {"inside a 2-byte character", "x\xC3\xA9y\n", 2, EncUtf8, {"x\xC3\xA9y"}},
        {"inside a 3-byte character", "x\xE2\x82\xACy\n", 3, EncUtf8, {"x\xE2\x82\xACy"}},
        {"inside a 4-byte character", "x\xF0\x9F\x98\x80y\n", 2, EncUtf8, {"x\xF0\x9F\x98\x80y"}},
        {"inside a character, no mark (Ansi)", "x\xE2\x82\xACy\n", 2, "", {"x\xE2\x82\xACy"}},
    };
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Head plus the 50 'p' bytes is Block minus Split, so C.Around starts at that offset and
        // the block ends after its first Split bytes. Example "between CR and LF": the first block
        // ends with "ab\r" and the next starts with "\ncd\n".
        const std::size_t Head = Block - C.Split - 50;
        const std::string Bytes = Filler(Head) + std::string(50, 'p') + C.Around + Filler(1000);
        std::vector<std::string> Expected = FillerLines(Head);
        std::vector<std::string> Middle = C.Lines;
        // Filler ends with a line feed, so the 50 'p' bytes start the first line of C.Around and
        // are put in front of its expected text.
        Middle.front() = std::string(50, 'p') + Middle.front();
        Expected = Join(Join(Expected, Middle), FillerLines(1000));
        EXPECT_EQ(ReadLines(Dir.Write("f.txt", Bytes), C.Encoding), Expected);
    }
}

TEST(BlockTextReader, Utf16BoundaryNeverSplitsAUnitOrASurrogatePair)
{
    TTempDir Dir;
    for (bool BigEndian : {false, true}) {
        SCOPED_TRACE(BigEndian ? "BE" : "LE");
        const std::string Mark = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // Mark + filler up to two bytes before the boundary, then a pair across it.
        const std::size_t FillerChars = (Block - 2 - 2) / 2;
        std::string FillerText = Filler(FillerChars);
        FillerText.back() = 'h'; // the filler's last line runs on into the pair
        const std::string Text = FillerText + "\xF0\x9F\x98\x80z\r\nlast";
        const std::string Bytes = Mark + Utf8ToUtf16(Text, BigEndian);
        ASSERT_EQ(Bytes.substr(Block - 2, 2), Utf8ToUtf16("\xF0\x9F\x98\x80", BigEndian).substr(0, 2));
        std::vector<std::string> Lines = ReadLines(Dir.Write("w.txt", Bytes));
        ASSERT_GE(Lines.size(), 2u);
        EXPECT_EQ(Lines.back(), "last");
        const std::string& PairLine = Lines[Lines.size() - 2];
        EXPECT_TRUE(PairLine.ends_with("h\xF0\x9F\x98\x80z")) << PairLine.substr(PairLine.size() - 10);
        // The filler's last line is merged with the pair line and "last" adds one, so the count is
        // the filler's line count plus one.
        EXPECT_EQ(Lines.size(), FillerLines(FillerChars).size() + 1);
    }
}

// A line far longer than a block is handed out once, whole, and the next line follows it.
TEST(BlockTextReader, LineLongerThanSeveralBlocks)
{
    TTempDir Dir;
    std::string Long(Block * 3 + 12345, 'L');
    const std::string First = "first\n";
    // First takes 6 bytes, so Long's index Block - 7 is file offset Block - 1. The two bytes of
    // the character lie on both sides of the first boundary. No encoding is set, so the default
    // name is used.
    Long[Block - First.size() - 1] = '\xC3'; // an é across the first boundary as well
    Long[Block - First.size()] = '\xA9';
    const std::string Bytes = First + Long + "\r\nsecond";
    EXPECT_EQ(ReadLines(Dir.Write("long.txt", Bytes)), (std::vector<std::string>{"first", Long, "second"}));
}

// The Windows-1252 fallback is decided per block: an invalid byte in the second block leaves
// the UTF-8 of the first alone.
TEST(BlockTextReader, InvalidUtf8FallsBackPerBlock)
{
    TTempDir Dir;
    // Filler(Block) pushes the last line past the end of the first block, so its lone 0xE9 byte is
    // decoded in the second block only.
    const std::string Bytes = "\xC3\xBC"
                              "ber\n" +
                              Filler(Block) + "caf\xE9\n";
    const std::vector<std::string> Lines = ReadLines(Dir.Write("mixed.txt", Bytes), EncUtf8);
    ASSERT_GE(Lines.size(), 2u);
    EXPECT_EQ(Lines.front(), "\xC3\xBC"
                             "ber");
    EXPECT_EQ(Lines.back(), "caf\xC3\xA9");
}

// Files of 100 MiB and more are read from disk block by block rather than copied into memory.
TEST(BlockTextReader, LargeFileReadFromDiskMatchesWrittenLines)
{
    TTempDir Dir;
    const char* const Words[] = {"plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", ""};
    // Each line is rebuilt from its index, so the expected text needs no storing. I % 23 words are
    // chosen from the list by (I + W) % 5, which mixes ASCII, 2-, 3- and 4-byte characters and
    // empty words.
    auto MakeLine = [&](std::size_t I) {
        std::string Line = std::to_string(I);
        for (std::size_t W = 0; W < I % 23; ++W)
            Line += Words[(I + W) % 5];
        return Line;
    };
    std::string Bytes;
    // The file must be larger than WholeFileThreshold to take the read-from-disk path.
    const std::size_t Target = static_cast<std::size_t>(TBlockTextReader::WholeFileThreshold) + 100000;
    Bytes.reserve(Target + 1000);
    std::size_t LineTotal = 0;
    for (; Bytes.size() < Target; ++LineTotal) {
        Bytes += MakeLine(LineTotal);
        Bytes += LineTotal % 7 == 0 ? "\r\n" : (LineTotal % 11 == 0 ? "\r" : "\n");
    }
    const std::string Path = Dir.Write("big.txt", Bytes);
    // The written bytes are freed before reading, so the test holds only one copy of the large
    // text.
    Bytes.clear();
    Bytes.shrink_to_fit();

    TBlockTextReader Reader;
    Reader.Open(Path);
    Reader.SetEncodingName(EncUtf8);
    std::size_t N = 0, Mismatches = 0;
    while (Reader.HasNext()) {
        Reader.Next();
        // N >= LineTotal catches extra lines. Only the first three mismatches are reported, so a
        // shift in the lines does not flood the output.
        if (N >= LineTotal || Reader.Line() != MakeLine(N)) {
            if (++Mismatches <= 3)
                ADD_FAILURE() << "line " << N + 1 << ": " << Reader.Line().substr(0, 80);
        }
        ++N;
    }
    EXPECT_EQ(N, LineTotal);
    EXPECT_EQ(Mismatches, 0u);
    // Position reaching Size shows that the whole file was consumed.
    EXPECT_EQ(Reader.Position(), Reader.Size());
}
