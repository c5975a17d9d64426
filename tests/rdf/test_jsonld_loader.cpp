// The JSON-LD loader: documents in, t_spo rows, classes and prefixes out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/UQuillError.h"
#include "rdf/UJsonLdLoader.h"
#include "rdf/UJsonNodeCache.h"
#include "rdf/UTripleTable.h"
#include "tests/support/UTestSupport.h"
#include "text/UEncoding.h"

namespace quill::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// What one load produced. A row reads "subject|predicate|object", with "|datatype" when the
// datatype column is not empty.
struct TLoaded {
    std::vector<std::string> Rows;
    std::vector<std::string> Classes;
    TNameValueList Prefixes;
    int32_t RecordCount = 0;
};

std::vector<std::string> RowTexts(TTripleTable& Table)
{
    std::vector<std::string> Result;
    for (const auto& R : Table.Rows()) {
        EXPECT_EQ(R[3], "") << "graph_name";
        std::string Text = R[0] + "|" + R[1] + "|" + R[2];
        if (!R[4].empty())
            Text += "|" + R[4];
        Result.push_back(Text);
    }
    return Result;
}

TLoaded LoadFile(const std::string& FileName)
{
    TLoaded Result;
    TTripleTable Table;
    TJsonLdLoader Loader(FileName);
    Loader.SetPrefixes(&Result.Prefixes);
    Loader.SetClasses(&Result.Classes);
    Loader.SetTable(&Table);
    Loader.SetLoadAll(true);
    Loader.Load();
    EXPECT_FALSE(Loader.HasNext());
    Result.Rows = RowTexts(Table);
    Result.RecordCount = Loader.RecordCount();
    return Result;
}

class JsonLdLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { TJsonNodeCache::Clear(); }
    void TearDown() override { TJsonNodeCache::Clear(); }
    // Every document gets a path of its own, so the process-wide cache never mixes them up.
    TLoaded Load(const std::string& Bytes)
    {
        return LoadFile(FDir.Write("doc" + std::to_string(FCount++) + ".jsonld", Bytes));
    }
    TTempDir FDir;
    int FCount = 0;
};

struct TDocCase {
    const char* Name;
    std::string Json;
    std::vector<std::string> Rows;
    std::vector<std::string> Classes;
};

