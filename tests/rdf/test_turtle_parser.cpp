// The Turtle parser beyond what the W3C suite checks: IRIs against the base, recovery from bad
// statements, N3 constructs, block boundaries of big files, hostile nesting.
#include <gtest/gtest.h>

#include "platform/UQuillError.h"
#include "rdf/UTurtleParser.h"
#include "tests/support/UTestSupport.h"

namespace quill::test {
namespace {

// Renders each statement as one "s p o" line. A literal is quoted and followed by @language or
// ^^datatype, so it can be told apart from an IRI with the same text, as in "1"^^…#integer.
struct TCollector : TRdfSink {
    std::vector<std::string> Lines;
    void Statement(const TRdfStatement& St) override
    {
        std::string S, P, O;
        TermText(St.Subject, S);
        TermText(St.Predicate, P);
        TermText(St.Object, O);
        if (St.Object.IsLiteral()) {
            O = "\"" + O + "\"";
            if (!St.Object.Language.empty())
                O += "@" + St.Object.Language;
            if (!St.Object.Datatype.empty())
                O += "^^" + St.Object.Datatype;
        }
        Lines.push_back(S + " " + P + " " + O);
    }
};

// Parses Text to its end; returns the statements as "s p o" lines.
std::vector<std::string> ParseAll(TTurtleParser& Parser, TCollector& Sink)
{
    // Statements reach the sink while ReadStatement runs, and only tsEnd ends the loop, so errors
    // are counted and reading goes on. The result is a copy of Sink's lines, so Sink must be the
    // parser's own sink.
    while (Parser.ReadStatement() != tsEnd) {
    }
    return Sink.Lines;
}

TEST(TurtleParser, BadStatementIsSkippedWholeAndReportedWithItsPlace)
{
    TCollector Sink;
    TTurtleParser Parser(Sink);
    Parser.SetText("@prefix ex: <http://e/> .\n"
                   "ex:a ex:p ex:b .\n"
                   "ex:c ex:p ex:d, ex:e, ?bad .\n"
                   "ex:f ex:p \"a \\q string . with a dot\" .\n"
                   "ex:g ex:p undeclared:x .\n"
                   "ex:h ex:p \"last\" .\n",
                   "in.ttl");
    EXPECT_EQ(ParseAll(Parser, Sink),
              (std::vector<std::string>{"http://e/a http://e/p http://e/b", "http://e/h http://e/p \"last\""}));
    EXPECT_EQ(Parser.ErrorCount(), 3);
    EXPECT_EQ(Parser.FirstError(), "in.ttl:3:23: unexpected \"?\" (variable)");
    EXPECT_EQ(Parser.FirstErrorLine(), 3);
    EXPECT_EQ(Parser.LastError(), "in.ttl:5:11: undefined prefix \"undeclared:\"");
}

TEST(TurtleParser, ErrorAtTheEndOfTheFileEndsTheInput)
{
    // Each input ends inside a term or a bracket, so reaching the end must give exactly one error
    // and no statement, and the loop must still reach tsEnd.
    const char* Inputs[] = {"<s> <p> \"open", "<s> <p> \"\"\"open\n.", "<s> <p> <o", "<s> <p> [ <q> <r> ",
                            "<s> <p> (1 2"};
    for (const char* Input : Inputs) {
        TCollector Sink;
        TTurtleParser Parser(Sink);
        Parser.SetText(Input, "x");
        EXPECT_TRUE(ParseAll(Parser, Sink).empty()) << Input;
        EXPECT_EQ(Parser.ErrorCount(), 1) << Input;
    }
}

TEST(TurtleParser, N3ConstructsEndTheLoadInN3ModeAndAreErrorsInTurtle)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"{ <a> <b> <c> } => { <a> <b> <d> } .", "\"{\" (formula)"},
        {"<a> => <b> .", "\"=>\""},
        {"<a> = <b> .", "\"=\""},
        {"@forAll <x> .", "\"@forAll\""},
        {"@keywords a .", "\"@keywords\""},
        {"<a> <b> ?x .", "\"?\" (variable)"},
        {"<a> <b> <c>!<d> .", "\"!\" (path)"},
        {"<a> <= <b> .", "\"<=\""},
    };
    for (const auto& [Text, What] : Cases) {
        const std::string Input = std::string("<ok> <p> <o> .\n\n") + Text + "\n";
        TCollector Sink;
        TTurtleParser N3(Sink);
        N3.SetN3(true);
        N3.SetText(Input, "f.n3");
        try {
            ParseAll(N3, Sink);
            ADD_FAILURE() << "accepted in N3 mode: " << Text;
        } catch (const EQuillError& E) {
            const std::string Message = E.what();
            EXPECT_TRUE(Message.starts_with("f.n3:3:")) << Message;
            EXPECT_NE(Message.find(What), std::string::npos) << Message;
        }
        EXPECT_EQ(Sink.Lines.size(), 1u) << Text;

        TCollector TurtleSink;
        TTurtleParser Turtle(TurtleSink);
        Turtle.SetText(Input, "f.ttl");
        EXPECT_NO_THROW(ParseAll(Turtle, TurtleSink)) << Text;
        EXPECT_GE(Turtle.ErrorCount(), 1) << Text;
    }
}

