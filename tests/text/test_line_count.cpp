/*
 * Tests line counting, both the counter and its cache. Counts are checked for each byte layout, at
 * odd UTF-16 offsets, across read chunks, and for the byte-count routine against std::count. The
 * cache is keyed by path and is checked on size, on modification time to the nanosecond, on letter
 * case and on files that appear later. The cache is static, so the fixture clears it around each
 * test.
 */
#include "text/UFileLineCountCache.h"
#include "text/UTxtFileLineCounter.h"

#include "tests/support/UTestSupport.h"
#include "text/UEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

using namespace quill;
using quill::test::TTempDir;

namespace {

std::string Le(const std::string& Text)
{
    return "\xFF\xFE" + Utf8ToUtf16(Text, false);
}
std::string Be(const std::string& Text)
{
    return "\xFE\xFF" + Utf8ToUtf16(Text, true);
}

void SetModifiedTime(const std::string& Path, time_t Seconds, long Nanoseconds)
{
    // Access and modification times are both set to the exact second and nanosecond. An ASSERT in
    // this void helper ends only the helper, not the calling test.
    timespec Times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

} // namespace

TEST(TxtFileLineCounter, CountsLinesPerEncoding)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        int64_t Count;
    };
    // A last line without a break counts, a final LF adds none, and NUL bytes after the last break
    // add no line. In UTF-16 only a whole, aligned line-feed unit counts, which the two odd-offset
    // cases check.
    const std::vector<TCase> Cases = {
        {"empty", "", 0},
        {"one line without break", "abc", 1},
        {"final LF", "a\nb\n", 2},
        {"no final LF", "a\nb", 2},
        {"only LF", "\n", 1},
        {"CR LF", "a\r\nb\r\n", 2},
        {"trailing NUL after LF", std::string("a\nb\n\0", 5), 2},
        {"single NUL", std::string("\0", 1), 0},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "a\nb",
         2},
        {"UTF-16 LE", Le("a\nb\nc"), 3},
        {"UTF-16 LE final LF", Le("a\nb\n"), 2},
        {"UTF-16 BE", Be("a\nb\nc"), 3},
        {"UTF-16 BE final LF", Be("a\nb\n"), 2},
        {"UTF-16 LE without mark", Utf8ToUtf16("ab\ncd\n", false), 2},
        {"UTF-16 BE without mark", Utf8ToUtf16("ab\ncd", true), 2},
        // U+0A05 U+4E00 holds the bytes 0A 00 at an odd offset: no line feed.
        {"UTF-16 LE 0A 00 at odd offset", Le("\xE0\xA8\x85\xE4\xB8\x80"), 1},
        {"UTF-16 BE 00 0A at odd offset", Be("\xE4\xB8\x80\xE0\xA8\x85\xE4\xB8\x80"), 1},
    };
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(TTxtFileLineCounter::CountLines(Dir.Write("f.txt", C.Bytes)), C.Count);
    }
    EXPECT_EQ(TTxtFileLineCounter::CountLines(Dir.File("missing.txt")), 0);
}

// The vector count flushes its byte counters: runs of line feeds far longer than 255, odd
// lengths and unaligned starts must all add up.
TEST(TxtFileLineCounter, CountByteMatchesPlainCount)
{
    // A fixed seed keeps the data the same on every run; about a third of the bytes are line
    // feeds.
    std::mt19937 Random(7);
    std::string Data(100000, 'x');
    for (char& C : Data)
        C = Random() % 3 == 0 ? '\n' : static_cast<char>(Random());
    // A run of 10000 line feeds checks that counts above 255 are carried over correctly.
    std::fill(Data.begin() + 20000, Data.begin() + 30000, '\n');
    // Offset 15 plus the largest size, 99000, stays inside the 100000-byte buffer.
    for (std::size_t Offset : {0u, 1u, 7u, 15u}) {
        for (std::size_t Size : {0u, 1u, 63u, 64u, 65u, 4031u, 16128u, 16129u, 99000u}) {
            const char* P = Data.data() + Offset;
            EXPECT_EQ(CountByte(P, Size, '\n'), static_cast<uint64_t>(std::count(P, P + Size, '\n')))
                << "offset " << Offset << " size " << Size;
        }
    }
}

