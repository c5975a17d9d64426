// The W3C RDF 1.1 conformance suites for N-Triples and N-Quads, driven by their manifests.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "UManifest.h"
#include "tests/support/UTestSupport.h"
#include "rdf/UNTriplesParser.h"

namespace quill::test {
namespace {

// Keeps the statements whole so that SameGraph can compare them with the expected result.
struct TCollector : TRdfSink {
    std::vector<TRdfStatement> Statements;
    void Statement(const TRdfStatement& St) override { Statements.push_back(St); }
};

// One suite: its folder, the middle part of its test type names, whether the parser reads quads,
// and the fewest entries its manifest may yield.
struct TSuite {
    const char* Folder;
    const char* Prefix; // "NTriples" or "NQuads" in the test types
    bool Quads;
    std::size_t MinEntries;
};

// Prints a suite as its folder name in GoogleTest messages.
void PrintTo(const TSuite& S, std::ostream* Os)
{
    *Os << S.Folder;
}

class W3cSuite : public ::testing::TestWithParam<TSuite> {};

TEST_P(W3cSuite, EveryManifestEntryPasses)
{
    const TSuite& S = GetParam();
    const std::string Folder = W3cSuiteDir(S.Folder);
    ASSERT_TRUE(std::filesystem::is_directory(Folder)) << "the W3C suite folder is missing: " << Folder;
    const std::string Manifest = Folder + "/manifest.ttl";
    const std::vector<TManifestEntry> Entries = ReadManifest(Manifest);
    // Guards against a manifest reader that silently drops entries.
    ASSERT_GE(Entries.size(), S.MinEntries);

    // The three test type names are built from Prefix, such as TestNQuadsEval for the quads suite;
    // any other type fails the test.
    const std::string Positive = std::string("Test") + S.Prefix + "PositiveSyntax";
    const std::string Negative = std::string("Test") + S.Prefix + "NegativeSyntax";
    const std::string Eval = std::string("Test") + S.Prefix + "Eval";
    int Passed = 0;
    for (const TManifestEntry& E : Entries) {
        SCOPED_TRACE(E.Name + " (" + E.Comment + ")");
        TNTriplesParser Parser(S.Quads, E.Action);
        TCollector Got;
        // ParseDocument returns the number of errors, and that count alone decides the two syntax
        // test types.
        const int64_t Failed = Parser.ParseDocument(ReadFileBytes(E.Action), Got);
        bool Ok = false;
        if (E.Type == Positive) {
            EXPECT_EQ(Failed, 0) << Parser.ErrorMessage();
            Ok = Failed == 0;
        } else if (E.Type == Negative) {
            EXPECT_GT(Failed, 0) << "accepted: " << (Got.Statements.empty() ? "" : StatementText(Got.Statements[0]));
            Ok = Failed > 0;
        } else if (E.Type == Eval) {
            // The expected result is read with the same parser and mode and must itself parse
            // without errors; an evaluation passes only with no errors and the same graph.
            TNTriplesParser ResultParser(S.Quads, E.Result);
            TCollector Expected;
            ASSERT_EQ(ResultParser.ParseDocument(ReadFileBytes(E.Result), Expected), 0) << ResultParser.ErrorMessage();
            std::string Why;
            Ok = Failed == 0 && SameGraph(Got.Statements, Expected.Statements, Why);
            EXPECT_TRUE(Ok) << Parser.ErrorMessage() << Why;
        } else {
            ADD_FAILURE() << "unknown test type " << E.Type;
        }
        Passed += Ok ? 1 : 0;
    }
    // Prints the suite's tally; the expectations above have already failed the test for each
    // failing entry.
    std::cout << "[ W3C      ] " << S.Folder << ": " << Passed << " of " << Entries.size() << " passed\n";
}

// Each instance is named NTriples or NQuads after its Quads flag.
INSTANTIATE_TEST_SUITE_P(Rdf11, W3cSuite,
                         ::testing::Values(TSuite{"rdf-n-triples", "NTriples", false, 70},
                                           TSuite{"rdf-n-quads", "NQuads", true, 87}),
                         [](const auto& Info) { return std::string(Info.param.Quads ? "NQuads" : "NTriples"); });

} // namespace
} // namespace quill::test