void PrintTo(const TDocCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

const TDocCase DocCases[] = {
    {"GraphWithTwoNodes",
     R"({"@context": {"name": "http://schema.org/name"},
         "@graph": [
           {"@id": "http://ex.org/a", "name": "Alice"},
           {"@id": "http://ex.org/b", "name": "Bob", "age": 42}
         ]})",
     {"http://ex.org/a|name|Alice", "http://ex.org/b|name|Bob", "http://ex.org/b|age|42"},
     {}},
    {"NestedObjectsWithAndWithoutId",
     R"({"@id": "http://ex.org/a",
         "knows": {"@id": "http://ex.org/b", "name": "Bob"},
         "address": {"city": "Paris"},
         "friend": {"name": "Carl"}})",
     {"http://ex.org/b|name|Bob", "http://ex.org/a|knows|http://ex.org/b", "_:b0|city|Paris",
      "http://ex.org/a|address|_:b0", "_:b1|name|Carl", "http://ex.org/a|friend|_:b1"},
     {}},
    // The alias of the top context still holds for the second node after the first one's nested
    // object. (The outer object holding the graph takes _:b0.)
    {"ContextAliasForIdHoldsAcrossNestedObjects",
     R"({"@context": {"uid": "@id"},
         "@graph": [
           {"uid": "http://ex.org/a", "address": {"city": "Rome"}},
           {"uid": "http://ex.org/b", "name": "Bob"}
         ]})",
     {"_:b1|city|Rome", "http://ex.org/a|address|_:b1", "http://ex.org/b|name|Bob"},
     {}},
    // An inner context overrides the alias for its own subtree only.
    {"InnerContextOverridesForItsSubtree",
     R"({"@context": {"uid": "@id"},
         "@graph": [
           {"@context": {"uid": "http://ex.org/uid"}, "@id": "http://ex.org/a", "uid": "u-1"},
           {"uid": "http://ex.org/b", "name": "Bob"}
         ]})",
     {"http://ex.org/a|uid|u-1", "http://ex.org/b|name|Bob"},
     {}},
    {"TypeIrisBecomeClassesUnderTheirBaseNames",
     R"({"@context": {"kind": "@type"},
         "@graph": [
           {"@id": "http://ex.org/a", "@type": "http://ex.org/vocab#Person"},
           {"@id": "http://ex.org/b", "@type": ["http://schema.org/Person", "http://schema.org/Agent"]},
           {"@id": "http://ex.org/c", "kind": "http://ex.org/Thing"}
         ]})",
     {"http://ex.org/a|type|Person", "http://ex.org/b|type|Person", "http://ex.org/b|type|Agent",
      "http://ex.org/c|kind|Thing"},
     {"Person", "Agent", "Thing"}},
    // A value object is a literal of its parent: its type or language is the datatype, and it
    // makes neither a class nor a row of its own.
    {"ValueObjectsGiveTheirValueToTheParent",
     R"({"@id": "http://ex.org/a",
         "born": {"@value": "1990-01-01", "@type": "http://www.w3.org/2001/XMLSchema#date"},
         "title": {"@value": "Chef", "@language": "fr"},
         "size": {"@value": 3}})",
     {"http://ex.org/a|born|1990-01-01|http://www.w3.org/2001/XMLSchema#date", "http://ex.org/a|title|Chef|fr",
      "http://ex.org/a|size|3"},
     {}},
    // Numbers keep the text they were written with, however long or small.
    {"StringsAreStoredAsDecodedAndScalarsAsTheirTexts",
     R"({"@id": "x", "title": "\"Quoted\" title", "html": "<b>bold</b>", "tab": "a\tb\u00e9",
         "int": -7, "big": 12345678901234567890, "real": 3.250, "one": 1.0, "exp": 1e3,
         "small": 0.0007, "huge": 123456789012345678901234567890, "neg": -2.5E-3, "in": "1.50",
         "ok": true, "no": false, "none": null})",
     {"x|title|\"Quoted\" title", "x|html|<b>bold</b>", "x|tab|a\tb\xC3\xA9", "x|int|-7", "x|big|12345678901234567890",
      "x|real|3.250", "x|one|1.0", "x|exp|1e3", "x|small|0.0007", "x|huge|123456789012345678901234567890",
      "x|neg|-2.5E-3", "x|in|1.50", "x|ok|true", "x|no|false", "x|none|null"},
     {}},
    // A bare "value" is an ordinary member: nodes with equal values stay apart, and one holding
    // an object links to it.
    {"BareValueIsAnOrdinaryMember",
     R"([{"@type": "QuantitativeValue", "value": 20.9},
         {"name": "a", "value": false}, {"name": "b", "value": false},
         {"@id": "x", "value": {"unit": "m"}}])",
     {"_:b0|type|QuantitativeValue", "_:b0|value|20.9", "_:b1|name|a", "_:b1|value|false", "_:b2|name|b",
      "_:b2|value|false", "_:b3|unit|m", "x|value|_:b3"},
     {"QuantitativeValue"}},
    {"ValueAliasKeepsItsMeaning",
     R"({"@context": {"v": "@value"}, "@id": "x", "size": {"v": "12", "@type": "xsd:int"}})",
     {"x|size|12|xsd:int"},
     {}},
    // List and set items are rows of the member, in order; node items link as nested objects do.
    {"ListAndSetItemsBecomeRowsInOrder",
     R"({"@id": "x", "steps": {"@list": ["one", "two", 3]}, "tags": {"@set": ["b", "a"]},
         "people": {"@list": [{"@id": "p1", "name": "P"}, "q"]}, "none": {"@list": []}})",
     {"x|steps|one", "x|steps|two", "x|steps|3", "x|tags|b", "x|tags|a", "p1|name|P", "x|people|p1", "x|people|q"},
     {}},
    {"SingleLineArray",
     R"([{"@id": "http://ex.org/a", "name": "A"}, {"@id": "http://ex.org/b", "name": "B"}])",
     {"http://ex.org/a|name|A", "http://ex.org/b|name|B"},
     {}},
    {"DataPadding", "data({\"@id\": \"http://ex.org/a\", \"name\": \"Alice\"})\n", {"http://ex.org/a|name|Alice"}, {}},
    {"JsonLinesLoadsEveryObjectAndNumbersBlankNodesOn",
     "{\"@id\": \"http://ex.org/a\", \"name\": \"A\"}\n"
     "{\"name\": \"B\"}\n"
     "\n"
     "{\"name\": \"C\", \"knows\": {\"name\": \"D\"}}\n",
     {"http://ex.org/a|name|A", "_:b0|name|B", "_:b1|name|C", "_:b2|name|D", "_:b1|knows|_:b2"},
     {}},
    // The "}" closing the address stands at the start of its line but is followed by another
    // "}", so it does not end the second object.
    {"TwoMultipleLineObjects",
     "{\n"
     "  \"@id\": \"http://ex.org/a\",\n"
     "  \"name\": \"A\"\n"
     "},\n"
     "// the second one\n"
     "{\n"
     "  \"name\": \"B\",\n"
     "  \"address\": {\n"
     "    \"city\": \"Oslo\"\n"
     "}\n"
     "}\n",
     {"http://ex.org/a|name|A", "_:b0|name|B", "_:b1|city|Oslo", "_:b0|address|_:b1"},
     {}},
    {"MembersThatAreAllObjectsGiveComposedNames",
     R"({"@id": "x", "addr": {"home": {"city": "A"}, "ex:work": {"city": "B"}}})",
     {"_:b0|city|A", "x|addr_home|_:b0", "_:b1|city|B", "x|addr_ex_work|_:b1"},
     {}},
    // The context of such an object applies to its children and is not stored as data.
    {"ContextOfAnObjectOfNamedObjectsIsApplied",
     R"({"@context": {"uid": "@id"}, "people": {"uid": "http://ex.org/p", "name": "P"}})",
     {"http://ex.org/p|name|P"},
     {}},
    {"SingleElementArrayIdBecomesTheNodeId",
     R"({"@id": "x", "member": {"list": [{"@id": "y", "name": "Y"}]}})",
     {"y|name|Y", "_:b0|list|y", "x|member|y"},
     {}},
};

