// The RDF/XML loader: the rows each RDF/XML construct gives, the same data written flat and
// nested, the prefix and class lists, chunks of top-level nodes, skipped and broken input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "platform/UQuillError.h"
#include "rdf/UTripleTable.h"
#include "rdf/UXmlLoader.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {
namespace {

using TRows = std::vector<std::vector<std::string>>;

// The namespace IRIs are used to build the expected rows.
const std::string Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string Ex = "http://example.org/";
const std::string Foaf = "http://xmlns.com/foaf/0.1/";

std::string Document(const std::string& Body)
{
    return "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns:rdf=\"" + Rdf + "\" xmlns:ex=\"" + Ex + "\">\n" + Body +
           "\n</rdf:RDF>\n";
}

// A loader with its own table and lists, as the file structure lends them.
struct TLoaded {
    // The table and the lists are declared before Loader. They are therefore built before Load
    // runs in the constructor and destroyed only after the loader.
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    TXmlLoader Loader;

    // Load runs in the constructor, so a broken or missing file throws while a TLoaded is being
    // built. With LoadAll false, only the first chunk is in the table afterwards.
    explicit TLoaded(const std::string& FileName, bool LoadAll = true) : Loader(FileName)
    {
        Loader.SetTable(&Table);
        Loader.SetPrefixes(&Prefixes);
        Loader.SetClasses(&Classes);
        Loader.SetLoadAll(LoadAll);
        Loader.Load();
    }
};

// Sorting makes the comparison independent of the order in which rows are emitted.
TRows Sorted(TRows Rows)
{
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

struct TConstructCase {
    const char* Name;
    std::string Body;
    TRows Rows;
};

TEST(XmlLoader, EachConstructGivesItsRows)
{
    const std::string XmlLiteral = Rdf + "XMLLiteral";
    const std::vector<TConstructCase> Cases = {
        {"rdf:ID subject and object as written, rdf:about resolved",
         "<rdf:Description rdf:ID=\"alice\" xml:base=\"http://example.org/base/\">"
         "<ex:knows rdf:resource=\"../bob\"/><ex:likes><rdf:Description rdf:ID=\"carol\"/></ex:likes>"
         "</rdf:Description>",
         {{"alice", Ex + "knows", Ex + "bob", "", ""}, {"alice", Ex + "likes", "carol", "", ""}}},
        {"rdf:nodeID as written, blank nodes of the parser numbered",
         "<rdf:Description rdf:nodeID=\"n1\"><ex:p>a</ex:p></rdf:Description>"
         "<rdf:Description><ex:p rdf:nodeID=\"n1\"/></rdf:Description>",
         {{"_:n1", Ex + "p", "a", "", ""}, {"_:1", Ex + "p", "_:n1", "", ""}}},
        {"typed node element stores its type",
         "<ex:Person rdf:about=\"http://example.org/a\"><ex:name>A</ex:name></ex:Person>",
         {{Ex + "a", Rdf + "type", Ex + "Person", "", ""}, {Ex + "a", Ex + "name", "A", "", ""}}},
        {"property attributes with the language in force, rdf:type attribute",
         "<rdf:Description rdf:about=\"http://example.org/a\" xml:lang=\"de\" ex:name=\"Anna\" "
         "rdf:type=\"http://example.org/C\"/>",
         {{Ex + "a", Ex + "name", "Anna", "", "de"}, {Ex + "a", Rdf + "type", Ex + "C", "", ""}}},
        {"datatype and language go into object_datatype",
         "<rdf:Description rdf:about=\"http://example.org/a\">"
         "<ex:age rdf:datatype=\"http://www.w3.org/2001/XMLSchema#int\">7</ex:age>"
         "<ex:name xml:lang=\"fr\">Anne</ex:name><ex:note></ex:note></rdf:Description>",
         {{Ex + "a", Ex + "age", "7", "", "http://www.w3.org/2001/XMLSchema#int"},
          {Ex + "a", Ex + "name", "Anne", "", "fr"},
          {Ex + "a", Ex + "note", "", "", ""}}},
        {"a repeated property gives one row per value",
         "<rdf:Description rdf:about=\"http://example.org/a\">"
         "<ex:knows rdf:resource=\"http://example.org/b\"/><ex:knows rdf:resource=\"http://example.org/c\"/>"
         "</rdf:Description>",
         {{Ex + "a", Ex + "knows", Ex + "b", "", ""}, {Ex + "a", Ex + "knows", Ex + "c", "", ""}}},
        {"parseType Resource links a new blank node",
         "<rdf:Description rdf:about=\"http://example.org/a\">"
         "<ex:address rdf:parseType=\"Resource\"><ex:city>Rome</ex:city></ex:address></rdf:Description>",
         {{Ex + "a", Ex + "address", "_:1", "", ""}, {"_:1", Ex + "city", "Rome", "", ""}}},
        {"parseType Literal keeps the XML, angle brackets included",
         "<rdf:Description rdf:about=\"http://example.org/a\">"
         "<ex:html rdf:parseType=\"Literal\"><ex:b class='x'>bold &amp; more</ex:b></ex:html></rdf:Description>",
         {{Ex + "a", Ex + "html", "<ex:b xmlns:ex=\"http://example.org/\" class=\"x\">bold &amp; more</ex:b>", "",
           XmlLiteral}}},
        {"parseType Collection builds an rdf:List",
         "<rdf:Description rdf:about=\"http://example.org/a\"><ex:list rdf:parseType=\"Collection\">"
         "<rdf:Description rdf:about=\"http://example.org/x\"/><rdf:Description rdf:about=\"http://example.org/y\"/>"
         "</ex:list></rdf:Description>",
         {{Ex + "a", Ex + "list", "_:1", "", ""},
          {"_:1", Rdf + "first", Ex + "x", "", ""},
          {"_:1", Rdf + "rest", "_:2", "", ""},
          {"_:2", Rdf + "first", Ex + "y", "", ""},
          {"_:2", Rdf + "rest", Rdf + "nil", "", ""}}},
        {"rdf:li numbers the members of a container",
         "<rdf:Bag rdf:about=\"http://example.org/bag\"><rdf:li>one</rdf:li><rdf:li>two</rdf:li></rdf:Bag>",
         {{Ex + "bag", Rdf + "type", Rdf + "Bag", "", ""},
          {Ex + "bag", Rdf + "_1", "one", "", ""},
          {Ex + "bag", Rdf + "_2", "two", "", ""}}},
    };
    // One directory serves all cases; each case overwrites "case.rdf".
    TTempDir Dir;
    for (const TConstructCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLoaded L(Dir.Write("case.rdf", Document(C.Body)));
        EXPECT_EQ(L.Table.Rows(), C.Rows);
        // The whole file is loaded, so there is no further chunk, and RecordCount equals the row
        // count.
        EXPECT_FALSE(L.Loader.HasNext());
        EXPECT_EQ(L.Loader.RecordCount(), static_cast<int32_t>(C.Rows.size()));
    }
}

TEST(XmlLoader, FlatAndNestedWritingsOfTheSameDataGiveTheSameRows)
{
    // These two files hold the same graph, one written flat and one nested.
    TLoaded Flat(DataFile("rdf/xml/people_flat.rdf"));
    TLoaded Nested(DataFile("rdf/xml/people_nested.rdf"));
    const std::string Alice = Ex + "people/alice", Bob = Ex + "people/bob";
    const TRows Expected = Sorted({
        {Alice, Rdf + "type", Foaf + "Person", "", ""},
        {Alice, Foaf + "name", "Alice", "", ""},
        {Alice, Foaf + "knows", Bob, "", ""},
        {Alice, Foaf + "knows", Ex + "people/carol", "", ""},
        {Alice, "http://example.org/ns#address", Ex + "address/1", "", ""},
        {Ex + "address/1", Rdf + "type", "http://example.org/ns#Address", "", ""},
        {Ex + "address/1", "http://example.org/ns#city", "Berlin", "", ""},
        {Ex + "address/1", "http://example.org/ns#zip", "10115", "", ""},
        {Bob, Rdf + "type", Foaf + "Person", "", ""},
        {Bob, Foaf + "name", "Bob", "", "en"},
        {Bob, Foaf + "age", "42", "", "http://www.w3.org/2001/XMLSchema#integer"},
    });
    EXPECT_EQ(Sorted(Flat.Table.Rows()), Expected);
    EXPECT_EQ(Sorted(Nested.Table.Rows()), Expected);
    // Each class appears once, although Person types two nodes. Nesting changes the order, so the
    // nested list is compared without order.
    EXPECT_EQ(Flat.Classes, (std::vector<std::string>{Foaf + "Person", "http://example.org/ns#Address"}));
    EXPECT_THAT(Nested.Classes, ::testing::UnorderedElementsAreArray(Flat.Classes));
    // Namespaces in the order of declaration.
    TNameValueList Prefixes;
    Prefixes.Add("rdf", Rdf);
    Prefixes.Add("foaf", Foaf);
    Prefixes.Add("ex", "http://example.org/ns#");
    // The prefix lists are compared in declaration order.
    EXPECT_EQ(Flat.Prefixes, Prefixes);
    EXPECT_EQ(Nested.Prefixes, Prefixes);
}

TEST(XmlLoader, RelativeIrisResolveAgainstTheFileItself)
{
    TTempDir Dir;
    // The file name holds a space. "#me" resolves against the file's IRI, in which the space is
    // written as "%20".
    const std::string File = Dir.Write("my data.rdf", Document("<rdf:Description rdf:about=\"#me\"><ex:p>v</ex:p>"
                                                               "</rdf:Description>"));
    TLoaded L(File);
    ASSERT_EQ(L.Table.Rows().size(), 1u);
    EXPECT_EQ(L.Table.Rows()[0][0], FileNameToIri(File) + "#me");
    EXPECT_NE(L.Table.Rows()[0][0].find("/my%20data.rdf#me"), std::string::npos) << L.Table.Rows()[0][0];
}

TEST(XmlLoader, AnElementThatBreaksTheGrammarIsSkippedAndCounted)
{
    TTempDir Dir;
    // "1bad" starts with a digit, so it is not an XML name. Only that node is skipped, and the
    // nodes around it still load.
    const std::string File = Dir.Write(
        "bad.rdf", Document("<rdf:Description rdf:about=\"http://example.org/a\"><ex:p>1</ex:p></rdf:Description>\n"
                            "<rdf:Description rdf:ID=\"1bad\"><ex:p>2</ex:p></rdf:Description>\n"
                            "<rdf:Description rdf:about=\"http://example.org/c\"><ex:p>3</ex:p></rdf:Description>"));
    TLoaded L(File);
    EXPECT_EQ(L.Table.Rows(), (TRows{{Ex + "a", Ex + "p", "1", "", ""}, {Ex + "c", Ex + "p", "3", "", ""}}));
    EXPECT_EQ(L.Loader.Skipped().Count(), 1);
    EXPECT_EQ(L.Loader.Skipped().FirstLine(), 4);
    EXPECT_EQ(L.Loader.Skipped().FirstMessage(), File + ":4:1: rdf:ID \"1bad\" is not an XML name");
}

TEST(XmlLoader, AFileThatIsNotWellFormedFailsWithLineAndColumn)
{
    TTempDir Dir;
    // The closing tag on the third line is misspelt. The loader throws with file:line:column
    // instead of skipping.
    const std::string File = Dir.Write("broken.rdf", "<rdf:RDF xmlns:rdf=\"" + Rdf +
                                                         "\">\n  <rdf:Description rdf:about=\"http://e/a\">\n"
                                                         "  </rdf:Descripton>\n</rdf:RDF>\n");
    try {
        TLoaded L(File);
        FAIL() << "loaded a broken file";
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()), File + ":3:5: mismatched tag");
    }
    // A missing file throws EInOutError, not a syntax error.
    EXPECT_THROW(TLoaded L(Dir.File("missing.rdf")), EInOutError);
}

