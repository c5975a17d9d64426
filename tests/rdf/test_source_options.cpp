// RDF source options: session keys, item names and descriptions, URL downloads on load, and a
// whole session built, saved, loaded and run over a real N-Triples file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UProcessMode.h"
#include "platform/UQuillError.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/URdfSourceOptions.h"
#include "tests/engine/test_session_fixtures.h"
#include "tests/support/UTestHttpServer.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

class RdfSourceOptionsTest : public ::testing::Test {
protected:
    // The cache is emptied before and after each test. TearDown also puts the process back in
    // non-GUI mode, so no test inherits either state.
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override
    {
        SetGuiMode(false);
        TRdfFileStructCache::Clear();
    }
    test::TTempDir Dir;
};

TEST_F(RdfSourceOptionsTest, KeysParamsNamesAndDescriptions)
{
    const std::string Session = Dir.Write("s.rif", "[Load]\nDataFile=/data/people.ttl\nRdfDataMode=Relational\n"
                                                   "RdfClassType=http://xmlns.com/foaf/0.1/#Person\n");
    TRdfSourceOptions Options;
    // Reads DataFile, RdfDataMode and RdfClassType from the [Load] section. FName is the file
    // stem, and the class's part after "#" becomes the object name.
    Options.LoadFromFile(Session, "Load");
    EXPECT_EQ(Options.FSourceFile, "/data/people.ttl");
    EXPECT_EQ(Options.FName, "people");
    EXPECT_EQ(Options.FObjectName, "Person"); // the class proposes the table name
    EXPECT_EQ(Options.Description().substr(Options.Description().find("Source:")),
              "Source:/data/people.ttl DataMode: Relational ClassType: http://xmlns.com/foaf/0.1/#Person");
    std::string Short;
    Options.GetShortName(Short);
    EXPECT_EQ(Short, "people.ttl");

    // SetParam leaves the source file unchanged for the "DataFile" key, but sets the URL for
    // "Url".
    Options.SetParam("DataFile", "/elsewhere.nt");
    EXPECT_EQ(Options.FSourceFile, "/data/people.ttl");
    Options.SetParam("Url", "http://example.org/people.ttl");
    std::string Value = "unchanged";
    // Key lookups ignore case. An unknown key leaves Value as it was, so it still shows
    // "/data/people.ttl" from the previous call.
    Options.GetParam("URL", Value);
    EXPECT_EQ(Value, "http://example.org/people.ttl");
    Options.GetParam("datafile", Value);
    EXPECT_EQ(Value, "/data/people.ttl");
    Options.GetParam("other", Value);
    EXPECT_EQ(Value, "/data/people.ttl");
    std::string Desc;
    Options.GetDesc(Desc);
    // Once a URL is set, the description is the URL alone.
    EXPECT_EQ(Desc, "http://example.org/people.ttl");

    TRdfSourceOptions Spo;
    Spo.FDataMode = "S-P-O";
    Spo.SetSourceFile("/data/people.ttl");
    Spo.SetClassType("http://xmlns.com/foaf/0.1/#Person");
    // In S-P-O mode the class does not name the object, so the file stem does.
    EXPECT_EQ(Spo.FObjectName, "people");
    Spo.GetDesc(Desc);
    EXPECT_EQ(Desc, "/data/people.ttl DataMode: S-P-O");
    // no mode in the session: the description names the mode the reader uses
    Spo.FDataMode.clear();
    Spo.GetDesc(Desc);
    EXPECT_EQ(Desc, "/data/people.ttl DataMode: S-P-O");
}

