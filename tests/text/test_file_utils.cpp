/*
 * Tests file helpers: size text, existence and modification time, path splitting, and loading and
 * saving text with marks and fallback. It also tests reading the first or last lines or characters
 * of a file, and the preview built from head and tail lines with a gap between them. Most cases
 * write a file into a temporary folder and compare the helper's result with expected text.
 */
#include "text/UFileUtils.h"

#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"
#include "text/UEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;
using quill::test::TTempDir;

namespace {

std::string NumberedLines(int From, int To, const std::string& Tail = "")
{
    std::string S;
    for (int I = From; I <= To; ++I)
        S += "line " + std::to_string(I) + Tail + "\n";
    return S;
}

} // namespace

TEST(FileUtils, SizeText)
{
    struct TCase {
        uint64_t Size;
        const char* Text;
    };
    // Sizes below 1024 are shown as whole bytes; larger sizes use three decimals, and GB values
    // are padded with leading spaces. 1073741823 bytes prints as "1024.000 MB": the unit is chosen
    // from the byte count before the value is rounded.
    const std::vector<TCase> Cases = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.000 KB"},
        {1536, "1.500 KB"},
        {1048575, "1023.999 KB"},
        {1048576, "1.000 MB"},
        {1073741823, "1024.000 MB"},
        {1073741824, "   1.000 GB"},
        {5368709120ULL, "   5.000 GB"}, // beyond 32 bits
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FileSizeToText(C.Size), C.Text) << C.Size;

    TTempDir Dir;
    EXPECT_EQ(GetFileSizeText(Dir.Write("f", std::string(2048, 'x'))), "2.000 KB");
    EXPECT_EQ(GetFileSize(Dir.File("f")), 2048u);
    // A missing file gives "0 Bytes" instead of an error.
    EXPECT_EQ(GetFileSizeText(Dir.File("missing")), "0 Bytes");
}

TEST(FileUtils, FileFacts)
{
    TTempDir Dir;
    const std::string Path = Dir.Write("f.txt", "x");
    EXPECT_TRUE(FileExists(Path));
    // FileExists is false for a folder.
    EXPECT_FALSE(FileExists(Dir.Path()));
    EXPECT_FALSE(FileExists(Dir.File("missing")));
    EXPECT_GT(GetFileModifiedTimeNs(Path), 0);
    EXPECT_EQ(GetFileModifiedTimeNs(Dir.File("missing")), 0);
    // A readable time is always 19 characters long; a missing file gives 0 and an empty text.
    EXPECT_EQ(GetFileModifiedTimeText(Path).size(), 19u);
    EXPECT_EQ(GetFileModifiedTimeText(Dir.File("missing")), "");

    struct TCase {
        const char* Path;
        const char* Name;
        const char* NoExt;
        const char* Ext;
    };
    // Only the last dot of the file name starts the extension, so a dot in a folder name is
    // ignored. A path ending in a slash has an empty name.
    const std::vector<TCase> Cases = {
        {"/data/set/people.nt", "people.nt", "people", ".nt"},
        {"people.tar.gz", "people.tar.gz", "people.tar", ".gz"},
        {"/data/v1.2/people", "people", "people", ""},
        {"relative/dir/", "", "", ""},
        {"noext", "noext", "noext", ""},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(ExtractFileName(C.Path), C.Name) << C.Path;
        EXPECT_EQ(ExtractFileNameNoExt(C.Path), C.NoExt) << C.Path;
        EXPECT_EQ(ExtractFileExt(C.Path), C.Ext) << C.Path;
    }
}

TEST(FileUtils, LoadAndSaveText)
{
    TTempDir Dir;
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Text;
    };
    // Without a mark, the text is kept if it is valid UTF-8 and is converted from Windows-1252
    // otherwise.
    const std::vector<TCase> Cases = {
        {"UTF-8 mark removed",
         "\xEF\xBB\xBF"
         "a\xC3\xA9\nb",
         "a\xC3\xA9\nb"},
        {"UTF-16 LE", "\xFF\xFE" + Utf8ToUtf16("x\xE2\x82\xAC", false), "x\xE2\x82\xAC"},
        {"UTF-16 BE", "\xFE\xFF" + Utf8ToUtf16("x\xE2\x82\xAC", true), "x\xE2\x82\xAC"},
        {"no mark, UTF-8", "\xC3\xBC", "\xC3\xBC"},
        {"no mark, Windows-1252", "\xFC\x80", "\xC3\xBC\xE2\x82\xAC"},
        {"empty", "", ""},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(LoadTextFile(Dir.Write("f.txt", C.Bytes)), C.Text) << C.Name;
    EXPECT_THROW(LoadTextFile(Dir.File("missing")), EInOutError);

    // No mark is written: the file holds exactly the given bytes.
    SaveTextFile(Dir.File("out.txt"), "caf\xC3\xA9\n");
    EXPECT_EQ(quill::test::ReadFileBytes(Dir.File("out.txt")), "caf\xC3\xA9\n");
    EXPECT_THROW(SaveTextFile(Dir.File("no/such/folder.txt"), "x"), EInOutError);
}