TEST(TurtleParser, NestingBeyondTheLimitIsAnErrorNotACrash)
{
    // Both statements nested 100000 deep fail with nesting too deep, and no <s2> line appears.
    // Only <s3> yields lines: s3 p, plus first and rest for each of its 4 lists, 9 in all.
    std::string Deep = "<s> <p> " + std::string(100000, '(') + "\n<s2> <p> <o> .\n";
    for (int i = 0; i < 100000; ++i)
        Deep += "<p> [ ";
    Deep += "\n<s2> <p> <o> .\n";
    TCollector Sink;
    TTurtleParser Parser(Sink);
    Parser.SetText(Deep + "<s3> <p> ((((1)))) .\n", "deep.ttl");
    // Both deep statements are skipped; the list of depth 4 after them is read whole.
    const std::vector<std::string> Lines = ParseAll(Parser, Sink);
    ASSERT_EQ(Lines.size(), 9u);
    EXPECT_TRUE(Lines[0].starts_with("s3 p _:genid")) << Lines[0];
    EXPECT_TRUE(Lines[4].ends_with("#first \"1\"^^http://www.w3.org/2001/XMLSchema#integer")) << Lines[4];
    EXPECT_EQ(Parser.ErrorCount(), 2);
    EXPECT_NE(Parser.FirstError().find("nesting too deep"), std::string::npos);
}

TEST(TurtleParser, GeneratedBlankNodesNeverMeetTheDocumentsLabels)
{
    TCollector Sink;
    TTurtleParser Parser(Sink);
    // The document's own label genid1 is renamed to genid_genid1, so the node generated for [] can
    // use _:genid1 without merging with it.
    Parser.SetText("_:genid1 <p> [] .", "b.ttl");
    const std::vector<std::string> Lines = ParseAll(Parser, Sink);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], "_:genid_genid1 p _:genid1");
}

TEST(TurtleParser, ReadsAFileBlockByBlockWithTokensAcrossBlockEnds)
{
    // Statements of varying length, so that IRIs, prefixed names with dots, escapes and long
    // strings fall across the 1 MiB block ends; a byte-order mark first, a Windows-1252 byte last.
    TTempDir Dir;
    // The text starts with a byte-order mark and grows to three blocks. Each statement spans two
    // lines and has two objects, and its length varies with N % 97, so terms cross block ends at
    // different points.
    std::string Text = "\xEF\xBB\xBF@prefix ex: <http://example.org/ns#> .\n";
    std::vector<std::string> Expected;
    int64_t N = 0;
    while (Text.size() < 3 * TTurtleParser::BlockSize) {
        ++N;
        std::string Pad(static_cast<std::size_t>(N % 97), 'x');
        Text += "ex:s" + std::to_string(N) + ".a\\-b <http://example.org/p/" + Pad + "> \"\"\"l\\u00e9\n" + Pad +
                "\"\"\" , ex:o..k .\n";
        Expected.push_back("http://example.org/ns#s" + std::to_string(N) + ".a-b http://example.org/p/" + Pad +
                           " \"l\xC3\xA9\n" + Pad + "\"");
        Expected.push_back("http://example.org/ns#s" + std::to_string(N) + ".a-b http://example.org/p/" + Pad +
                           " http://example.org/ns#o..k");
    }
    // A lone 0xE9 byte is not valid UTF-8; read as Windows-1252, it is expected back as é in UTF-8
    // (C3 A9).
    Text += "<s> <p> \"caf\xE9\" .\n";
    Expected.push_back("s p \"caf\xC3\xA9\"");
    const std::string File = Dir.Write("big.ttl", Text);

    TCollector Sink;
    TTurtleParser Parser(Sink);
    Parser.OpenFile(File);
    EXPECT_EQ(ParseAll(Parser, Sink), Expected);
    EXPECT_EQ(Parser.ErrorCount(), 0) << Parser.FirstError();
    EXPECT_EQ(Parser.StatementLine(), 2 * N + 2);

    // Reset reads the same statements again, with the prefixes of the document forgotten until
    // they are declared again.
    Sink.Lines.clear();
    // After Reset, the prefix line is read first as a directive, which declares ex: again before
    // the first triples.
    Parser.Reset();
    ASSERT_EQ(Parser.ReadStatement(), tsDirective);
    ASSERT_EQ(Parser.ReadStatement(), tsTriples);
    EXPECT_EQ(Sink.Lines[0], Expected[0]);
}

TEST(TurtleParser, MissingFileRaisesInOutError)
{
    TCollector Sink;
    TTurtleParser Parser(Sink);
    TTempDir Dir;
    // Opening a path that does not exist throws EInOutError before any statement is read.
    EXPECT_THROW(Parser.OpenFile(Dir.File("none.ttl")), EInOutError);
}

} // namespace
} // namespace quill::test