class JsonLdDocuments : public JsonLdLoaderTest, public ::testing::WithParamInterface<TDocCase> {};

TEST_P(JsonLdDocuments, GiveTheExpectedRowsAndClasses)
{
    const TDocCase& C = GetParam();
    const TLoaded L = Load(C.Json);
    EXPECT_THAT(L.Rows, ElementsAreArray(C.Rows));
    EXPECT_THAT(L.Classes, ElementsAreArray(C.Classes));
    EXPECT_EQ(L.RecordCount, static_cast<int32_t>(L.Rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonLdDocuments, ::testing::ValuesIn(DocCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(JsonLdLoaderTest, ContextTermsFillThePrefixList)
{
    const TLoaded L = Load(R"({"@context": ["http://remote.example/ctx.jsonld",
                                            {"foaf": "http://xmlns.com/foaf/0.1/", "uid": "@id",
                                             "nick": {"@id": "foaf:nick"}}],
                               "uid": "http://ex.org/a", "foaf:name": "A"})");
    EXPECT_EQ(L.Prefixes.Text(), "foaf=http://xmlns.com/foaf/0.1/\nuid=@id");
    // The remote context is left alone and the alias of the local one applies.
    EXPECT_THAT(L.Rows, ElementsAreArray({"http://ex.org/a|foaf:name|A"}));
}

struct TErrorCase {
    const char* Name;
    std::string Json;
    // Besides the file name.
    std::string Message;
};

void PrintTo(const TErrorCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

const TErrorCase ErrorCases[] = {
    {"InvalidJson", R"({"@id": "x", "name": })", "maybe not a valid JSON file."},
    {"EmptyFile", "", "maybe not a valid JSON file."},
    {"PlainText", "hello world\n", "maybe not a valid JSON file."},
    // The object of line 7 is cut off: it must not merge with the next line into one string.
    {"JsonLinesWithABrokenObject",
     "{\"a\": 1}\n{\"a\": 2}\n{\"a\": 3}\n{\"a\": 4}\n{\"a\": 5}\n{\"a\": 6}\n{\"a\": \"x\n y\"}\n",
     "maybe not a valid JSON file. Line 7: "},
    {"IdThatIsAnObject", R"({"@id": {"x": 1}, "name": "A"})", "Not a value"},
    // Numbers are kept as written, but only well-formed ones.
    {"MalformedNumber", R"({"@id": "x", "n": 01})", "maybe not a valid JSON file."},
};

class JsonLdErrors : public JsonLdLoaderTest, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(JsonLdErrors, RaiseTheirMessage)
{
    const TErrorCase& C = GetParam();
    try {
        Load(C.Json);
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_THAT(E.what(), HasSubstr(C.Message));
        if (C.Message.starts_with("maybe")) {
            EXPECT_THAT(E.what(), HasSubstr("File \"" + FDir.Path()));
        }
    }
    // A file that failed leaves nothing behind to be found by the next load.
    if (C.Message != "Not a value") {
        EXPECT_EQ(TJsonNodeCache::Count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonLdErrors, ::testing::ValuesIn(ErrorCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(JsonLdLoaderTest, MissingFileRaisesAnInOutError)
{
    EXPECT_THROW(LoadFile(FDir.File("absent.jsonld")), EInOutError);
}

TEST_F(JsonLdLoaderTest, ReadsTheFileInItsEncoding)
{
    const std::string Doc = "{\"@id\": \"x\", \"name\": \"Zo\xC3\xAB\"}";
    const std::string Expected = "x|name|Zo\xC3\xAB";
    EXPECT_THAT(Load("\xEF\xBB\xBF" + Doc).Rows, ElementsAreArray({Expected}));
    EXPECT_THAT(Load("\xFF\xFE" + Utf8ToUtf16(Doc, false)).Rows, ElementsAreArray({Expected}));
    EXPECT_THAT(Load(Utf8ToUtf16(Doc, true)).Rows, ElementsAreArray({Expected}));
    // Not UTF-8: Windows-1252.
    EXPECT_THAT(Load("{\"@id\": \"x\", \"name\": \"Zo\xEB\"}").Rows, ElementsAreArray({Expected}));
}

// Objects far longer than the first lines the layout detector once looked at.
TEST_F(JsonLdLoaderTest, LongPrettyPrintedObjectsAreEachLoaded)
{
    std::string Text;
    for (int i = 0; i < 2; ++i) {
        Text += "{\n  \"@id\": \"o" + std::to_string(i) + "\"";
        for (int m = 0; m < 120; ++m)
            Text += ",\n  \"m" + std::to_string(m) + "\": \"v\"";
        Text += "\n}\n";
    }
    const TLoaded L = Load(Text);
    ASSERT_EQ(L.Rows.size(), 240u);
    EXPECT_EQ(L.Rows.front(), "o0|m0|v");
    EXPECT_EQ(L.Rows.back(), "o1|m119|v");
}

TEST_F(JsonLdLoaderTest, ResetLoadsTheSameRowsAgain)
{
    const std::string File = FDir.Write("r.jsonld", "{\"name\": \"A\"}\n{\"name\": \"B\", \"x\": {\"y\": 1}}\n");
    TTripleTable Table;
    TNameValueList Prefixes;
    std::vector<std::string> Classes;
    TJsonLdLoader Loader(File);
    Loader.SetPrefixes(&Prefixes);
    Loader.SetClasses(&Classes);
    Loader.SetTable(&Table);
    Loader.Load();
    const std::vector<std::string> First = RowTexts(Table);
    ASSERT_EQ(First.size(), 4u);
    Loader.Reset();
    EXPECT_EQ(RowTexts(Table), First);
    EXPECT_EQ(Loader.RecordCount(), 4);
}

} // namespace
} // namespace quill::test
