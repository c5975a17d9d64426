// A file read in chunks has its next chunk parsed on a second thread while the current one is
// read: every triple comes once and in order, a read stopped part-way has handed out exactly the
// triples before the stop, and what the second thread skipped is counted once.
#include <gtest/gtest.h>

#include <string>

#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "tests/support/UTestSupport.h"
#include "text/UFileUtils.h"

namespace quill {
namespace {

// Just above the size read whole: triple n is "<s/n> <p> "n..." ." (padded); two lines in the
// later chunks cannot be read.
class ChunkPrefetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDir = new test::TTempDir();
        FName = FDir->File("chunks.nt");
        std::string Text;
        Text.reserve(22u << 20);
        const std::string Pad(80, 'y');
        int N = 0;
        for (int Line = 0; Text.size() <= (21u << 20); ++Line) {
            if (Line == 3500 || Line == 150000) {
                Text += "<http://example.org/broken> \"no predicate\" .\n";
                continue;
            }
            Text += "<http://example.org/s/" + std::to_string(N) + "> <http://example.org/p> \"" + Object(N) + "\" .\n";
            ++N;
        }
        FTriples = N;
        test::WriteFileBytes(FName, Text);
    }
    static void TearDownTestSuite()
    {
        delete FDir;
        FDir = nullptr;
    }
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override { TRdfFileStructCache::Clear(); }

    static std::string Object(int N) { return std::to_string(N) + std::string(80, 'y'); }

    static test::TTempDir* FDir;
    static std::string FName;
    static int FTriples;
};

test::TTempDir* ChunkPrefetchTest::FDir = nullptr;
std::string ChunkPrefetchTest::FName;
int ChunkPrefetchTest::FTriples = 0;

TEST_F(ChunkPrefetchTest, StoppedReadsHandOutExactlyTheTriplesBeforeTheStop)
{
    ASSERT_GT(GetFileSize(FName), 20971520u);
    // Stops inside the first chunk, on a chunk's last row, just after a chunk change, and deep
    // in: the reader goes while the next chunk may still be being parsed.
    for (const int Stop : {10, 1000, 1001, 2999, 4321, 60000}) {
        TRdfReader R;
        R.SetFileName(FName);
        R.Open();
        int N = 0;
        while (N < Stop && R.HasNext()) {
            ASSERT_EQ(R.FieldValue(2), Object(N)) << "stop " << Stop;
            ++N;
            R.Next();
        }
        EXPECT_EQ(N, Stop);
        // The row it stands on is the next one, not a repeat or a gap.
        EXPECT_EQ(R.FieldValue(2), Object(Stop));
        R.Close();
    }
}

TEST_F(ChunkPrefetchTest, AFullReadGivesEveryTripleOnceAndCountsTheSkippedLinesOnce)
{
    TRdfReader R;
    R.SetFileName(FName);
    for (int Pass = 0; Pass < 2; ++Pass) {
        R.Open();
        int N = 0;
        while (R.HasNext()) {
            if (R.FieldValue(2) != Object(N)) {
                ADD_FAILURE() << "pass " << Pass << ": row " << N << " is " << R.FieldValue(2);
                break;
            }
            ++N;
            R.Next();
        }
        EXPECT_EQ(N, FTriples) << "pass " << Pass;
        EXPECT_EQ(R.GetSkippedCount(), 2) << "pass " << Pass;
        EXPECT_NE(R.GetSkipSummary().find("the first at line 3501"), std::string::npos) << R.GetSkipSummary();
        R.Close();
    }
}

TEST_F(ChunkPrefetchTest, GoingBackStartsOverWhileTheNextChunkIsParsed)
{
    TRdfReader R;
    R.SetFileName(FName);
    R.Open();
    R.GotoIndex(2501);
    EXPECT_EQ(R.FieldValue(2), Object(2500));
    R.GotoIndex(1500);
    EXPECT_EQ(R.FieldValue(2), Object(1499));
    R.Next();
    EXPECT_EQ(R.FieldValue(2), Object(1500));
    R.GotoIndex(7000);
    EXPECT_EQ(R.FieldValue(2), Object(6999));
}

} // namespace
} // namespace quill
