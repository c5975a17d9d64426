// The W3C RDF 1.1 RDF/XML conformance suite, driven by its manifest: evaluation tests compare the
// parsed graph with the expected N-Triples up to blank node labels (XML literals in the exclusive
// canonical form the suite expects), negative tests must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "UManifest.h"
#include "tests/support/UTestSupport.h"
#include "platform/UQuillError.h"
#include "rdf/UNTriplesParser.h"
#include "rdf/URdfXmlParser.h"

namespace quill::test {
namespace {

struct TCollector : TRdfSink {
    std::vector<TRdfStatement> Statements;
    void Statement(const TRdfStatement& St) override { Statements.push_back(St); }
};

// Each test document's base is its address in the suite's home.
constexpr const char* SuiteBase = "https://w3c.github.io/rdf-tests/rdf/rdf11/rdf-xml/";

TEST(RdfXmlW3c, EveryManifestEntryPasses)
{
    const std::string Folder = W3cSuiteDir("rdf-xml");
    ASSERT_TRUE(std::filesystem::is_directory(Folder)) << "the W3C suite folder is missing: " << Folder;
    const std::vector<TManifestEntry> Entries = ReadManifest(Folder + "/manifest.ttl");
    // Guards against a manifest reader that silently drops entries (three are commented out).
    ASSERT_GE(Entries.size(), 166u);

    int Passed = 0;
    for (const TManifestEntry& E : Entries) {
        SCOPED_TRACE(E.Name + " (" + E.Comment + ")");
        ASSERT_EQ(E.Action.compare(0, Folder.size() + 1, Folder + "/"), 0) << E.Action;
        TCollector Got;
        TRdfXmlParser Parser(Got);
        Parser.SetBaseIri(SuiteBase + E.Action.substr(Folder.size() + 1));
        Parser.OpenFile(E.Action);
        std::string Error;
        try {
            Parser.ParseAll();
        } catch (const EQuillError& Ex) {
            Error = Ex.what();
        }
        bool Ok = false;
        if (E.Type == "TestXMLNegativeSyntax") {
            Ok = !Error.empty();
            EXPECT_TRUE(Ok) << "accepted: " << (Got.Statements.empty() ? "" : StatementText(Got.Statements[0]));
        } else if (E.Type == "TestXMLEval") {
            TNTriplesParser ResultParser(false, E.Result);
            TCollector Expected;
            ASSERT_EQ(ResultParser.ParseDocument(ReadFileBytes(E.Result), Expected), 0) << ResultParser.ErrorMessage();
            std::string Why;
            Ok = Error.empty() && SameGraph(Got.Statements, Expected.Statements, Why);
            EXPECT_TRUE(Ok) << Error << Why;
        } else {
            ADD_FAILURE() << "unknown test type " << E.Type;
        }
        Passed += Ok ? 1 : 0;
    }
    std::cout << "[ W3C      ] rdf-xml: " << Passed << " of " << Entries.size() << " passed\n";
}

} // namespace
} // namespace quill::test
