// The RDF reader as the record loop drives it: small files, the file checks, and a file above
// the 20 MiB chunk threshold read completely in both data modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/UQuillError.h"
#include "rdf/URdfFileStruct.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "tests/rdf/test_reader_loop.h"
#include "tests/support/UTestSupport.h"
#include "text/UFileUtils.h"

namespace quill {
namespace {

using TStrings = std::vector<std::string>;

using test::ReadLikeTheLoop;

std::string SmallFile(int Records)
{
    std::string Text = "# people\n";
    for (int i = 1; i <= Records; ++i)
        Text += "<http://e/s" + std::to_string(i) + "> <http://e/v#name> \"n" + std::to_string(i) + "\" .\n";
    return Text;
}

// The file-structure cache is shared by all readers, so it is emptied before and after each test.
// Otherwise parse counts and cached structures would carry over from one test to the next.
class RdfReaderTest : public ::testing::Test {
protected:
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override { TRdfFileStructCache::Clear(); }
    test::TTempDir Dir;
};

TEST_F(RdfReaderTest, ReadsSmallFileTwiceAlikeAndParsesItOnce)
{
    TRdfReader R;
    R.SetFileName(Dir.Write("ten.nt", SmallFile(10)));
    // ReadLikeTheLoop opens, seeks record 1, reads every row and closes. The second call below
    // therefore reopens the same reader.
    const auto First = ReadLikeTheLoop(R);
    ASSERT_EQ(First.size(), 10u);
    EXPECT_EQ(First[0], (TStrings{"http://e/s1", "name", "n1"}));
    EXPECT_EQ(First[9], (TStrings{"http://e/s10", "name", "n10"}));
    EXPECT_FALSE(R.IsRecordCountUnknown());
    EXPECT_EQ(R.GetRecordCount(), 10);
    EXPECT_TRUE(R.HasFieldNameRow());
    EXPECT_EQ(ReadLikeTheLoop(R), First);
    // One parse across two full reads shows that the second Open reused the cached structure.
    EXPECT_EQ(R.FileStruct()->ParseCount(), 1);
}

TEST_F(RdfReaderTest, GotoIndexBeyondTheCountRaises)
{
    TRdfReader R;
    R.SetFileName(Dir.Write("ten.nt", SmallFile(10)));
    R.Open();
    // Positions are 1-based: index 10 is the last of ten records, so column 2 holds "n10".
    R.GotoIndex(10);
    EXPECT_EQ(R.FieldValue(2), "n10");
    R.GotoIndex(3); // back again
    EXPECT_EQ(R.FieldValue(2), "n3");
    try {
        // One past the count raises, and the message names both the index and the total.
        R.GotoIndex(11);
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Index out range. Index: 11, Total: 10");
    }
}

TEST_F(RdfReaderTest, FileChecksAndBadFileName)
{
    TRdfReader R;
    const std::string Missing = Dir.File("missing.nt");
    try {
        // SetFileName checks the file at once. A missing file and an empty one raise different
        // messages, each ending with the path.
        R.SetFileName(Missing);
        ADD_FAILURE();
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()), "Can not find file: " + Missing);
    }
    const std::string Empty = Dir.Write("empty.nt", "");
    try {
        R.SetFileName(Empty);
        ADD_FAILURE();
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()), "The file is empty: " + Empty);
    }

    struct TCase {
        const char* Source;
        const char* Bad;
    };
    // The bad-file name sits in the same folder as the source, formed as stem plus "_bad". It
    // takes .csv for lower-case .txt and .xlsx sources and .txt otherwise. "data.TXT" keeps .txt,
    // so the extension check is case-sensitive.
    const TCase Cases[] = {
        {"data.nt", "data_bad.txt"},   {"data.ttl", "data_bad.txt"}, {"data.txt", "data_bad.csv"},
        {"data.xlsx", "data_bad.csv"}, {"data.TXT", "data_bad.txt"}, {"noext", "noext_bad.txt"},
    };
    for (const auto& C : Cases) {
        TRdfReader Each;
        // Each case needs a fresh reader and a non-empty file, since SetFileName refuses empty
        // files.
        Each.SetFileName(Dir.Write(C.Source, "x"));
        std::string Bad;
        Each.GetBadFileName(Bad);
        EXPECT_EQ(Bad, Dir.File(C.Bad)) << C.Source;
    }
}