TEST(FileUtils, FirstAndLastLines)
{
    TTempDir Dir;
    const std::string Path = Dir.Write("f.txt", "a  \r\nb\t\r\n\r\nc\rd");
    // ReadFirstLines turns CR LF and lone CR into LF, strips trailing spaces and tabs, and ends
    // every line with LF.
    EXPECT_EQ(ReadFirstLines(Path, 2), "a\nb\n");
    EXPECT_EQ(ReadFirstLines(Path, 100), "a\nb\n\nc\nd\n");
    EXPECT_EQ(ReadLastLines(Path, 2), "c\nd\n");
    // The file has five lines, so both 0 and 5 return the file's raw bytes unchanged.
    EXPECT_EQ(ReadLastLines(Path, 0), "a  \r\nb\t\r\n\r\nc\rd"); // the text as it is
    EXPECT_EQ(ReadLastLines(Path, 5), "a  \r\nb\t\r\n\r\nc\rd");
    // A missing file gives an empty result here, while ReadFirstLines throws.
    EXPECT_EQ(ReadLastLines(Dir.File("missing"), 3), "");
    EXPECT_THROW(ReadFirstLines(Dir.File("missing"), 3), EInOutError);

    // The tail of a UTF-16 file is decoded as UTF-16, also when the last MiB starts mid-character.
    const std::string Text = std::string(1048577, 'x') + "\n" + NumberedLines(1, 3, " \xC3\xA9");
    EXPECT_EQ(ReadLastLines(Dir.Write("le.txt", "\xFF\xFE" + Utf8ToUtf16(Text, false)), 2),
              "line 2 \xC3\xA9\nline 3 \xC3\xA9\n");
    EXPECT_EQ(ReadLastLines(Dir.Write("be.txt", "\xFE\xFF" + Utf8ToUtf16(Text, true)), 1), "line 3 \xC3\xA9\n");
    // The last MiB of this file starts in the middle of the euro sign: its stray bytes are left out.
    const std::string Rest = std::string(1048566, 'x') + "\n" + NumberedLines(1, 1);
    // The file is 2 + 3 + 1048574 = 1048579 bytes, so its last 1048576 bytes start at offset 3, on
    // the second byte of the 3-byte character. The two stray bytes are dropped, which leaves
    // exactly Rest.
    const std::string CutPath = Dir.Write("u8.txt", "ab\xE2\x82\xAC" + Rest);
    EXPECT_EQ(ReadLastLines(CutPath, 1), "line 1\n");
    EXPECT_EQ(ReadLastLines(CutPath, 0), Rest);
}

TEST(FileUtils, FirstCharsCountsCharacters)
{
    TTempDir Dir;
    // The mark is skipped and characters are counted rather than bytes: the 2-byte and 3-byte
    // characters and "a" make three.
    EXPECT_EQ(ReadFirstChars(Dir.Write("f.txt", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC"
                                                "abc"),
                             3),
              "\xC3\xA9\xE2\x82\xAC"
              "a");
    // In UTF-16 a surrogate pair counts as one character.
    EXPECT_EQ(ReadFirstChars(Dir.Write("w.txt", "\xFF\xFE" + Utf8ToUtf16("\xF0\x9F\x98\x80xyz", false)), 2),
              "\xF0\x9F\x98\x80x");
    EXPECT_EQ(ReadFirstChars(Dir.Write("s.txt", "ab"), 10), "ab");
    EXPECT_EQ(ReadFirstChars(Dir.Write("s.txt", "ab"), 0), "");
    // Only the start of the file is read; a character cut off by that read is not half kept.
    std::string Euros;
    for (int I = 0; I < 10000; ++I)
        Euros += "\xE2\x82\xAC";
    EXPECT_EQ(ReadFirstChars(Dir.Write("e.txt", Euros), 5), Euros.substr(0, 15));
    // The leading 0xE9 byte is not valid UTF-8, so the start is read as Windows-1252.
    EXPECT_EQ(ReadFirstChars(Dir.Write("e.txt", "\xE9t\xE9" + Euros), 2), "\xC3\xA9t"); // Windows-1252
}

TEST(FileUtils, PreviewText)
{
    TTempDir Dir;
    // Few very long lines: the first 100,000 characters and a gap.
    std::string FewLong;
    for (int I = 0; I < 5; ++I)
        FewLong += std::string(29999, static_cast<char>('a' + I)) + "\n";
    const std::string FewPath = Dir.Write("few.txt", FewLong);
    // Five lines of 30000 bytes make 150000; the preview stops at 100000 characters and adds the
    // gap even with a line count of only 2.
    EXPECT_EQ(GetFilePreviewText(FewPath, 2), FewLong.substr(0, 100000) + "\n\n...\n\n\n");

    // Up to 100 lines: all of them, trailing blanks removed.
    const std::string Short = NumberedLines(1, 50, "  ");
    // With 50 lines, all of them are kept and the two trailing spaces are removed.
    EXPECT_EQ(GetFilePreviewText(Dir.Write("short.txt", Short), 50), NumberedLines(1, 50));

    // More: 80 head lines, a gap, 20 tail lines.
    const std::string LongPath = Dir.Write("long.txt", NumberedLines(1, 500));
    EXPECT_EQ(GetFilePreviewText(LongPath, 500), NumberedLines(1, 80) + "\n\n...\n\n\n" + NumberedLines(481, 500));
}
