// The parsed-file cache and the file structure: parsing once, re-parsing after a change,
// eviction of the oldest, formats without a loader, display column names.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/UQuillError.h"
#include "rdf/URdfFileStruct.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/UTripleTable.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using TStrings = std::vector<std::string>;

class FileStructTest : public ::testing::Test {
protected:
    // Clearing the process-wide cache before and after every test makes each test's counts start
    // at zero and keeps entries parsed by one test from being returned to another.
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override { TRdfFileStructCache::Clear(); }
    // Every test file is written under this directory, so each test has paths of its own.
    test::TTempDir Dir;
};

// The cache hands back one shared structure per unchanged file and replaces it once the file on
// disk differs.
TEST_F(FileStructTest, SameFileIsParsedOnceUntilItChanges)
{
    const std::string Name = Dir.Write("a.nt", "<http://e/s> <http://e/p> \"1\" .\n");
    auto First = TRdfFileStructCache::GetFileStruct(Name);
    auto Again = TRdfFileStructCache::GetFileStruct(Name);
    // Pointer equality shows that the second call returned the cached object itself rather than a
    // new parse.
    EXPECT_EQ(First, Again);
    EXPECT_EQ(First->ParseCount(), 1);

    // Same size, rewritten at once: only a finer stamp than seconds notices the change.
    test::WriteFileBytes(Name, "<http://e/s> <http://e/p> \"2\" .\n");
    // The changed file is detected and parsed again, so a different object comes back holding the
    // new value.
    auto Changed = TRdfFileStructCache::GetFileStruct(Name);
    EXPECT_NE(Changed, First);
    EXPECT_EQ(Changed->Table().Rows()[0][2], "2");
    // The new structure takes the place of the old entry under the same path instead of adding a
    // second one.
    EXPECT_EQ(TRdfFileStructCache::Count(), 1u);
    // The earlier structure stays usable for whoever still holds it.
    EXPECT_EQ(First->Table().Rows()[0][2], "1");
}

// Three of the four threads ask for the same large file and the fourth asks for a small one, so
// concurrent requests for one path must be joined into a single parse.
TEST_F(FileStructTest, ThreadsAskingAtOnceShareOneParse)
{
    // Large enough that the parse takes a while, so the threads overlap.
    std::string Text;
    for (int i = 0; i < 20000; ++i)
        Text += "<http://e/s" + std::to_string(i) + "> <http://e/p> \"" + std::to_string(i) + "\" .\n";
    const std::string Name = Dir.Write("big.nt", Text);
    const std::string Other = Dir.Write("other.nt", "<http://e/s> <http://e/p> \"1\" .\n");
    std::vector<std::shared_ptr<TRdfFileStruct>> Got(4);
    std::vector<std::thread> Threads;
    for (std::size_t i = 0; i < Got.size(); ++i)
        Threads.emplace_back([&, i] { Got[i] = TRdfFileStructCache::GetFileStruct(i == 3 ? Other : Name); });
    for (auto& T : Threads)
        T.join();
    EXPECT_EQ(Got[0], Got[1]);
    EXPECT_EQ(Got[0], Got[2]);
    // One parse in total, although three threads asked for the file at the same moment.
    EXPECT_EQ(Got[0]->ParseCount(), 1);
    EXPECT_EQ(Got[0]->Table().Rows().size(), 20000u);
    EXPECT_EQ(TRdfFileStructCache::Count(), 2u);

    // A parse that fails fails for every thread that waited for it, and caches nothing.
    const std::string Bad = Dir.Write("bad.trig", "x");
    std::vector<std::thread> Failing;
    // Atomic because all three threads may increment it at the same time.
    std::atomic<int> Failures{0};
    for (int i = 0; i < 3; ++i)
        Failing.emplace_back([&] {
            try {
                TRdfFileStructCache::GetFileStruct(Bad);
            } catch (const EQuillError&) {
                ++Failures;
            }
        });
    for (auto& T : Failing)
        T.join();
    EXPECT_EQ(Failures.load(), 3);
    EXPECT_FALSE(TRdfFileStructCache::Contains(Bad));
}

