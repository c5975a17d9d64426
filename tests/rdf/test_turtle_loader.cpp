// The Turtle loader's rows in t_spo, its class and prefix lists, chunks, skipped statements.
#include <gtest/gtest.h>

#include "logging/ULog.h"
#include "platform/UNameValueList.h"
#include "platform/UQuillError.h"
#include "rdf/UTripleTable.h"
#include "rdf/UTurtleLoader.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {
namespace {

using TRows = std::vector<std::vector<std::string>>;

const std::string Prefixes = "@prefix ex: <http://ex.org/> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n";

// A loaded file: the table, the lists, the loader.
struct TLoaded {
    // Members are destroyed in reverse order, so Loader, declared last, is destroyed before the
    // folder that holds its file and before the three containers it writes into through the
    // pointers set in the constructor.
    TTempDir Dir;
    TTripleTable Table;
    TNameValueList PrefixList;
    std::vector<std::string> Classes;
    std::unique_ptr<TTurtleLoader> Loader;

    // Writes Text to Name inside Dir and gives the file path to a new loader, then connects its
    // three output containers, all before any Load call. N3 is passed on so that the loader stops
    // on constructs that Turtle lacks.
    TLoaded(const std::string& Text, bool LoadAll = true, const std::string& Name = "in.ttl", bool N3 = false)
    {
        Loader = std::make_unique<TTurtleLoader>(Dir.Write(Name, Text), N3);
        Loader->SetPrefixes(&PrefixList);
        Loader->SetClasses(&Classes);
        Loader->SetTable(&Table);
        // With true, Load reads the whole file; with false it reads only the first chunk of 200
        // statements and LoadNext reads the rest, as the chunk tests expect.
        Loader->SetLoadAll(LoadAll);
    }
    // Rows as subject, predicate, object, object_datatype (graph_name is always empty).
    TRows Rows()
    {
        // Projects each table row to columns 0, 1, 2 and 4, dropping column 3 after checking that
        // it is empty: a row {s, p, o, "", dt} becomes {s, p, o, dt}, which is the shape of the
        // expected rows.
        TRows Result;
        for (const auto& R : Table.Rows()) {
            EXPECT_EQ(R[3], "");
            Result.push_back({R[0], R[1], R[2], R[4]});
        }
        return Result;
    }
};

struct TRowCase {
    const char* Name;
    const char* Text;
    TRows Expected;
};

// Lets GoogleTest print a case by its name alone in failure messages.
void PrintTo(const TRowCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class TurtleRows : public ::testing::TestWithParam<TRowCase> {};

// Loads each case in one go and also requires that no statement was skipped, printing the first
// skip message if one was.
TEST_P(TurtleRows, StoresTheRowModel)
{
    TLoaded L(Prefixes + GetParam().Text);
    L.Loader->Load();
    EXPECT_EQ(L.Rows(), GetParam().Expected);
    EXPECT_EQ(L.Loader->Skipped().Count(), 0) << L.Loader->Skipped().FirstMessage();
}

// The expected rows show the loader's naming. Subjects are expanded and objects keep their written
// form (ex:C). A prefixed predicate becomes prefix_local (foaf:name to foaf_name), while a full
// IRI keeps only the part after its last # or / (v#age to age). A language tag is added to its own
// row's predicate only, and nested lists join their predicates with _. Generated nodes are
// numbered across the whole file: in the nested case, ex:tag [] is _:genid3 because the two
// bracketed nodes before it took 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Constructs, TurtleRows,
    ::testing::Values(
        TRowCase{"PrefixedSubjectExpanded",
                 "ex:alice foaf:name \"Alice\" .",
                 {{"http://ex.org/alice", "foaf_name", "Alice", ""}}},
        TRowCase{"PredicateLocalNames",
                 "<http://ex.org/s> <http://ex.org/v#age> 42 ; a ex:C ; <http://ex.org/path/knows> <http://ex.org/o> .",
                 {{"http://ex.org/s", "age", "42", ""},
                  {"http://ex.org/s", "a", "ex:C", ""},
                  {"http://ex.org/s", "knows", "http://ex.org/o", ""}}},
        TRowCase{"StatementOverSeveralLines",
                 "ex:bob\n  foaf:name \"Bob\" ;\n  foaf:age 30 ;\n  foaf:knows ex:alice .",
                 {{"http://ex.org/bob", "foaf_name", "Bob", ""},
                  {"http://ex.org/bob", "foaf_age", "30", ""},
                  {"http://ex.org/bob", "foaf_knows", "ex:alice", ""}}},
        TRowCase{"SeveralPairsOnOneLineAndObjectLists",
                 "ex:a ex:p 1, 2 ; ex:q \"x\", ex:y .",
                 {{"http://ex.org/a", "ex_p", "1", ""},
                  {"http://ex.org/a", "ex_p", "2", ""},
                  {"http://ex.org/a", "ex_q", "x", ""},
                  {"http://ex.org/a", "ex_q", "ex:y", ""}}},
        // The tag changes the predicate of its own row only.
        TRowCase{"LanguageTagForItsRowOnly",
                 "ex:a ex:label \"x\"@de, \"y\", \"z\"@en-GB ; ex:note \"n\" .",
                 {{"http://ex.org/a", "ex_label_de", "x", "de"},
                  {"http://ex.org/a", "ex_label", "y", ""},
                  {"http://ex.org/a", "ex_label_en-GB", "z", "en-GB"},
                  {"http://ex.org/a", "ex_note", "n", ""}}},
        TRowCase{"DatatypesAsWritten",
                 "ex:a ex:n \"5\"^^xsd:integer ; ex:d \"2020-01-01\"^^<http://www.w3.org/2001/XMLSchema#date> ;"
                 " ex:f 1.5e3, -0.5, true .",
                 {{"http://ex.org/a", "ex_n", "5", "xsd:integer"},
                  {"http://ex.org/a", "ex_d", "2020-01-01", "http://www.w3.org/2001/XMLSchema#date"},
                  {"http://ex.org/a", "ex_f", "1.5e3", ""},
                  {"http://ex.org/a", "ex_f", "-0.5", ""},
                  {"http://ex.org/a", "ex_f", "true", ""}}},
        TRowCase{"NestedPropertyListsComposePredicates",
                 "ex:a ex:address [ ex:city \"Oslo\" ; ex:geo [ ex:lat 59.9 ] ] ; ex:name \"A\" .\n"
                 "ex:b ex:tag [] .",
                 {{"http://ex.org/a", "ex_address_ex_city", "Oslo", ""},
                  {"http://ex.org/a", "ex_address_ex_geo_ex_lat", "59.9", ""},
                  {"http://ex.org/a", "ex_name", "A", ""},
                  {"http://ex.org/b", "ex_tag", "_:genid3", ""}}},
        TRowCase{"PropertyListAsSubjectKeepsItsNode",
                 "[ ex:p \"v\" ] ex:q \"w\" .\n_:n ex:p _:m .",
                 {{"_:genid1", "ex_p", "v", ""}, {"_:genid1", "ex_q", "w", ""}, {"_:n", "ex_p", "_:m", ""}}},
        TRowCase{"CollectionItemsAreValuesOfTheirPredicate",
                 "ex:a ex:list (1 ex:b [ ex:c \"d\" ] (2)) ; ex:empty () .",
                 {{"http://ex.org/a", "ex_list", "1", ""},
                  {"http://ex.org/a", "ex_list", "ex:b", ""},
                  {"http://ex.org/a", "ex_list_ex_c", "d", ""},
                  {"http://ex.org/a", "ex_list", "2", ""},
                  {"http://ex.org/a", "ex_empty", "http://www.w3.org/1999/02/22-rdf-syntax-ns#nil", ""}}},
        TRowCase{"CollectionAsSubjectKeepsItsNodes",
                 "(1 2) ex:p ex:o .\nex:a ex:q (3) .",
                 {{"_:genid1", "first", "1", ""},
                  {"_:genid1", "rest", "_:genid2", ""},
                  {"_:genid2", "first", "2", ""},
                  {"_:genid2", "rest", "http://www.w3.org/1999/02/22-rdf-syntax-ns#nil", ""},
                  {"_:genid1", "ex_p", "ex:o", ""},
                  {"http://ex.org/a", "ex_q", "3", ""}}},
        TRowCase{"LongLiteralsAndEscapes",
                 "ex:a ex:text \"\"\"line one.\nline \"two\" ; ]\"\"\" ;\n"
                 "  ex:esc 'tab\\there \\u00e9 \\U0001F600' ;\n"
                 "  ex:html \"<b>\" ;\n"
                 "  ex:local ex:a\\.b\\,c .",
                 {{"http://ex.org/a", "ex_text", "line one.\nline \"two\" ; ]", ""},
                  {"http://ex.org/a", "ex_esc", "tab\there \xC3\xA9 \xF0\x9F\x98\x80", ""},
                  {"http://ex.org/a", "ex_html", "<b>", ""},
                  {"http://ex.org/a", "ex_local", "ex:a.b,c", ""}}},
        TRowCase{"CommentsAndHashesInsideTerms",
                 "# a comment\n<http://ex.org/s#1> <http://ex.org/p> \"a # b\" . # trailing\n",
                 {{"http://ex.org/s#1", "p", "a # b", ""}}},
        TRowCase{"BaseResolvesRelativeIris",
                 "@base <http://base.org/a/> .\n<s> <p> <../o> .\nBASE <http://other.org/>\n<t> <#q> <o> .",
                 {{"http://base.org/a/s", "p", "http://base.org/o", ""},
                  {"http://other.org/t", "q", "http://other.org/o", ""}}},
        TRowCase{"SparqlPrefixAndRedeclaredPrefix",
                 "PREFIX p: <http://one.org/>\np:s p:x p:o .\n@prefix p: <http://two.org/> .\np:s p:x p:o .",
                 {{"http://one.org/s", "p_x", "p:o", ""}, {"http://two.org/s", "p_x", "p:o", ""}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every form of the type statement adds its object to Classes: the keyword a, the rdf: prefixed
// name, the full IRI, and a type inside a bracketed node.
TEST(TurtleLoader, ClassesFromEveryFormOfRdfType)
{
    TLoaded L(Prefixes + "ex:a a ex:Person .\n"
                         "ex:b rdf:type ex:Person .\n"
                         "ex:c <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://ex.org/Dog> .\n"
                         "ex:d ex:owner [ a ex:Cat ] .\n"
                         "ex:e a ex:Person .\n");
    L.Loader->Load();
    // Classes holds each class once, in the order first seen and as written: ex:Person occurs
    // three times but is listed once, before Dog's full IRI.
    EXPECT_EQ(L.Classes, (std::vector<std::string>{"ex:Person", "http://ex.org/Dog", "ex:Cat"}));
    const TRows Rows = L.Rows();
    ASSERT_EQ(Rows.size(), 5u);
    // Predicate naming still follows the general rule: rdf:type gives rdf_type, the full IRI gives
    // type, and the nested one gives ex_owner_a.
    EXPECT_EQ(Rows[1], (std::vector<std::string>{"http://ex.org/b", "rdf_type", "ex:Person", ""}));
    EXPECT_EQ(Rows[2][1], "type");
    EXPECT_EQ(Rows[3][1], "ex_owner_a");
}

// Redeclaring b replaces its value but keeps its first place in the list. The default prefix,
// whose name is empty, is left out. Text joins the entries as name=value lines.
TEST(TurtleLoader, PrefixListInDeclarationOrderWithoutTheDefaultPrefix)
{
    TLoaded L("@prefix : <http://default.org/> .\n@prefix b: <http://b1/> .\n@prefix a: <http://a/> .\n"
              ":s :p :o .\n@prefix b: <http://b2/> .\n");
    L.Loader->Load();
    EXPECT_EQ(L.PrefixList.Text(), "b=http://b2/\na=http://a/");
    EXPECT_EQ(L.Rows(), (TRows{{"http://default.org/s", "p", ":o", ""}}));
}

TEST(TurtleLoader, EmptyAndCommentOnlyFilesLoadNothing)
{
    // Covers an empty file and a file holding only prefix declarations and a comment; each must
    // give no rows, a record count of zero and no further chunk.
    for (const std::string& Text : {std::string(), Prefixes + "# only a comment\n"}) {
        TLoaded L(Text);
        L.Loader->Load();
        EXPECT_EQ(L.Table.RowCount(), 0);
        EXPECT_EQ(L.Loader->RecordCount(), 0);
        EXPECT_FALSE(L.Loader->HasNext());
    }
}

TEST(TurtleLoader, MalformedStatementIsSkippedCountedAndLoggedOnce)
{
    // These appenders catch what the root logger and the cmdline logger receive; each must end up
    // with exactly one info line that sums up both skips.
    TMemoryLogAppender Global, CmdLine;
    TLog::Logger().AddAppender(&Global);
    TLog::GetLogger("cmdline").AddAppender(&CmdLine);
    {
        TLoaded L(Prefixes + "ex:a ex:p \"one\" .\n"
                             "ex:b ex:p \"two\" ex:oops .\n"
                             "ex:c ex:p \"three\" .\n"
                             "ex:d ex:p [ ex:q ] .\n"
                             "ex:e ex:p \"five\" .\n");
        L.Loader->Load();
        EXPECT_EQ(L.Rows(), (TRows{{"http://ex.org/a", "ex_p", "one", ""},
                                   {"http://ex.org/c", "ex_p", "three", ""},
                                   {"http://ex.org/e", "ex_p", "five", ""}}));
        EXPECT_EQ(L.Loader->Skipped().Count(), 2);
        EXPECT_EQ(L.Loader->Skipped().FirstLine(), 6);
        const std::string Expected = "Skipped 2 statement(s) of " + L.Loader->FileName() +
                                     " that could not be read; the first at line 6: " + L.Loader->FileName() +
                                     ":6:17: expected '.', ';' or ','";
        for (const TMemoryLogAppender* A : {&Global, &CmdLine}) {
            EXPECT_NE(A->GetText().find("[info]\t" + Expected), std::string::npos) << A->GetText();
            EXPECT_EQ(A->LineCount(), 1u);
        }
    }
    // The appenders are locals passed by address, so they are detached before they go out of
    // scope.
    TLog::Logger().RemoveAppender(&Global);
    TLog::GetLogger("cmdline").RemoveAppender(&CmdLine);
}

TEST(TurtleLoader, N3ConstructEndsTheLoadWithItsLine)
{
    TLoaded L("@prefix : <http://ex.org/> .\n:a :b :c .\n{ :a :b :c } => { :a :b :d } .\n", true, "rules.n3", true);
    try {
        L.Loader->Load();
        FAIL() << "the formula was accepted";
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()), L.Loader->FileName() +
                                             ":3:1: the N3 construct \"{\" (formula) is not supported; only the "
                                             "Turtle subset of N3 can be loaded");
    }
    // The Turtle subset of N3 loads like Turtle.
    TLoaded Plain("@prefix : <http://ex.org/> .\n:a :b :c .\n", true, "plain.n3", true);
    Plain.Loader->Load();
    EXPECT_EQ(Plain.Rows(), (TRows{{"http://ex.org/a", "b", ":c", ""}}));
}

// Each of the 450 statements gives two rows, p and the nested q_r. With load-all off, each chunk
// reads 200 statements, so the chunks hold 400, 400 and 100 rows.
TEST(TurtleLoader, ChunksOf200StatementsAndReset)
{
    std::string Text = Prefixes;
    for (int i = 1; i <= 450; ++i)
        Text += "ex:s" + std::to_string(i) + " ex:p " + std::to_string(i) + " ; ex:q [ ex:r " + std::to_string(i) +
                " ] .\n";
    TLoaded L(Text, false);
    L.Loader->Load();
    // The record count that follows is estimated from the part read: 454 × 400 / 204 = 890.2,
    // expected as 890.
    EXPECT_EQ(L.Table.RowCount(), 400);
    // 454 lines, 204 read for 400 rows.
    EXPECT_EQ(L.Loader->RecordCount(), 890);
    ASSERT_TRUE(L.Loader->HasNext());
    // LoadNext replaces the table's content with the next chunk instead of adding to it, so the
    // second chunk again counts 400 rows and starts at s201.
    L.Loader->LoadNext();
    EXPECT_EQ(L.Table.RowCount(), 400);
    EXPECT_EQ(L.Rows()[0], (std::vector<std::string>{"http://ex.org/s201", "ex_p", "201", ""}));
    L.Loader->LoadNext();
    EXPECT_EQ(L.Table.RowCount(), 100);
    EXPECT_EQ(L.Rows().back(), (std::vector<std::string>{"http://ex.org/s450", "ex_q_ex_r", "450", ""}));
    EXPECT_FALSE(L.Loader->HasNext());
    // Reset goes back to the first chunk: 400 rows starting from s1 again.
    L.Loader->Reset();
    EXPECT_EQ(L.Table.RowCount(), 400);
    EXPECT_EQ(L.Rows()[0], (std::vector<std::string>{"http://ex.org/s1", "ex_p", "1", ""}));
}

TEST(TurtleLoader, FileAbove20MiBIsReadInChunksWithPrefixesDeclaredLate)
{
    // Statements of about 1 KiB; a prefix is declared after the first chunk and used from then on.
    const std::string Pad(1000, 'z');
    TTempDir Dir;
    std::string Text = Prefixes;
    int Statements = 0;
    // Adds statements of about 1 KiB until the text first exceeds LoadAllMaxSize. The late prefix
    // is written just before statement 300, so it is declared inside the second chunk (statements
    // 201 to 400).
    while (Text.size() <= static_cast<std::size_t>(TRdfLoader::LoadAllMaxSize)) {
        ++Statements;
        if (Statements == 300)
            Text += "@prefix late: <http://late.org/> .\n";
        const std::string Subject = Statements >= 300 ? "late:s" : "ex:s";
        Text += Subject + std::to_string(Statements) + " ex:p \"" + Pad + "\" .\n";
    }
    TTripleTable Table;
    TNameValueList PrefixList;
    std::vector<std::string> Classes;
    TTurtleLoader Loader(Dir.Write("big.ttl", Text));
    Loader.SetPrefixes(&PrefixList);
    Loader.SetClasses(&Classes);
    Loader.SetTable(&Table);
    Loader.SetLoadAll(false);
    Loader.Load();
    // The table holds only one chunk at a time, so the total is summed over the chunks, starting
    // with the first chunk's 200 rows.
    int64_t Rows = Table.RowCount();
    int Chunks = 1;
    EXPECT_EQ(Rows, 200);
    EXPECT_FALSE(PrefixList.Contains("late"));
    std::string LateSubject;
    while (Loader.HasNext()) {
        Loader.LoadNext();
        ++Chunks;
        Rows += Table.RowCount();
        if (Chunks == 2)
            LateSubject = Table.Rows()[99][0];
    }
    EXPECT_EQ(Rows, Statements);
    // Ceiling division: each 200 statements make one chunk and any remainder makes one more, so
    // 401 statements give 3 chunks.
    EXPECT_EQ(Chunks, (Statements + 199) / 200);
    EXPECT_EQ(LateSubject, "http://late.org/s300");
    EXPECT_EQ(PrefixList.Value("late"), "http://late.org/");
    EXPECT_EQ(Loader.Skipped().Count(), 0);
}

} // namespace
} // namespace quill::test
