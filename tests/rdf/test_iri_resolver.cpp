// IRI reference resolution shared by the Turtle and RDF/XML parsers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rdf/UIriResolver.h"
#include "rdf/URdfXmlParser.h"
#include "rdf/UTurtleParser.h"

namespace quill::test {
namespace {

// Worked case: "g;x=1/../y" merges with the base path to /b/c/g;x=1/../y, and removing the dot
// segments leaves /b/c/y. Extra ".." segments above the root, as in "../../../g", are dropped
// rather than kept.
TEST(IriResolver, ResolvesReferencesAsRfc3986Does)
{
    // RFC 3986 section 5.4, base http://a/b/c/d;p?q
    const std::string Base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> Cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
        // A reference with a scheme loses its dot segments too (section 5.2.2), never its authority.
        {"http://x/a/./b/../c", "http://x/a/c"},
        {"http://x/../../c?q#f", "http://x/c?q#f"},
    };
    // The reference is printed on failure so that the failing row of the table can be identified.
    for (const auto& [Reference, Expected] : Cases)
        EXPECT_EQ(ResolveIri(Base, Reference), Expected) << Reference;
}

// Covers bases that have a fragment, no path, or are empty.
TEST(IriResolver, BasesWithoutPathFragmentOrValue)
{
    const struct {
        const char* Base;
        const char* Reference;
        const char* Expected;
    } Cases[] = {
        {"http://a/doc#frag", "", "http://a/doc"},
        {"http://a/doc#frag", "#id", "http://a/doc#id"},
        {"http://a", "x", "http://a/x"},
        {"http://a", "../../x", "http://a/x"},
        // Without a base a relative reference stays as written; an absolute one is still cleaned.
        {"", "../x", "../x"},
        {"", "http://x/a/../b", "http://x/b"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ResolveIri(C.Base, C.Reference), C.Expected) << C.Base << " + " << C.Reference;
}

// Both parsers resolve through the same function, absolute IRIs with dot segments included.
struct TIriCollector : TRdfXmlSink {
    std::vector<std::string> Subjects;
    // Only the subject is kept, and both parsers report to this same sink type.
    void Statement(const TRdfStatement& St) override { Subjects.push_back(St.Subject.Value); }
};

TEST(IriResolver, BothParsersResolveAgainstTheirBase)
{
    {
        TIriCollector Sink;
        TTurtleParser Parser(Sink);
        Parser.SetBaseIri("http://e/d/doc");
        Parser.SetText("<../s> <http://e/p> <o> .\n<http://x/a/./b> <http://e/p> <o> .\n", "in.ttl");
        // Statements reach the sink as ReadStatement is called, so the loop body is empty and
        // simply runs until tsEnd.
        while (Parser.ReadStatement() != tsEnd) {
        }
        // The first error is printed only when the error count is not zero.
        EXPECT_EQ(Parser.ErrorCount(), 0) << Parser.FirstError();
        EXPECT_EQ(Sink.Subjects, (std::vector<std::string>{"http://e/s", "http://x/a/b"}));
    }
    {
        TIriCollector Sink;
        TRdfXmlParser Parser(Sink);
        Parser.SetBaseIri("http://e/d/doc");
        Parser.SetText("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:ex=\"http://e/\">"
                       "<rdf:Description rdf:about=\"../s\"><ex:p>o</ex:p></rdf:Description>"
                       "<rdf:Description rdf:about=\"http://x/a/./b\"><ex:p>o</ex:p></rdf:Description>"
                       "</rdf:RDF>");
        // Unlike the Turtle parser, which is stepped one statement at a time, the RDF/XML parser
        // takes the whole text in one call.
        Parser.ParseAll();
        EXPECT_EQ(Sink.Subjects, (std::vector<std::string>{"http://e/s", "http://x/a/b"}));
    }
}

} // namespace
} // namespace quill::test