TEST_F(RdfReaderTest, OffersTheFileNameColumn)
{
    TRdfReader R;
    R.SetFileName(Dir.Write("people.nq", "<http://e/s> <http://e/p> \"v\" <http://e/g> .\n"));
    R.SetAddFileNameColumn(true);
    R.Open();
    // An N-Quads file gives subject, predicate, object and graph_name. The requested file name
    // column is appended as index 4.
    ASSERT_EQ(R.GetFieldCount(), 5);
    EXPECT_EQ(R.FieldName(3), "graph_name");
    EXPECT_EQ(R.FieldName(4), "FileName");
    R.GotoIndex(1);
    EXPECT_EQ(R.FieldValue(4), "people.nq");
    // SetFileNameNoExt changes the value on the current record without reopening, dropping ".nq".
    R.SetFileNameNoExt(true);
    EXPECT_EQ(R.FieldValue(4), "people");
    // An index one past the field count raises rather than returning an empty value.
    EXPECT_THROW(R.FieldValue(5), EQuillError);
    std::string Desc;
    R.GetDesc(Desc);
    EXPECT_EQ(Desc, "From File: " + R.FileName());
}

TEST_F(RdfReaderTest, ValueRefsAreTheRecordsValuesAndLeaveTheRestToTheCheckedWay)
{
    TRdfReader R;
    R.SetFileName(Dir.Write("people.nq", "<http://e/s> <http://e/p> \"v\" <http://e/g> .\n"
                                         "<http://e/t> <http://e/p> \"\" <http://e/g> .\n"));
    R.SetAddFileNameColumn(true);
    R.Open();
    R.GotoIndex(1);
    std::vector<std::string> Subjects;
    for (int Record = 1; Record <= 2; ++Record) {
        // FilteredValueRef points at the stored value of each parsed column and matches
        // FieldValue. The second record's empty literal still gets a non-null pointer, since an
        // empty value is present, not absent.
        ASSERT_NE(R.FilteredValueRef(0), nullptr);
        Subjects.push_back(*R.FilteredValueRef(0));
        for (int32_t I = 0; I < 4; ++I) {
            const std::string* Ref = R.FilteredValueRef(I);
            ASSERT_NE(Ref, nullptr) << "record " << Record << ", column " << I;
            EXPECT_EQ(*Ref, R.FieldValue(I)) << "record " << Record << ", column " << I;
        }
        // The file name column is made on request, and a bad index must still raise.
        EXPECT_EQ(R.FilteredValueRef(4), nullptr);
        EXPECT_EQ(R.FilteredValueRef(5), nullptr);
        EXPECT_EQ(R.FilteredValueRef(-1), nullptr);
        R.Next();
    }
    // Different subjects show that the pointer follows Next to the new record.
    EXPECT_NE(Subjects[0], Subjects[1]);
}

TEST_F(RdfReaderTest, RelationalReaderUsesDisplayColumns)
{
    TRdfReader R;
    R.SetFileName(Dir.Write("p.nt", "<http://e/a> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e/P> .\n"
                                    "<http://e/a> <http://e/name> \"Ann\" .\n"
                                    "<http://e/b> <http://e/name> \"Bob\" .\n"
                                    "<http://e/a> <http://e/name> \"Anna\" .\n"));
    R.SetDataMode(TRdfDataMode::Relational);
    // Relational mode gives one row per subject, in order of first appearance. Column 1 holds the
    // rdf:type object, and each other predicate becomes a column named by its local name. Repeated
    // values are joined with commas in file order ("Ann,Anna"), and a subject without a type gets
    // "".
    EXPECT_EQ(ReadLikeTheLoop(R),
              (std::vector<TStrings>{{"http://e/a", "http://e/P", "Ann,Anna"}, {"http://e/b", "", "Bob"}}));
    EXPECT_EQ(R.FieldName(0), "subject");
    EXPECT_EQ(R.FieldName(2), "name");

    // A class type keeps only subjects of that class, and the record count follows: here only a.
    R.SetClassType("http://e/P");
    EXPECT_EQ(ReadLikeTheLoop(R), (std::vector<TStrings>{{"http://e/a", "http://e/P", "Ann,Anna"}}));
    EXPECT_EQ(R.GetRecordCount(), 1);
}