TEST_F(RdfSourceOptionsTest, SameSourceNeedsTheSameModeClassAndLocation)
{
    auto Make = [](const std::string& Mode, const std::string& Class, const std::string& File, const std::string& Url) {
        auto O = std::make_unique<TRdfSourceOptions>();
        O->FDataMode = Mode;
        O->SetClassType(Class);
        O->SetSourceFile(File);
        O->FSourceUrl = Url;
        return O;
    };
    struct TCase {
        const char* Mode2;
        const char* Class2;
        const char* File2;
        const char* Url2;
        bool Same;
    };
    const TCase Cases[] = {
        {"Relational", "C1", "/a.nt", "", true},
        {"S-P-O", "C1", "/a.nt", "", false},
        {"Relational", "C2", "/a.nt", "", false},
        {"Relational", "C1", "/b.nt", "", false},
    };
    for (const auto& C : Cases) {
        auto A = Make("Relational", "C1", "/a.nt", "");
        auto B = Make(C.Mode2, C.Class2, C.File2, C.Url2);
        // IsSame needs mode, class and file to match, and each of the last three cases changes
        // just one of them.
        EXPECT_EQ(A->IsSame(*B), C.Same) << C.Mode2 << " " << C.Class2 << " " << C.File2;
    }
    // With a URL the URL decides, not the local file.
    EXPECT_TRUE(Make("S-P-O", "", "/a.nt", "http://x/d.nt")->IsSame(*Make("S-P-O", "", "/b.nt", "http://x/d.nt")));
    EXPECT_FALSE(Make("S-P-O", "", "/a.nt", "http://x/d.nt")->IsSame(*Make("S-P-O", "", "/a.nt", "http://x/e.nt")));
    // In an N-to-1 set every file is another item of the same source.
    auto N1 = Make("S-P-O", "", "/a.nt", "");
    auto N2 = Make("S-P-O", "", "/b.nt", "");
    N1->FSetType = N2->FSetType = SetTypeNTo1;
    // In an N-to-1 set, different files still count as the same source.
    EXPECT_TRUE(N1->IsSame(*N2));
}

TEST_F(RdfSourceOptionsTest, UrlIsFetchedOnEveryLoadOrWhenTheFileIsMissing)
{
    test::TLoopbackHttpServer Server;
    const std::string Local = Dir.File("people.nt");
    const std::string Session = Dir.Write("s.rif", "[Load]\nSourceFile=" + Local + "\nSourceUrl=" + Server.Url("/nt") +
                                                       "\nRdfDataMode=S-P-O\n");
    struct TCase {
        bool Gui;
        bool FileThere;
        bool Fetched;
    };
    // From the command line the URL is fetched on every load. With WhenFileMissing, as a window
    // session sets it, it is fetched only when the local file is absent.
    const TCase Cases[] = {{false, true, true}, {false, false, true}, {true, true, false}, {true, false, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Gui ? "window" : "command line") + (C.FileThere ? ", file there" : ", no file"));
        // The file is reset per case, and requests are counted only during this load. A fetch
        // replaces the local file with the server's body.
        std::filesystem::remove(Local);
        if (C.FileThere)
            test::WriteFileBytes(Local, "old\n");
        const std::size_t Before = Server.Requests().size();
        TRdfSourceOptions Options;
        if (C.Gui)
            Options.SetUrlRefresh(TUrlRefresh::WhenFileMissing);
        Options.LoadFromFile(Session, "Load");
        EXPECT_EQ(Server.Requests().size() - Before, C.Fetched ? 1u : 0u);
        EXPECT_EQ(test::ReadFileBytes(Local), C.Fetched ? std::string(test::NTriplesBody) : "old\n");
    }
}

TEST_F(RdfSourceOptionsTest, FailedDownloadFailsTheLoadBetweenItsLogLines)
{
    test::TLoopbackHttpServer Server;
    TMemoryLogAppender Log;
    TLog::GetLogger("cmdline").AddAppender(&Log);
    const std::string Url = Server.Url("/missing");
    const std::string Session = Dir.Write("s.rif",
                                          "[Load]\nSourceFile=" + Dir.File("x.nt") + "\nSourceUrl=" + Url + "\n");
    TRdfSourceOptions Options;
    try {
        Options.LoadFromFile(Session, "Load");
        ADD_FAILURE() << "no exception";
    } catch (const EQuillError& E) {
        // A 404 fails the load with an exception whose text starts "Download exception: " and
        // includes the status.
        EXPECT_EQ(std::string(E.what()).rfind("Download exception: ", 0), 0u) << E.what();
        EXPECT_NE(std::string(E.what()).find("404"), std::string::npos) << E.what();
    }
    // The appender is removed before Log leaves scope, while the logger still holds its address.
    TLog::GetLogger("cmdline").RemoveAppender(&Log);
    const std::string Text = Log.GetText();
    std::size_t At = 0;
    for (const std::string& Line :
         {std::string("Start download"), "From " + Url, "To " + Dir.File("x.nt"), std::string("End download")}) {
        // Each search starts where the previous line was found, so the four lines must appear in
        // this order.
        At = Text.find(Line, At);
        ASSERT_NE(At, std::string::npos) << Line << " in\n" << Text;
    }
    // A failed download leaves no local file behind.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("x.nt")));
}

