// The RDF text functions and the loader base's prefix expansion.
#include <gtest/gtest.h>

#include "rdf/URdfLoader.h"
#include "rdf/URdfUtil.h"

namespace quill {
namespace {

struct TPair {
    const char* In;
    const char* Out;
};

// GetRdfFormat matches the extension without regard to case and looks only at the last one:
// "a.nt.gz" ends in ".gz" and so falls to the default "xml". A dot in a directory name is not an
// extension, so "dir.nt/noext" is also "xml". "a.xml" reaches "xml" through its own entry.
TEST(RdfUtil, GetRdfFormatByExtension)
{
    const TPair Cases[] = {
        {"a.rdf", "xml"},        {"a.RDFS", "xml"},      {"dir.x/a.owl", "xml"},     {"a.n3", "n3"},
        {"a.TTL", "turtle"},     {"a.nt", "ntriples"},   {"a.ntriples", "ntriples"}, {"a.trix", "trix"},
        {"a.xhtml", "rdfa"},     {"a.html", "rdfa"},     {"a.svg", "rdfa"},          {"a.nq", "nquads"},
        {"a.trig", "trig"},      {"a.jsonld", "jsonld"}, {"a.json", "jsonld"},       {"a.xml", "xml"},
        {"dir.nt/noext", "xml"}, {"a.nt.gz", "xml"},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(GetRdfFormat(C.In), C.Out) << C.In;
}

TEST(RdfUtil, GetLocalName)
{
    // The local name is what follows the last "#" or "/", so a trailing "/" gives "". Without
    // either, the first ":" becomes "_" ("urn:isbn:123" gives "urn_isbn:123"). A leading ":" or
    // "@" is dropped instead.
    const TPair Cases[] = {
        {"<http://ex.org/ns#c>", "c"},
        {"http://www.w3.org/1999/02/22-rdf-syntax-ns#type", "type"},
        {"https://ex.org/a/name", "name"},
        {"http://ex.org/a/", ""},
        {"foaf:name", "foaf_name"},
        {":label", "label"},
        {"@en", "en"},
        {"urn:isbn:123", "urn_isbn:123"},
        {"_:b1", "__b1"},
        {"a/b", "b"},
        {"plain", "plain"},
        // "http://" anywhere: what follows its first occurrence counts.
        {"<urn:x:http://ex.org/p>", "p"},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(GetLocalName(C.In), C.Out) << C.In;
}

TEST(RdfUtil, RemoveAngleBrackets)
{
    // The brackets come off only when the text starts with "<" and holds a ">". The result stops
    // at the first ">", so "<a>b>" gives "a". A lone bracket on either side leaves the text as it
    // is.
    const TPair Cases[] = {
        {"<http://a/b>", "http://a/b"}, {"<a>b>", "a"}, {"<a", "<a"}, {"a>", "a>"}, {"<>", ""}, {"", ""},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(RemoveAngleBrackets(C.In), C.Out) << C.In;
}

TEST(RdfUtil, RemoveTrailingComment)
{
    // The "#" and all after it are cut only when the statement's "." or ";" comes before it, and
    // the space before the "#" goes too.
    const TPair Cases[] = {
        {"<http://a/s#x> <http://a/p#y> <http://a/o#z> .", "<http://a/s#x> <http://a/p#y> <http://a/o#z> ."},
        {"<http://a/s> <http://a/p> <http://a/o> . # a note", "<http://a/s> <http://a/p> <http://a/o> ."},
        {"ex:s ex:p ex:o ; # more to come", "ex:s ex:p ex:o ;"},
        // No statement end before the "#": not a trailing comment.
        {"ex:s ex:p \"a#b\"", "ex:s ex:p \"a#b\""},
        // A ">" after the "#": taken as part of an IRI.
        {"ex:s ex:p ex:o . # see <x>", "ex:s ex:p ex:o . # see <x>"},
        {"no hash .", "no hash ."},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(RemoveTrailingComment(C.In), C.Out) << C.In;
}

TEST(RdfUtil, GetUriFileBaseName)
{
    // The base name is the last path segment or the fragment, without its extension. For example,
    // "ctx#frag.x" gives "frag".
    const TPair Cases[] = {
        {"http://ex.org/data/people.json", "people"},
        {"http://ex.org/ctx#frag.x", "frag"},
        {"plain.txt", "plain"},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(GetUriFileBaseName(C.In), C.Out) << C.In;
}

// Stubs the base class's overridable members so that only TRdfLoader's own ExpandPrefix is
// exercised.
class TTestLoader : public TRdfLoader {
public:
    TTestLoader() : TRdfLoader("x") {}
    void Load() override {}
    bool HasNext() override { return false; }
    void LoadNext() override {}
    void Reset() override {}
};

TEST(RdfLoader, ExpandPrefix)
{
    TNameValueList Prefixes;
    Prefixes.Add("ex", "http://example.org/");
    Prefixes.Add("foaf", "http://xmlns.com/foaf/0.1/");
    TTestLoader Loader;
    // SetPrefixes takes a pointer. Prefixes is declared before Loader, so it outlives the loader's
    // use of it.
    Loader.SetPrefixes(&Prefixes);
    // Prefix lookup is case-sensitive, so "FOAF:name" stays as it is. An undeclared prefix such as
    // "dc" also leaves the text unchanged.
    const TPair Cases[] = {
        {"foaf:name", "http://xmlns.com/foaf/0.1/name"},
        {"ex:a", "http://example.org/a"},
        // The first declared prefix that occurs wins, wherever it occurs; only once.
        {"foaf:knows ex:b", "foaf:knows http://example.org/b"},
        {"ex:a ex:b", "http://example.org/a ex:b"},
        {"FOAF:name", "FOAF:name"},
        {"dc:title", "dc:title"},
    };
    for (const TPair& C : Cases)
        EXPECT_EQ(Loader.ExpandPrefix(C.In), C.Out) << C.In;
}

} // namespace
} // namespace quill