TEST_F(RdfReaderTest, RelationalSampleGroupsItsRowsOnlyAndALaterSeekReadsOn)
{
    std::string Text;
    for (int i = 1; i <= 15; ++i)
        Text += "<http://e/s" + std::to_string(i) + "> <http://e/n> \"" + std::to_string(i) + "\" .\n";
    // A second value of an early subject, written last: the sample must still join it.
    Text += "<http://e/s2> <http://e/n> \"2b\" .\n";
    TRdfReader R;
    R.SetFileName(Dir.Write("s.nt", Text));
    R.SetDataMode(TRdfDataMode::Relational);
    // The sample keeps the first three subjects, yet s2's value from the last line is still
    // joined, giving "2,2b". The count reports all 15 subjects of the file, not the 3 sampled
    // rows.
    R.OpenSample(3);
    std::vector<TStrings> Rows;
    while (R.HasNext()) {
        Rows.push_back({R.FieldValue(0), R.FieldValue(1)});
        R.Next();
    }
    EXPECT_EQ(Rows, (std::vector<TStrings>{{"http://e/s1", "1"}, {"http://e/s2", "2,2b"}, {"http://e/s3", "3"}}));
    EXPECT_EQ(R.GetRecordCount(), 15);
    // Positioning after a sample reads the whole pivot, not the sample's three rows.
    R.GotoIndex(12);
    EXPECT_EQ(R.FieldValue(0), "http://e/s12");
    EXPECT_EQ(ReadLikeTheLoop(R).size(), 15u);
}

// Every row a reader hands out from its current one on, one Next per call of Step.
struct TStepper {
    // Held by reference, so the reader must outlive the stepper and stay open between steps.
    TRdfReader& R;
    std::vector<TStrings> Rows;
    bool Step()
    {
        if (!R.HasNext())
            return false;
        TStrings Row;
        // Reads all GetFieldCount columns, so relational rows vary in width with the predicates
        // found.
        for (int32_t i = 0; i < R.GetFieldCount(); ++i)
            Row.push_back(R.FieldValue(i));
        Rows.push_back(Row);
        R.Next();
        return true;
    }
};

// Readers of one cached file each own their position, mode and class: reading them in turns
// gives each every row, as reading each alone does.
TEST_F(RdfReaderTest, TwoReadersOfOneFileInTurnsInTwoModes)
{
    const std::string Name = Dir.Write(
        "two.nt", "<http://e/a> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e/P> .\n"
                  "<http://e/a> <http://e/name> \"Ann\" .\n"
                  "<http://e/b> <http://e/name> \"Bob\" .\n"
                  "<http://e/c> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e/P> .\n");
    TRdfReader Alone, Spo, Rel;
    for (TRdfReader* R : {&Alone, &Spo, &Rel})
        R->SetFileName(Name);
    Rel.SetDataMode(TRdfDataMode::Relational);
    Rel.SetClassType("http://e/P");
    // The same reader is read once in each mode to give the reference rows for the interleaved
    // readers below.
    const auto SpoAlone = ReadLikeTheLoop(Alone);
    Alone.SetDataMode(TRdfDataMode::Relational);
    Alone.SetClassType("http://e/P");
    const auto RelAlone = ReadLikeTheLoop(Alone);
    ASSERT_EQ(SpoAlone.size(), 4u);
    ASSERT_EQ(RelAlone.size(), 2u);

    Spo.Open();
    Rel.Open();
    TStepper A{Spo, {}}, B{Rel, {}};
    // Each Step result is taken on its own before they are combined. Writing A.Step() || B.Step()
    // would short-circuit and leave B unstepped while A still had rows.
    for (bool More = true; More;) {
        const bool AMore = A.Step();
        More = B.Step() || AMore;
    }
    EXPECT_EQ(A.Rows, SpoAlone);
    EXPECT_EQ(B.Rows, RelAlone);
    // Both readers share one cached structure, parsed once, while each keeps its own position,
    // mode and class.
    EXPECT_EQ(Spo.FileStruct(), Rel.FileStruct());
    EXPECT_EQ(Spo.FileStruct()->ParseCount(), 1);
    // Positioning one does not move the other.
    Spo.GotoIndex(3);
    Rel.GotoIndex(1);
    EXPECT_EQ(Spo.FieldValue(0), "http://e/b");
    EXPECT_EQ(Rel.FieldValue(0), "http://e/a");
}

