// Every loadable format reaches the record loop through the same reader: the format is taken
// from the file's extension and the rows come out in both data modes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/UQuillError.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfReader.h"
#include "tests/rdf/test_reader_loop.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using TStrings = std::vector<std::string>;

using test::ReadLikeTheLoop;

// Opens the reader only to read its column names and closes it again, so the caller can open the
// same reader afresh afterwards.
TStrings FieldNames(TRdfReader& R)
{
    TStrings Names;
    R.Open();
    for (int32_t i = 0; i < R.GetFieldCount(); ++i)
        Names.push_back(R.FieldName(i));
    R.Close();
    return Names;
}

// The file's extension decides which loader reads Text.
struct TFormatCase {
    const char* FileName;
    const char* Text;
};

// Two people with a name and an age, written in each format.
const TFormatCase PeopleFiles[] = {
    {"people.nt", "<http://ex.org/p1> <http://xmlns.com/foaf/0.1/name> \"Ann\" .\n"
                  "<http://ex.org/p1> <http://xmlns.com/foaf/0.1/age> \"31\" .\n"
                  "<http://ex.org/p2> <http://xmlns.com/foaf/0.1/name> \"Bob\" .\n"
                  "<http://ex.org/p2> <http://xmlns.com/foaf/0.1/age> \"42\" .\n"},
    {"people.ttl", "@prefix ex: <http://ex.org/> .\n"
                   "ex:p1 <http://xmlns.com/foaf/0.1/name> \"Ann\" ; <http://xmlns.com/foaf/0.1/age> \"31\" .\n"
                   "ex:p2 <http://xmlns.com/foaf/0.1/name> \"Bob\" ;\n    <http://xmlns.com/foaf/0.1/age> \"42\" .\n"},
    {"people.rdf",
     "<?xml version=\"1.0\"?>\n"
     "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:foaf=\"http://xmlns.com/foaf/0.1/\">\n"
     " <rdf:Description "
     "rdf:about=\"http://ex.org/p1\"><foaf:name>Ann</foaf:name><foaf:age>31</foaf:age></rdf:Description>\n"
     " <rdf:Description rdf:about=\"http://ex.org/p2\" foaf:name=\"Bob\"><foaf:age>42</foaf:age></rdf:Description>\n"
     "</rdf:RDF>\n"},
    {"people.jsonld", "{\"@graph\": [\n"
                      "  {\"@id\": \"http://ex.org/p1\", \"name\": \"Ann\", \"age\": \"31\"},\n"
                      "  {\"@id\": \"http://ex.org/p2\", \"name\": \"Bob\", \"age\": \"42\"}\n"
                      "]}\n"},
};

// Each parameter is one format; clearing the file-structure cache keeps one case's parse from
// being reused by another.
class FormatsReaderTest : public ::testing::TestWithParam<TFormatCase> {
protected:
    void SetUp() override { TRdfFileStructCache::Clear(); }
    void TearDown() override { TRdfFileStructCache::Clear(); }
    test::TTempDir Dir;
};

// Whether prefixed, nested, attribute-based or plain JSON keys, every format must produce the same
// relational columns and rows.
TEST_P(FormatsReaderTest, RelationalRowsAreTheSameInEveryFormat)
{
    TRdfReader R;
    R.SetFileName(Dir.Write(GetParam().FileName, GetParam().Text));
    R.SetDataMode(TRdfDataMode::Relational);
    // Columns are the subject followed by the local names of the predicates, in the order they
    // first appear.
    EXPECT_EQ(FieldNames(R), (TStrings{"subject", "name", "age"}));
    EXPECT_EQ(ReadLikeTheLoop(R),
              (std::vector<TStrings>{{"http://ex.org/p1", "Ann", "31"}, {"http://ex.org/p2", "Bob", "42"}}));
}

// No data mode is set here, and the default mode gives four rows for four triples.
TEST_P(FormatsReaderTest, SPOGivesOneRowPerTriple)
{
    TRdfReader R;
    R.SetFileName(Dir.Write(GetParam().FileName, GetParam().Text));
    const auto Rows = ReadLikeTheLoop(R);
    ASSERT_EQ(Rows.size(), 4u);
    std::map<std::string, std::string> Names;
    for (const auto& Row : Rows)
        if (Row[1] == "name" || Row[1] == "http://xmlns.com/foaf/0.1/name")
            Names[Row[0]] = Row[2];
    // Keying by subject makes the check independent of the order in which each format emits its
    // triples.
    EXPECT_EQ(Names, (std::map<std::string, std::string>{{"http://ex.org/p1", "Ann"}, {"http://ex.org/p2", "Bob"}}));
}

// Test names take the extension only, for example "people.jsonld" gives "jsonld", because gtest
// does not allow a dot in a parameter name.
INSTANTIATE_TEST_SUITE_P(Formats, FormatsReaderTest, ::testing::ValuesIn(PeopleFiles), [](const auto& Info) {
    std::string Name = Info.param.FileName;
    return Name.substr(Name.find('.') + 1);
});

// Setting the file name is accepted; the refusal comes from Open, with the same message the cache
// gives.
TEST(FormatsReaderErrors, UnreadableFormatsAreRefused)
{
    test::TTempDir Dir;
    for (const char* File : {"a.trig", "a.trix", "a.html"}) {
        TRdfReader R;
        R.SetFileName(Dir.Write(File, "x"));
        try {
            R.Open();
            // Reached only if Open did not throw for a format that has no loader.
            ADD_FAILURE() << File;
        } catch (const EQuillError& E) {
            EXPECT_STREQ(E.what(), "Not supported RDF format") << File;
        }
    }
}

} // namespace
} // namespace quill