// The test session factory with RDF sources.
class TRdfTestFactory : public looptest::TTestModelFactory {
public:
    std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string&) override
    {
        // Every source kind gets RDF options, which the cast in the round-trip test relies on.
        return std::make_unique<TRdfSourceOptions>();
    }
};

class TLinesOutputer : public TLogConvertOutputer {
public:
    void WriteLine(const std::string& Text) override
    {
        Lines.push_back(Text);
        // Passes each line on to the base class so the log file is still written.
        TLogConvertOutputer::WriteLine(Text);
    }
    std::vector<std::string> Lines;
};

TEST_F(RdfSourceOptionsTest, SessionRoundTripRunsOverAnNTriplesFile)
{
    test::TTempHome Home;
    const std::string Nt = Dir.Write("people.nt",
                                     std::string(test::NTriplesBody) +
                                         "<http://example.org/alice> <http://xmlns.com/foaf/0.1/age> \"42\" .\n");
    TRdfTestFactory Factory;
    auto Built = Factory.NewSession(TConvertTypeOptions::CreateByConvertType("RdfToTable"));
    // The cast holds because this factory's NewSourceOptions makes only TRdfSourceOptions.
    auto& Source = static_cast<TRdfSourceOptions&>(Built->SourceSet().ItemOptions());
    Source.SetSourceFile(Nt);
    Source.FDataMode = "S-P-O";
    Built->Misc().FLogFile = Dir.File("run.log");
    const std::string SessionFile = Dir.File("people.rif");
    Built->SaveToFile(SessionFile);

    auto Loaded = Factory.NewSession(TConvertTypeOptions::CreateFromSessionFile(SessionFile));
    Loaded->LoadFromFile(SessionFile);
    // The reloaded session must compare equal to the one saved, which checks that saving and
    // loading keep the RDF source settings.
    EXPECT_TRUE(Loaded->IsSame(*Built));
    auto& Dest = looptest::DestOf(*Loaded);
    // Output column names are set on the reloaded session, after the comparison.
    Dest.FFieldNames = {"subject", "predicate", "object"};

    TLinesOutputer Outputer;
    Outputer.SetLogFile(Loaded->Misc().FLogFile);
    TConvertSessionExecutor Executor;
    Executor.SetSession(Loaded.get());
    Executor.SetOutputer(&Outputer);
    ASSERT_TRUE(Executor.Execute());

    const std::vector<std::vector<std::string>> Rows = Dest.FWriter->FRows;
    const std::vector<std::vector<std::string>> Expected = {
        {"http://example.org/alice", "name", "Alice"},
        {"http://example.org/bob", "name", "Bob"},
        {"http://example.org/alice", "age", "42"},
    };
    // Rows come in file order, with predicates shown by their local names.
    EXPECT_EQ(Rows, Expected);
    EXPECT_EQ(Outputer.Lines.front(), "Start Convert");
    EXPECT_EQ(Outputer.Lines[1], "From File: " + Nt);
    // Index 3 is the progress line, which begins with the record count. Its elapsed time varies,
    // so only the prefix is checked.
    EXPECT_EQ(Outputer.Lines[3].rfind("3 records    Elapsed: ", 0), 0u) << Outputer.Lines[3];
    EXPECT_EQ(Outputer.Lines[Outputer.Lines.size() - 2], "Total Convert Records: 3");
    const std::string Log = test::ReadFileBytes(Dir.File("run.log"));
    EXPECT_NE(Log.find("] Total Convert Records: 3\n"), std::string::npos) << Log;
    // No record was rejected, so no bad file is written.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("people_bad.txt")));
}

} // namespace
} // namespace quill