// A file just above the threshold: subject i has the three triples p0, p1, p2 with the objects
// "<3i>", "<3i+1>", "<3i+2>" (padded), so chunks of 1,000 lines split subjects.
class LargeFileTest : public ::testing::Test {
protected:
    // Built once for the whole suite, because the file is over 21 MiB. For triple N (0-based) the
    // subject is s/(N/3), the predicate p(N%3), and the literal N followed by 60 x. For example,
    // N=7 gives s/2, p1 and "7xxx…".
    static void SetUpTestSuite()
    {
        FDir = new test::TTempDir();
        FName = FDir->File("large.nt");
        std::string Text;
        Text.reserve(22 * 1024 * 1024);
        const std::string Pad(60, 'x');
        int N = 0;
        while (Text.size() <= 21 * 1024 * 1024) {
            const int S = N / 3;
            Text += "<http://example.org/s/" + std::to_string(S) + "> <http://example.org/v/p" + std::to_string(N % 3) +
                    "> \"" + std::to_string(N) + Pad + "\" .\n";
            ++N;
        }
        // Lines are added until N is a multiple of 3, so the last subject has all three
        // predicates. Relational mode then yields exactly FTriples/3 rows of four columns each.
        while (N % 3 != 0) { // whole subjects only
            Text += "<http://example.org/s/" + std::to_string(N / 3) + "> <http://example.org/v/p" +
                    std::to_string(N % 3) + "> \"" + std::to_string(N) + Pad + "\" .\n";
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

    // The literal value of triple N, counted from 0 in file order.
    static std::string Object(int N) { return std::to_string(N) + std::string(60, 'x'); }

    static test::TTempDir* FDir;
    static std::string FName;
    static int FTriples;
};

test::TTempDir* LargeFileTest::FDir = nullptr;
std::string LargeFileTest::FName;
int LargeFileTest::FTriples = 0;

TEST_F(LargeFileTest, SPOReadsEveryTripleOnceAndStartsOverOnASecondRead)
{
    // 20971520 is 20 MiB, so the file is above the chunk threshold.
    ASSERT_GT(GetFileSize(FName), 20971520u);
    TRdfReader R;
    R.SetFileName(FName);
    for (int Pass = 0; Pass < 2; ++Pass) {
        // Each pass reopens, so the second pass must start again at triple 0. Close ends each pass
        // before the next Open.
        R.Open();
        // When chunked, the count is flagged unknown, yet GetRecordCount still reports the line
        // count.
        EXPECT_TRUE(R.IsRecordCountUnknown());
        EXPECT_EQ(R.GetRecordCount(), FTriples); // the line count
        int N = 0;
        bool InOrder = true;
        while (R.HasNext()) {
            // InOrder stops checking after the first mismatch, so one fault gives one failure
            // rather than one for every remaining triple.
            if (InOrder && (R.FieldValue(2) != Object(N) || R.FieldValue(1) != "p" + std::to_string(N % 3))) {
                ADD_FAILURE() << "pass " << Pass << ": triple " << N << " is " << R.FieldValue(2);
                InOrder = false;
            }
            ++N;
            R.Next();
        }
        EXPECT_EQ(N, FTriples) << "pass " << Pass;
        R.Close();
    }
}

// Two readers of the chunked file in turns, one in each mode: the S-P-O one keeps its own
// chunks while the relational one has the whole file loaded under it.
TEST_F(LargeFileTest, TwoReadersInTurnsReadEveryRow)
{
    TRdfReader First, Second, Rel;
    for (TRdfReader* R : {&First, &Second, &Rel})
        R->SetFileName(FName);
    Rel.SetDataMode(TRdfDataMode::Relational);
    First.Open();
    Second.Open();
    EXPECT_TRUE(First.IsRecordCountUnknown());
    TStepper A{First, {}}, B{Second, {}}, C{Rel, {}};
    // The second S-P-O reader starts 1,500 rows behind, in another chunk.
    for (int i = 0; i < 1500; ++i)
        A.Step();
    Rel.Open();
    for (bool More = true; More;) {
        const bool AMore = A.Step();
        const bool BMore = B.Step();
        // All three results are taken before combining, for the same short-circuit reason as in
        // the two-reader test.
        More = C.Step() || AMore || BMore;
    }
    for (TStepper* S : {&A, &B}) {
        ASSERT_EQ(S->Rows.size(), static_cast<std::size_t>(FTriples));
        for (int N = 0; N < FTriples; ++N) {
            if (S->Rows[static_cast<std::size_t>(N)][2] != Object(N)) {
                ADD_FAILURE() << "triple " << N << " is " << S->Rows[static_cast<std::size_t>(N)][2];
                break;
            }
        }
    }
    ASSERT_EQ(C.Rows.size(), static_cast<std::size_t>(FTriples / 3));
    // Column 3 of a relational row is the p2 object. The last row's must be the file's final
    // literal.
    EXPECT_EQ(C.Rows.back()[3], Object(FTriples - 1));
}

TEST_F(LargeFileTest, SPOPositionsAcrossChunks)
{
    TRdfReader R;
    R.SetFileName(FName);
    R.Open();
    // GotoIndex is 1-based, so 2501 lands on triple 2500 (0-based), which lies in the third chunk
    // of 1,000 lines.
    R.GotoIndex(2501);
    EXPECT_EQ(R.FieldValue(2), Object(2500));
    R.Next();
    EXPECT_EQ(R.FieldValue(2), Object(2501));
    // Seeking to 2 reads triple 1 from the first chunk, going back across chunks.
    R.GotoIndex(2); // back into the first chunk
    EXPECT_EQ(R.FieldValue(2), Object(1));
}

TEST_F(LargeFileTest, RelationalReadsTheWholeFile)
{
    TRdfReader R;
    R.SetFileName(FName);
    R.SetDataMode(TRdfDataMode::Relational);
    const auto Rows = ReadLikeTheLoop(R);
    // Relational mode loads the whole file, so the count is final: one row per subject.
    EXPECT_FALSE(R.IsRecordCountUnknown());
    EXPECT_EQ(R.GetRecordCount(), FTriples / 3);
    ASSERT_EQ(Rows.size(), static_cast<std::size_t>(FTriples / 3));
    for (std::size_t S = 0; S < Rows.size(); ++S) {
        const int N = static_cast<int>(S) * 3;
        // Row S holds the subject and the literals of triples 3S, 3S+1 and 3S+2. For example, S=2
        // gives objects 6, 7 and 8.
        const TStrings Expected{"http://example.org/s/" + std::to_string(S), Object(N), Object(N + 1), Object(N + 2)};
        if (Rows[S] != Expected) {
            ADD_FAILURE() << "subject " << S << " differs";
            break;
        }
    }
    // S-P-O on the same cached structure still hands out every triple.
    TRdfReader Spo;
    Spo.SetFileName(FName);
    EXPECT_EQ(ReadLikeTheLoop(Spo).size(), static_cast<std::size_t>(FTriples));
}

} // namespace
} // namespace quill