// Files beyond one read chunk, in all three byte layouts.
TEST(TxtFileLineCounter, CountsAcrossReadChunks)
{
    TTempDir Dir;
    std::string Text;
    int64_t Lines = 0;
    while (Text.size() < 1500000) {
        // Lines hold 0 to 96 'a' characters, and every fifth line adds a 2-byte character. The
        // text passes 1.5 million bytes, and in UTF-16 it is about twice that.
        Text += std::string(static_cast<std::size_t>(Lines % 97), 'a') + (Lines % 5 == 0 ? "\xC3\xA9\n" : "\n");
        ++Lines;
    }
    Text += "tail";
    // Lines counts the lines that end in LF; the closing "tail" has no break and adds one more.
    EXPECT_EQ(TTxtFileLineCounter::CountLines(Dir.Write("u8.txt", Text)), Lines + 1);
    EXPECT_EQ(TTxtFileLineCounter::CountLines(Dir.Write("le.txt", Le(Text))), Lines + 1);
    EXPECT_EQ(TTxtFileLineCounter::CountLines(Dir.Write("be.txt", Be(Text))), Lines + 1);
}

class FileLineCountCache : public ::testing::Test {
protected:
    // Clearing before and after each test stops counts remembered by one test from showing up in
    // the next.
    void SetUp() override { TFileLineCountCache::Clear(); }
    void TearDown() override { TFileLineCountCache::Clear(); }
    TTempDir Dir;
};

TEST_F(FileLineCountCache, UnchangedFileIsNotCountedAgain)
{
    const std::string Path = Dir.Write("data.nt", "a\nb\n");
    SetModifiedTime(Path, 1700000000, 123456789);
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Path), 2);
    // Same size and same time to the nanosecond: the remembered count stands.
    quill::test::WriteFileBytes(Path, "abcd");
    SetModifiedTime(Path, 1700000000, 123456789);
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Path), 2);
}

TEST_F(FileLineCountCache, ChangedFileIsCountedAgain)
{
    struct TCase {
        const char* Name;
        std::string NewBytes;
        long NewNanoseconds;
        int64_t Count;
    };
    const std::vector<TCase> Cases = {
        {"same second, other size", "a\nb\nc\n", 0, 3},
        {"same size, a fraction of a second later", "a\n\n\n", 500000000, 3},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Every case reuses the same path, so the cache is cleared first so the count comes from
        // that case's file.
        TFileLineCountCache::Clear();
        const std::string Path = Dir.Write("data.nt", "a\nb\n");
        SetModifiedTime(Path, 1700000000, 0);
        ASSERT_EQ(TFileLineCountCache::GetLineCount(Path), 2);
        quill::test::WriteFileBytes(Path, C.NewBytes);
        SetModifiedTime(Path, 1700000000, C.NewNanoseconds);
        EXPECT_EQ(TFileLineCountCache::GetLineCount(Path), C.Count);
    }
}

TEST_F(FileLineCountCache, PathsDifferingInCaseAreDifferentFiles)
{
    const std::string Upper = Dir.Write("Data.nt", "1\n2\n3\n");
    const std::string Lower = Dir.Write("data.nt", "1\n2\n3\n4\n5\n");
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Upper), 3);
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Lower), 5);
    // The third call shows that counting the lower-case path did not replace the entry for the
    // upper-case one.
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Upper), 3);
}

TEST_F(FileLineCountCache, MissingFileCountsZeroUntilItAppears)
{
    const std::string Path = Dir.File("later.nt");
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Path), 0);
    quill::test::WriteFileBytes(Path, "x\ny\n");
    // A missing file's 0 is not kept once the file exists.
    EXPECT_EQ(TFileLineCountCache::GetLineCount(Path), 2);
}
