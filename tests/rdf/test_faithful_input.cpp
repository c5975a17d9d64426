// Loading keeps every statement: N-Triples folding in any order and across chunks, and the
// relational class filter that selects by class statements only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "rdf/UNtLoader.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "rdf/UTripleTable.h"
#include "tests/rdf/test_reader_loop.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using TRow = std::vector<std::string>;
using TRows = std::vector<TRow>;

// subject, predicate, object of every row, chunk after chunk.
TRows LoadNt(const std::string& FileName, bool All)
{
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    TNtLoader Loader(FileName);
    Loader.SetPrefixes(&Prefixes);
    Loader.SetClasses(&Classes);
    Loader.SetTable(&Table);
    Loader.SetLoadAll(All);
    Loader.Load();
    TRows Rows;
    auto Take = [&] {
        for (const auto& R : Table.Rows())
            Rows.push_back({R[0], R[1], R[2]});
    };
    Take();
    while (Loader.HasNext()) {
        Loader.LoadNext();
        Take();
    }
    return Rows;
}

struct TFoldCase {
    const char* Name;
    std::string Text;
    TRows Rows;
};

void PrintTo(const TFoldCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class NtFolding : public ::testing::TestWithParam<TFoldCase> {};

TEST_P(NtFolding, EveryStatementReachesARow)
{
    test::TTempDir Dir;
    EXPECT_EQ(LoadNt(Dir.Write("f.nt", GetParam().Text), true), GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NtFolding,
    ::testing::Values(
        TFoldCase{"IntroductionFirstFolds",
                  "<http://e/s> <http://e/p> _:p .\n_:p <http://e/q> \"x\" .\n",
                  {{"http://e/s", "p_q", "x"}}},
        // The description has become rows of its own: the link to it is kept as a row.
        TFoldCase{"DescriptionFirstKeepsBoth",
                  "_:p <http://e/q> \"x\" .\n<http://e/s> <http://e/p> _:p .\n",
                  {{"_:p", "q", "x"}, {"http://e/s", "p", "_:p"}}},
        TFoldCase{"NeverDescribedIsWrittenAtTheEnd",
                  "<http://e/s> <http://e/r> _:empty .\n<http://e/s> <http://e/n> \"v\" .\n",
                  {{"http://e/s", "n", "v"}, {"http://e/s", "r", "_:empty"}}},
        // A second parent met after the description has been folded into the first.
        TFoldCase{"LateSecondParentKeepsItsLink",
                  "<http://e/a> <http://e/p> _:b .\n_:b <http://e/q> \"x\" .\n<http://e/c> <http://e/r> _:b .\n",
                  {{"http://e/a", "p_q", "x"}, {"http://e/c", "r", "_:b"}}},
        TFoldCase{"NestedInnerNeverDescribed",
                  "<http://e/s> <http://e/p> _:b1 .\n_:b1 <http://e/q> _:b2 .\n",
                  {{"http://e/s", "p_q", "_:b2"}}}));

TEST(NtFoldingInChunks, BlankObjectsNeverDescribedAreWrittenWhenTheFileEnds)
{
    std::string Text = "<http://e/s> <http://e/r> _:empty .\n<http://e/s2> <http://e/a> _:later .\n";
    for (int i = 0; i < 1200; ++i)
        Text += "<http://e/f" + std::to_string(i) + "> <http://e/v> \"" + std::to_string(i) + "\" .\n";
    Text += "_:later <http://e/c> \"y\" .\n_:p <http://e/q> \"x\" .\n<http://e/t> <http://e/p> _:p .\n";
    test::TTempDir Dir;
    const std::string File = Dir.Write("chunks.nt", Text);
    const TRows Chunked = LoadNt(File, false);
    ASSERT_EQ(Chunked.size(), 1200u + 4u);
    EXPECT_EQ(Chunked[1200], (TRow{"http://e/s2", "a_c", "y"}));
    EXPECT_EQ(Chunked[1201], (TRow{"_:p", "q", "x"}));
    EXPECT_EQ(Chunked[1202], (TRow{"http://e/t", "p", "_:p"}));
    EXPECT_EQ(Chunked.back(), (TRow{"http://e/s", "r", "_:empty"}));
    // Loading at once gives the same rows.
    EXPECT_EQ(LoadNt(File, true), Chunked);
}

// The subjects of the relational rows of the class.
std::vector<std::string> SubjectsOfClass(const std::string& FileName, const std::string& Class)
{
    TRdfReader R;
    R.SetFileName(FileName);
    R.SetDataMode(TRdfDataMode::Relational);
    R.SetClassType(Class);
    std::vector<std::string> Subjects;
    for (const auto& Row : test::ReadLikeTheLoop(R))
        Subjects.push_back(Row[0]);
    EXPECT_EQ(R.GetRecordCount(), static_cast<int32_t>(Subjects.size()));
    return Subjects;
}

struct TClassCase {
    const char* Name;
    const char* FileName;
    std::string Text;
    std::string Class;
    std::vector<std::string> Subjects;
};

void PrintTo(const TClassCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class RelationalClassFilter : public ::testing::TestWithParam<TClassCase> {
protected:
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override { TRdfFileStructCache::Clear(); }
};

TEST_P(RelationalClassFilter, KeepsOnlySubjectsWithAClassStatement)
{
    test::TTempDir Dir;
    const TClassCase& C = GetParam();
    EXPECT_EQ(SubjectsOfClass(Dir.Write(C.FileName, C.Text), C.Class), C.Subjects);
}

const std::string Foaf = "http://xmlns.com/foaf/0.1/";

INSTANTIATE_TEST_SUITE_P(
    Loaders, RelationalClassFilter,
    ::testing::Values(TClassCase{"TurtleDomainIsNoInstance",
                                 "c.ttl",
                                 "@prefix foaf: <" + Foaf +
                                     "> .\n"
                                     "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                     "<http://e/ann> a foaf:Person ; foaf:name \"Ann\" .\n"
                                     "<http://e/worksFor> rdfs:domain foaf:Person .\n"
                                     "<http://e/bob> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> foaf:Person .\n",
                                 "foaf:Person",
                                 {"http://e/ann", "http://e/bob"}},
                      TClassCase{"NTriplesRangeIsNoInstance",
                                 "c.nt",
                                 "<http://e/p> <http://www.w3.org/2000/01/rdf-schema#range> <http://e/C> .\n"
                                 "<http://e/a> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://e/C> .\n",
                                 "http://e/C",
                                 {"http://e/a"}},
                      TClassCase{"JsonLdOtherMemberIsNoClass",
                                 "c.jsonld",
                                 R"([{"@id": "http://e/a", "@type": "Place", "name": "A"},
                       {"@id": "http://e/b", "kind": "Place", "name": "B"},
                       {"@id": "http://e/c", "type": "Place"}])",
                                 "Place",
                                 {"http://e/a", "http://e/c"}},
                      TClassCase{
                          "RdfXmlTypedNodeIsAnInstance",
                          "c.rdf",
                          "<?xml version=\"1.0\"?>\n"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
                          "         xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\" xmlns:foaf=\"" +
                              Foaf +
                              "\">\n"
                              "  <foaf:Person rdf:about=\"http://e/ann\"><foaf:name>Ann</foaf:name></foaf:Person>\n"
                              "  <rdf:Description rdf:about=\"http://e/worksFor\">\n"
                              "    <rdfs:domain rdf:resource=\"" +
                              Foaf +
                              "Person\"/>\n"
                              "  </rdf:Description>\n"
                              "</rdf:RDF>\n",
                          Foaf + "Person",
                          {"http://e/ann"}}));

} // namespace
} // namespace quill
