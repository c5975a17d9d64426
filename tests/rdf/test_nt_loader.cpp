// The N-Triples and N-Quads loaders: from small files to t_spo rows, chunking, skipped lines.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/UTestSupport.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "rdf/ULineRdfLoader.h"
#include "rdf/UNqLoader.h"
#include "rdf/UNtLoader.h"
#include "rdf/UTripleTable.h"

namespace quill {
namespace {

using test::TTempDir;
using TRows = std::vector<std::vector<std::string>>;

// Picks the loader by extension alone: a name ending in ".nq" gets the N-Quads loader, anything
// else the N-Triples one.
std::unique_ptr<TLineRdfLoader> MakeLoader(const std::string& FileName)
{
    if (FileName.ends_with(".nq"))
        return std::make_unique<TNqLoader>(FileName);
    return std::make_unique<TNtLoader>(FileName);
}

// What one whole-file load produced: the table rows, the class IRIs collected and how many lines
// were skipped.
struct TLoaded {
    TRows Rows;
    std::vector<std::string> Classes;
    int64_t Skipped = 0;
};

// Wires a fresh table, prefix list and class list into the loader and loads in whole-file mode, so
// Load must consume the file and HasNext must be false afterwards. The temporary directory lives
// until the rows and skip count have been read.
TLoaded LoadWhole(const std::string& FileName, const std::string& Content)
{
    TTempDir Dir;
    TTripleTable Table;
    TNameValueList Prefixes;
    TLoaded Result;
    auto Loader = MakeLoader(Dir.Write(FileName, Content));
    Loader->SetPrefixes(&Prefixes);
    Loader->SetClasses(&Result.Classes);
    Loader->SetTable(&Table);
    Loader->SetLoadAll(true);
    Loader->Load();
    EXPECT_FALSE(Loader->HasNext());
    Result.Rows = Table.Rows();
    Result.Skipped = Loader->Skipped().Count();
    return Result;
}

// Classes and Skipped default to empty and zero, so most cases leave them out.
struct TCase {
    const char* Name;
    const char* FileName;
    std::string Content;
    TRows Rows;
    std::vector<std::string> Classes = {};
    int64_t Skipped = 0;
};

void PrintTo(const TCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class LoaderRows : public ::testing::TestWithParam<TCase> {};

TEST_P(LoaderRows, StoresTheExpectedRows)
{
    const TCase& C = GetParam();
    TLoaded L = LoadWhole(C.FileName, C.Content);
    EXPECT_EQ(L.Rows, C.Rows);
    EXPECT_EQ(L.Classes, C.Classes);
    EXPECT_EQ(L.Skipped, C.Skipped);
}

// The rdf:type predicate with its angle brackets, as written in a file. The N-Quads case strips
// the brackets to get the stored predicate.
const std::string RdfType = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>";
const std::string XsdInt = "http://www.w3.org/2001/XMLSchema#integer";
// A 314-character IRI, used to show that long terms are stored whole.
const std::string LongIri = "http://ex.org/" + std::string(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderRows,
    ::testing::Values(
        TCase{"NtLocalNames",
              "a.nt",
              "<http://ex.org/s> <http://ex.org/ns#name> <http://ex.org/o> .\n"
              "<http://ex.org/s> <urn:x:p> \"v\" .\n",
              {{"http://ex.org/s", "name", "http://ex.org/o", "", ""}, {"http://ex.org/s", "urn_x:p", "v", "", ""}}},
        TCase{"NtLanguageAndDatatype",
              "a.nt",
              "<http://ex/s> <http://ex/label> \"chat\"@fr .\n"
              "<http://ex/s> <http://ex/age> \"5\"^^<" +
                  XsdInt +
                  "> .\n"
                  "<http://ex/s> <http://ex/note> \"write to joe@example.org\" .\n",
              {{"http://ex/s", "label_fr", "chat", "", "fr"},
               {"http://ex/s", "age", "5", "", XsdInt},
               {"http://ex/s", "note", "write to joe@example.org", "", ""}}},
        TCase{"NtLiteralsStoredWholeAndDecoded",
              "a.nt",
              "<http://ex/s> <http://ex/p> \"a\\\"b\\\\c\\nd\\u00E9\" .\n"
              "<http://ex/s> <http://ex/p> \"<b>bold</b>\" .\n"
              "<http://ex/s> <http://ex/p> \"x . y # z\tw ^^ v\" .\n",
              {{"http://ex/s", "p", "a\"b\\c\nd\xC3\xA9", "", ""},
               {"http://ex/s", "p", "<b>bold</b>", "", ""},
               {"http://ex/s", "p", "x . y # z\tw ^^ v", "", ""}}},
        TCase{"NtCommentsAndBlankLines",
              "a.nt",
              "# header\n\n   \t\n<http://ex/s> <http://ex/p> <http://ex/o> . # trailing note\n  # indented\n",
              {{"http://ex/s", "p", "http://ex/o", "", ""}}},
        TCase{"NtBlankNodeKeepsInnerPredicate",
              "a.nt",
              "<http://ex/s> <http://ex/address> _:b .\n_:b <http://ex/city> \"Oslo\" .\n"
              "_:b <http://ex/label> \"home\"@en .\n",
              {{"http://ex/s", "address_city", "Oslo", "", ""}, {"http://ex/s", "address_label_en", "home", "", "en"}}},
        TCase{"NtNestedBlankNodes",
              "a.nt",
              "<http://ex/s> <http://ex/p> _:b1 .\n_:b1 <http://ex/q> _:b2 .\n_:b2 <http://ex/r> \"deep\" .\n",
              {{"http://ex/s", "p_q_r", "deep", "", ""}}},
        // A blank node introduced by two subjects belongs to both.
        TCase{"NtSharedBlankNode",
              "a.nt",
              "<http://ex/s1> <http://ex/p> _:b .\n<http://ex/s2> <http://ex/q> _:b .\n_:b <http://ex/r> \"x\" .\n",
              {{"http://ex/s1", "p_r", "x", "", ""}, {"http://ex/s2", "q_r", "x", "", ""}}},
        TCase{"NtUnintroducedBlankNodesStayAsTheyAre",
              "a.nt",
              "_:z <http://ex/p> \"v\" .\n_:z <http://ex/p> _:y .\n",
              {{"_:z", "p", "v", "", ""}, {"_:z", "p", "_:y", "", ""}}},
        TCase{
            "NtMalformedLineSkipped",
            "a.nt",
            "<http://ex/s> <http://ex/p> \"1\" .\n<http://ex/s> <http://ex/p> .\n<http://ex/s> <http://ex/p> \"2\" .\n",
            {{"http://ex/s", "p", "1", "", ""}, {"http://ex/s", "p", "2", "", ""}},
            {},
            1},
        TCase{"NtLongIrisWholeAndDuplicatesKept",
              "a.nt",
              "<" + LongIri + "> <" + LongIri + "/p> <" + LongIri +
                  "> .\n"
                  "<" +
                  LongIri + "> <" + LongIri + "/p> <" + LongIri + "> .\n",
              {{LongIri, "p", LongIri, "", ""}, {LongIri, "p", LongIri, "", ""}}},
        TCase{"NtClassesOnceAndOnlyFromResources",
              "a.nt",
              "<http://ex/a> " + RdfType + " <http://ex/C> .\n<http://ex/b> " + RdfType +
                  " <http://ex/C> .\n"
                  "<http://ex/c> " +
                  RdfType + " \"D\"^^<" + XsdInt + "> .\n<http://ex/d> " + RdfType + " <http://ex/E> .\n",
              {{"http://ex/a", "type", "http://ex/C", "", ""},
               {"http://ex/b", "type", "http://ex/C", "", ""},
               {"http://ex/c", "type", "D", "", XsdInt},
               {"http://ex/d", "type", "http://ex/E", "", ""}},
              {"http://ex/C", "http://ex/E"}},
        TCase{"NqGraphsAndFullPredicates",
              "a.nq",
              "<http://ex/s> <http://ex/p> <http://ex/o> <http://ex/g> .\n"
              "<http://ex/s> <http://ex/p> <http://ex/o> .\n"
              "<http://ex/s> <http://ex/label> \"v\"@en <http://ex/g> .\n"
              "<http://ex/s> <http://ex/p> \"a <b> c\" <http://ex/g> .\n",
              {{"http://ex/s", "http://ex/p", "http://ex/o", "http://ex/g", ""},
               {"http://ex/s", "http://ex/p", "http://ex/o", "", ""},
               {"http://ex/s", "http://ex/label", "v", "http://ex/g", "en"},
               {"http://ex/s", "http://ex/p", "a <b> c", "http://ex/g", ""}}},
        TCase{"NqBlankNodesAsLabelsAndClasses",
              "a.nq",
              "<http://ex/s> <http://ex/p> _:b _:g .\n_:b <http://ex/q> \"5\"^^<" + XsdInt +
                  "> .\n"
                  "_:b " +
                  RdfType +
                  " <http://ex/C> _:g .\n"
                  "<http://ex/s> <http://ex/p> <http://ex/o> <http://ex/g> <http://ex/h> .\n",
              {{"http://ex/s", "http://ex/p", "_:b", "_:g", ""},
               {"_:b", "http://ex/q", "5", "", XsdInt},
               {"_:b", RdfType.substr(1, RdfType.size() - 2), "http://ex/C", "_:g", ""}},
              {"http://ex/C"},
              1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A file of Lines data lines, each with a distinct subject, a comment line every 10 lines, and
// a blank node introduced on the last line of the first chunk and described on the first line
// of the second.
constexpr int LinesPerChunk = TLineRdfLoader::ChunkSize;

// Line LinesPerChunk introduces _:b for subject s<LinesPerChunk>, and the next line describes it,
// so the two fold into one row for that subject. Every tenth data line is preceded by a comment
// line, which counts as a record but not as one of a chunk's data lines.
std::string ChunkedFile(int Lines)
{
    const std::string Intro = std::to_string(LinesPerChunk);
    std::string Text;
    for (int i = 1; i <= Lines; ++i) {
        if (i % 10 == 0)
            Text += "# comment " + std::to_string(i) + "\n";
        if (i == LinesPerChunk)
            Text += "<http://ex/s" + Intro + "> <http://ex/p> _:b .\n";
        else if (i == LinesPerChunk + 1)
            Text += "_:b <http://ex/q> \"folded\" .\n";
        else
            Text += "<http://ex/s" + std::to_string(i) + "> <http://ex/p> \"" + std::to_string(i) + "\" .\n";
    }
    return Text;
}

TEST(LoaderChunks, HandsOutEveryTripleOnceAndResetStartsOver)
{
    TTempDir Dir;
    const std::string File = Dir.Write("big.nt", ChunkedFile(LinesPerChunk * 5 / 2));
    TTripleTable Table;
    std::vector<std::string> Classes;
    TNtLoader Loader(File);
    Loader.SetClasses(&Classes);
    Loader.SetTable(&Table);
    // In chunked mode Load fills the table with the first chunk only, and each LoadNext replaces
    // the table's rows with the next chunk.
    Loader.SetLoadAll(false);
    Loader.Load();
    // With chunk size C the file has 5C/2 data lines plus one comment per ten of them, C/4 more,
    // and RecordCount counts both.
    EXPECT_EQ(Loader.RecordCount(), LinesPerChunk * 5 / 2 + LinesPerChunk / 4);

    std::vector<TRows> Chunks{Table.Rows()};
    while (Loader.HasNext()) {
        Loader.LoadNext();
        Chunks.push_back(Table.Rows());
    }
    // The blank node's two lines fall into different chunks: the first stores nothing.
    ASSERT_EQ(Chunks.size(), 3u);
    EXPECT_EQ(Chunks[0].size(), static_cast<std::size_t>(LinesPerChunk - 1));
    EXPECT_EQ(Chunks[1].size(), static_cast<std::size_t>(LinesPerChunk));
    EXPECT_EQ(Chunks[2].size(), static_cast<std::size_t>(LinesPerChunk / 2));
    std::map<std::string, int> Seen;
    for (const TRows& Chunk : Chunks)
        for (const auto& Row : Chunk)
            ++Seen[Row[0]];
    // Line C + 1 reuses subject s<C>, so the 5C/2 data lines yield 5C/2 - 1 distinct subjects,
    // each seen exactly once.
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(LinesPerChunk * 5 / 2 - 1));
    for (const auto& [Subject, Count] : Seen)
        EXPECT_EQ(Count, 1) << Subject;
    EXPECT_EQ(Chunks[1][0],
              (std::vector<std::string>{"http://ex/s" + std::to_string(LinesPerChunk), "p_q", "folded", "", ""}));

    // Reset goes back to the start and loads the first chunk again without a Load call. The
    // following LoadNext must then give the same chunk, with the same folded row, as the first
    // pass.
    Loader.Reset();
    EXPECT_EQ(Table.Rows(), Chunks[0]);
    Loader.LoadNext();
    // Folded once, not once per pass.
    EXPECT_EQ(Table.Rows(), Chunks[1]);
}

TEST(LoaderChunks, WholeFileModeLoadsEverythingInLoad)
{
    TTempDir Dir;
    TTripleTable Table;
    // 3C/2 data lines in whole-file mode: Load reads them all and leaves nothing for LoadNext, and
    // the comment lines add no rows.
    TNqLoader Loader(Dir.Write("big.nq", ChunkedFile(LinesPerChunk * 3 / 2)));
    Loader.SetTable(&Table);
    Loader.SetLoadAll(true);
    Loader.Load();
    EXPECT_FALSE(Loader.HasNext());
    // The chunk's last line introduces a blank node, which N-Quads stores as it is.
    EXPECT_EQ(Table.RowCount(), LinesPerChunk * 3 / 2);
}

// Attaches in-memory appenders to the global logger and the "cmdline" logger for its lifetime. The
// destructor detaches them because the appenders are members that die with the capture.
struct TLogCapture {
    TMemoryLogAppender Global, Cmdline;
    TLogCapture()
    {
        TLog::Logger().AddAppender(&Global);
        TLog::GetLogger("cmdline").AddAppender(&Cmdline);
    }
    ~TLogCapture()
    {
        TLog::Logger().RemoveAppender(&Global);
        TLog::GetLogger("cmdline").RemoveAppender(&Cmdline);
    }
};

TEST(LoaderSkipped, ReportedOncePerPassOnBothLoggersWithThePosition)
{
    TTempDir Dir;
    const std::string File = Dir.Write("bad.nt",
                                       "<http://ex/s> <http://ex/p> \"1\" .\n\n<http://ex/s> <http://ex/p> 1 .\n"
                                       "garbage\n<http://ex/s> <http://ex/p> \"2\" .\n");
    TTripleTable Table;
    TNtLoader Loader(File);
    Loader.SetTable(&Table);
    Loader.SetLoadAll(true);
    TLogCapture Log;
    Loader.Load();
    const std::string Expected = "Skipped 2 statement(s) of " + File +
                                 " that could not be read; the first at line 3: " + File +
                                 ":3:29: expected an IRI, a blank node or a literal as object";
    EXPECT_NE(Log.Cmdline.GetText().find("[info]\t" + Expected), std::string::npos) << Log.Cmdline.GetText();
    EXPECT_NE(Log.Global.GetText().find(Expected), std::string::npos);
    // Both good lines are stored despite the skipped lines around them.
    EXPECT_EQ(Table.RowCount(), 2);
    Table.Clear();
    // Reset runs a second pass in whole-file mode. The skip count is per pass and stays 2 rather
    // than 4, and the summary is logged once per pass, hence two cmdline lines.
    Loader.Reset();
    EXPECT_EQ(Loader.Skipped().Count(), 2);
    EXPECT_EQ(Log.Cmdline.LineCount(), 2u);
}

// With nothing skipped and the default load mode, no line reaches the cmdline logger.
TEST(LoaderSkipped, CleanFileLogsNothingOnCmdline)
{
    TTempDir Dir;
    TTripleTable Table;
    TNqLoader Loader(Dir.Write("ok.nq", "<http://ex/s> <http://ex/p> \"1\" .\n"));
    Loader.SetTable(&Table);
    TLogCapture Log;
    Loader.Load();
    EXPECT_TRUE(Log.Cmdline.IsEmpty());
}

// The error comes from the constructor itself, before any setter or Load is called.
TEST(LoaderFile, MissingFileRaisesInOutError)
{
    TTempDir Dir;
    EXPECT_THROW(TNtLoader(Dir.File("none.nt")), EInOutError);
}

} // namespace
} // namespace quill