// A document of Count top-level descriptions, each with a name and a text of Padding bytes.
std::string GenerateNodes(int Count, std::size_t Padding)
{
    const std::string Text(Padding, 'x');
    std::string Body;
    for (int I = 0; I < Count; ++I)
        Body += "<rdf:Description rdf:about=\"http://example.org/n" + std::to_string(I) + "\"><ex:name>n" +
                std::to_string(I) + "</ex:name><ex:text>" + Text + "</ex:text></rdf:Description>\n";
    return Document(Body);
}

// The subjects of the table's first and last rows, and the number of rows.
std::string ChunkText(TTripleTable& Table)
{
    const TRows Rows = Table.Rows();
    if (Rows.empty())
        return "0";
    // Stripping the Ex prefix turns a subject into "n0". The result reads as count, first subject,
    // "..", last subject.
    return std::to_string(Rows.size()) + " " + Rows.front()[0].substr(Ex.size()) + ".." +
           Rows.back()[0].substr(Ex.size());
}

// Each chunk holds 200 top-level nodes, and each node gives two rows. For example, 450 nodes give
// chunks of 200, 200 and 50 nodes, that is 400, 400 and 100 rows.
TEST(XmlLoader, AChunkedFileIsLoadedTwoHundredTopLevelNodesAtATime)
{
    struct TCase {
        int Nodes;
        std::size_t Padding;
        std::vector<std::string> Chunks;
    };
    const std::vector<TCase> Cases = {
        // Above 20 MiB, the size at which the file structure loads in chunks.
        {450, 48 * 1024, {"400 n0..n199", "400 n200..n399", "100 n400..n449"}},
        // Exactly two chunks: no empty third one.
        {400, 10, {"400 n0..n199", "400 n200..n399"}},
        {1, 10, {"2 n0..n0"}},
        {0, 0, {"0"}},
    };
    TTempDir Dir;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Nodes);
        const std::string File = Dir.Write("chunked.rdf", GenerateNodes(C.Nodes, C.Padding));
        // Only the padded case passes 20 MiB: 450 nodes × 48 KiB is about 21.1 MiB.
        if (C.Padding > 1024) {
            ASSERT_GT(ReadFileBytes(File).size(), 20u * 1024 * 1024);
        }
        TLoaded L(File, false);
        // The constructor has already loaded the first chunk.
        std::vector<std::string> Chunks{ChunkText(L.Table)};
        // The first chunk's rows per byte, extrapolated: every node gives two rows.
        EXPECT_NEAR(L.Loader.RecordCount(), 2 * C.Nodes, C.Nodes / 50.0);
        // Each LoadNext replaces the table's rows with the next chunk. That is why the second
        // chunk shows only n200..n399.
        while (L.Loader.HasNext()) {
            L.Loader.LoadNext();
            Chunks.push_back(ChunkText(L.Table));
        }
        EXPECT_EQ(Chunks, C.Chunks);
        // After the last chunk, NodeIndex equals the number of top-level nodes.
        EXPECT_EQ(L.Loader.NodeIndex(), C.Nodes);
        // Reset brings back the first chunk, and HasNext is true again only when there was more
        // than one chunk.
        L.Loader.Reset();
        EXPECT_EQ(ChunkText(L.Table), C.Chunks.front());
        EXPECT_EQ(L.Loader.HasNext(), C.Chunks.size() > 1);
    }
}

// The document element is itself a typed node, not rdf:RDF. It gives a type row and a row for its
// property attribute, and its type is listed as a class.
TEST(XmlLoader, ADocumentElementThatIsANodeIsTheOneTopLevelNode)
{
    TTempDir Dir;
    TLoaded L(Dir.Write("single.rdf", "<ex:Thing xmlns:ex=\"" + Ex + "\" xmlns:rdf=\"" + Rdf +
                                          "\" rdf:about=\"http://example.org/t\" ex:p=\"v\"/>"),
              false);
    EXPECT_EQ(L.Table.Rows(),
              (TRows{{Ex + "t", Rdf + "type", Ex + "Thing", "", ""}, {Ex + "t", Ex + "p", "v", "", ""}}));
    EXPECT_FALSE(L.Loader.HasNext());
    EXPECT_EQ(L.Classes, std::vector<std::string>{Ex + "Thing"});
}

} // namespace
} // namespace quill::test
