// The W3C RDF 1.1 Turtle conformance suite, driven by its manifest. Expected results of the
// evaluation tests are read with the project's N-Triples parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "UManifest.h"
#include "tests/support/UTestSupport.h"
#include "rdf/UNTriplesParser.h"
#include "rdf/UTurtleParser.h"

namespace quill::test {
namespace {

struct TCollector : TRdfSink {
    std::vector<TRdfStatement> Statements;
    void Statement(const TRdfStatement& St) override { Statements.push_back(St); }
};

TEST(TurtleW3c, EveryManifestEntryPasses)
{
    const std::string Folder = W3cSuiteDir("rdf-turtle");
    ASSERT_TRUE(std::filesystem::is_directory(Folder)) << "the W3C suite folder is missing: " << Folder;
    const std::vector<TManifestEntry> Entries = ReadManifest(Folder + "/manifest.ttl");
    // Guards against a manifest reader that silently drops entries.
    ASSERT_GE(Entries.size(), 300u);

    // The suite's documents are resolved against the base they were published at.
    const std::string Base = "https://w3c.github.io/rdf-tests/rdf/rdf11/rdf-turtle/";
    int Passed = 0;
    for (const TManifestEntry& E : Entries) {
        SCOPED_TRACE(E.Name + " (" + E.Comment + ")");
        TCollector Got;
        TTurtleParser Parser(Got);
        Parser.SetBaseIri(Base + E.Action.substr(E.Action.find_last_of('/') + 1));
        Parser.OpenFile(E.Action);
        while (Parser.ReadStatement() != tsEnd) {
        }
        const int64_t Failed = Parser.ErrorCount();
        bool Ok = false;
        if (E.Type == "TestTurtlePositiveSyntax") {
            EXPECT_EQ(Failed, 0) << Parser.FirstError();
            Ok = Failed == 0;
        } else if (E.Type == "TestTurtleNegativeSyntax") {
            EXPECT_GT(Failed, 0) << "accepted: " << (Got.Statements.empty() ? "" : StatementText(Got.Statements[0]));
            Ok = Failed > 0;
        } else if (E.Type == "TestTurtleEval") {
            TNTriplesParser ResultParser(false, E.Result);
            TCollector Expected;
            ASSERT_EQ(ResultParser.ParseDocument(ReadFileBytes(E.Result), Expected), 0) << ResultParser.ErrorMessage();
            std::string Why;
            Ok = Failed == 0 && SameGraph(Got.Statements, Expected.Statements, Why);
            EXPECT_TRUE(Ok) << Parser.FirstError() << Why;
        } else {
            ADD_FAILURE() << "unknown test type " << E.Type;
        }
        Passed += Ok ? 1 : 0;
    }
    std::cout << "[ W3C      ] rdf-turtle: " << Passed << " of " << Entries.size() << " passed\n";
}

} // namespace
} // namespace quill::test