// The cache keeps 21 entries here: filling it with 21 files and then asking for a 22nd pushes out
// the oldest one.
TEST_F(FileStructTest, TwentySecondFileEvictsTheFirst)
{
    std::vector<std::string> Names;
    for (int i = 0; i < 22; ++i)
        Names.push_back(Dir.Write("f" + std::to_string(i) + ".nt", "<http://e/s> <http://e/p> \"v\" .\n"));
    for (int i = 0; i < 21; ++i)
        TRdfFileStructCache::GetFileStruct(Names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(TRdfFileStructCache::Count(), 21u);
    auto Held = TRdfFileStructCache::GetFileStruct(Names[0]); // cached: no reordering
    // This request is the 22nd distinct file, so one entry must go; Names[0] is still the oldest
    // because the hit above did not refresh it.
    TRdfFileStructCache::GetFileStruct(Names[21]);
    EXPECT_EQ(TRdfFileStructCache::Count(), 21u);
    EXPECT_FALSE(TRdfFileStructCache::Contains(Names[0]));
    // Names[1], the next oldest, survives, which shows that exactly one entry was evicted.
    EXPECT_TRUE(TRdfFileStructCache::Contains(Names[1]));
    EXPECT_TRUE(TRdfFileStructCache::Contains(Names[21]));
    EXPECT_EQ(Held->Table().RowCount(), 1); // evicted but still held
}

// Two paths that differ only in letter case are separate keys, and each one returns the contents
// of its own file.
TEST_F(FileStructTest, PathsAreComparedExactly)
{
    const std::string Lower = Dir.Write("x.nt", "<http://e/s> <http://e/p> \"lower\" .\n");
    const std::string Upper = Dir.Write("X.nt", "<http://e/s> <http://e/p> \"upper\" .\n");
    EXPECT_EQ(TRdfFileStructCache::GetFileStruct(Lower)->Table().Rows()[0][2], "lower");
    EXPECT_EQ(TRdfFileStructCache::GetFileStruct(Upper)->Table().Rows()[0][2], "upper");
}

// Each extension without a loader fails with the same message, and the failed request leaves no
// cache entry behind.
TEST_F(FileStructTest, FormatsWithoutLoaderAreRejectedAndNotCached)
{
    for (const char* Name : {"a.trig", "a.trix", "a.html", "a.svg"}) {
        const std::string Path = Dir.Write(Name, "data");
        try {
            TRdfFileStructCache::GetFileStruct(Path);
            // Reached only if GetFileStruct returned without throwing.
            ADD_FAILURE() << Name << " was accepted";
        } catch (const EQuillError& E) {
            EXPECT_STREQ(E.what(), "Not supported RDF format") << Name;
        }
        EXPECT_FALSE(TRdfFileStructCache::Contains(Path)) << Name;
    }
}

// The local name "name" appears under three namespaces and becomes name, name_1 and name_2 in the
// order the predicates first occur.
TEST_F(FileStructTest, RepeatedLocalNamesGetNumberedDisplayNames)
{
    const std::string Name = Dir.Write("q.nq",
                                       "<http://e/s> <http://a/name> \"1\" <http://e/g> .\n"
                                       "<http://e/s> <http://b/name> \"2\" .\n"
                                       "<http://e/s> <http://c/name> \"3\" .\n"
                                       "<http://e/s> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e/C> .\n"
                                       "<http://e/t> <http://a/name> \"4\" .\n");
    auto FS = TRdfFileStructCache::GetFileStruct(Name);
    TRdfCursor C(FS);
    C.SetDataMode(TRdfDataMode::SPO);
    // SPO mode has fixed columns; graph_name is there because the .nq file carries a graph.
    EXPECT_EQ(C.DisplayColumns(), (TStrings{"subject", "predicate", "object", "graph_name"}));

    C.SetDataMode(TRdfDataMode::Relational);
    C.SetClassType("http://e/C");
    EXPECT_EQ(FS->Classes(), TStrings{"http://e/C"});
    // The rdf:type predicate adds a "type" column after the numbered names.
    EXPECT_EQ(C.DisplayColumns(), (TStrings{"subject", "name", "name_1", "name_2", "type"}));
    EXPECT_EQ(C.RecordCount(), 1);
    C.LoadPreviewRows(10);
    // A single row holds the subject followed by one value per display column, with the graph of
    // the first statement left out of the relational view.
    EXPECT_EQ(C.Rows(), (TRdfRows{{"http://e/s", "1", "2", "3", "http://e/C"}}));
}

} // namespace
} // namespace quill
