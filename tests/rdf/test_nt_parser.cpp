// The N-Triples / N-Quads tokenizer: decoded terms and the errors it reports.
#include <gtest/gtest.h>

#include "rdf/UNTriplesParser.h"

namespace quill {
namespace {

// Helpers that build expected terms. For literals the datatype comes before the language, and an
// empty string means none.
TRdfTerm Iri(const std::string& V)
{
    return {TRdfTermKind::Iri, V, "", ""};
}
TRdfTerm Blank(const std::string& V)
{
    return {TRdfTermKind::BlankNode, V, "", ""};
}
TRdfTerm Lit(const std::string& V, const std::string& Dt = "", const std::string& Lang = "")
{
    return {TRdfTermKind::Literal, V, Dt, Lang};
}

// One line that must parse. Graph stays value-initialized for a triple, including a triple read in
// quads mode.
struct TGoodCase {
    const char* Line;
    bool Quads;
    TRdfTerm Subject, Predicate, Object, Graph;
};

void PrintTo(const TGoodCase& C, std::ostream* Os)
{
    *Os << C.Line;
}

class ParserGood : public ::testing::TestWithParam<TGoodCase> {};

TEST_P(ParserGood, GivesTheDecodedTerms)
{
    const TGoodCase& C = GetParam();
    // The file name and the line number 1 only show up in error messages.
    TNTriplesParser P(C.Quads, "f.nq");
    TRdfStatement St;
    ASSERT_TRUE(P.ParseStatement(C.Line, 1, St)) << P.ErrorMessage();
    EXPECT_EQ(St.Subject, C.Subject);
    EXPECT_EQ(St.Predicate, C.Predicate);
    EXPECT_EQ(St.Object, C.Object);
    EXPECT_EQ(St.Graph, C.Graph);
}

const std::string Xsd = "http://www.w3.org/2001/XMLSchema#";

// Each string escape decodes to its UTF-8 bytes, and ">", "@" and "#" inside a string or IRI are
// ordinary text. The final "." needs no space before it, and a quads parser accepts a line without
// a graph.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParserGood,
    ::testing::Values(
        TGoodCase{"<http://a/s> <http://a/p> <http://a/o> .",
                  false,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Iri("http://a/o"),
                  {}},
        // Every escape of the grammar, and text the old substring rules cut apart.
        TGoodCase{R"(<http://a/s> <http://a/p> "t\tb\bn\nr\rf\fq\"a\'s\\e\u00E9x\U0001F600" .)",
                  false,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Lit("t\tb\bn\nr\rf\fq\"a's\\e\xC3\xA9x\xF0\x9F\x98\x80"),
                  {}},
        TGoodCase{"<http://a/s> <http://a/p> \"a > b @ c ^^ d # e . f\tg\" .",
                  false,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Lit("a > b @ c ^^ d # e . f\tg"),
                  {}},
        TGoodCase{"<http://a/s> <http://a/p> \"mail joe@example.org\"@en-GB .",
                  false,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Lit("mail joe@example.org", "", "en-GB"),
                  {}},
        TGoodCase{"<http://a/s> <http://a/p> \"5\"^^<http://www.w3.org/2001/XMLSchema#int>.",
                  false,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Lit("5", Xsd + "int"),
                  {}},
        // Escapes in IRIs; a "#" inside an IRI is no comment; a comment after the statement is.
        TGoodCase{"<http://a/\\u0053#x> <http://a/p#q> <urn:x:\\U00000041> . # note",
                  false,
                  Iri("http://a/S#x"),
                  Iri("http://a/p#q"),
                  Iri("urn:x:A"),
                  {}},
        // A blank node label may hold dots, but not end with one.
        TGoodCase{"_:b.1.x\t<http://a/p>\t_:c.", false, Blank("b.1.x"), Iri("http://a/p"), Blank("c"), {}},
        TGoodCase{"<http://a/s> <http://a/p> \"v\"@en <http://a/g> .", true, Iri("http://a/s"), Iri("http://a/p"),
                  Lit("v", "", "en"), Iri("http://a/g")},
        TGoodCase{"_:s <http://a/p> \"a <b> c\" _:g.", true, Blank("s"), Iri("http://a/p"), Lit("a <b> c"), Blank("g")},
        TGoodCase{"<http://a/s> <http://a/p> <http://a/o> .",
                  true,
                  Iri("http://a/s"),
                  Iri("http://a/p"),
                  Iri("http://a/o"),
                  {}}));

// One line that must fail, with the 1-based column the error points at and its message.
struct TBadCase {
    const char* Line;
    bool Quads;
    int Column;
    const char* Message;
};

void PrintTo(const TBadCase& C, std::ostream* Os)
{
    *Os << C.Line;
}

class ParserBad : public ::testing::TestWithParam<TBadCase> {};

TEST_P(ParserBad, ReportsFileLineAndColumn)
{
    const TBadCase& C = GetParam();
    TNTriplesParser P(C.Quads, "dir/f.nt");
    TRdfStatement St;
    // A failed parse leaves the statement's subject with kind None, and the message has the form
    // file:line:column: text.
    EXPECT_FALSE(P.ParseStatement(C.Line, 7, St));
    EXPECT_EQ(St.Subject.Kind, TRdfTermKind::None);
    EXPECT_EQ(P.ErrorMessage(), "dir/f.nt:7:" + std::to_string(C.Column) + ": " + C.Message);
}

// In the first case the two IRIs and their spaces take 26 characters, so the "." found where the
// object should be is at column 27. Escapes are reported at their backslash, an unterminated
// string at its opening quote, and a bad language tag where the bad subtag starts. A Turtle
// "@prefix" line fails at column 1, read as a subject.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParserBad,
    ::testing::Values(
        TBadCase{"<http://a/s> <http://a/p> .", false, 27, "expected an IRI, a blank node or a literal as object"},
        TBadCase{"<http://a/s> <http://a/p> <http://a/o>", false, 39, "expected '.' at the end of the statement"},
        TBadCase{"<http://a/s> <http://a/p> <http://a/o> <http://a/g> .", false, 40, "expected '.' after the object"},
        TBadCase{"<http://a/s> <http://a/p> <http://a/o> <http://a/g> <http://a/h> .", true, 53,
                 "expected '.' at the end of the statement"},
        TBadCase{"<http://a/s> <http://a/p> \"o\" \"g\" .", true, 31,
                 "expected an IRI or a blank node as graph label, or '.'"},
        TBadCase{"<s> <http://a/p> <http://a/o> .", false, 1, "relative IRI <s> (an absolute IRI is needed)"},
        TBadCase{"<http://a/ s> <http://a/p> <http://a/o> .", false, 11, "space in IRI"},
        TBadCase{"<http://a/\\u0020> <http://a/p> <http://a/o> .", false, 11,
                 "the escape stands for a character that an IRI can not hold"},
        TBadCase{"<http://a/s> <http://a/p> \"a\\zb\" .", false, 29, "bad escape \\z"},
        TBadCase{"<http://a/s> <http://a/p> \"\\uD800\" .", false, 28, "escape outside the Unicode scalar values"},
        TBadCase{"<http://a/s> <http://a/p> \"abc .", false, 27, "unterminated string"},
        TBadCase{"<http://a/s> <http://a/p> \"x\"@1 .", false, 31, "bad language tag (it must start with a letter)"},
        TBadCase{"<http://a/s> <http://a/p> \"x\"@en- .", false, 34, "bad language tag (empty subtag)"},
        TBadCase{"_::a <http://a/p> <http://a/o> .", false, 3, "bad first character of a blank node label"},
        TBadCase{"<http://a/s> <http://a/p> <http://a/o> . x", false, 42,
                 "unexpected text after the end of the statement"},
        TBadCase{"@prefix ex: <http://a/> .", false, 1, "expected an IRI or a blank node as subject"}));

TEST(Parser, DocumentSkipsBlankAndCommentLinesAndKeepsTheFirstError)
{
    struct TCount : TRdfSink {
        int N = 0;
        // Counts statements only; the test needs nothing else from each one.
        void Statement(const TRdfStatement&) override { ++N; }
    } Sink;
    TNTriplesParser P(false);
    const std::string Doc = "\xEF\xBB\xBF# c\r\n\r\n<http://a/s> <http://a/p> \"1\" .\r<bad>\n"
                            "  \t \n<http://a/s> <http://a/p> \"2\" .\nworse\n<http://a/s> <http://a/p> \"3\" .";
    // ParseDocument returns the number of bad lines, here "<bad>" and "worse". The sink still
    // receives all three good statements, including the last one, which has no final newline.
    EXPECT_EQ(P.ParseDocument(Doc, Sink), 2);
    EXPECT_EQ(Sink.N, 3);
    // Without a file name the message starts at the line.
    EXPECT_EQ(P.ErrorMessage(), "4:1: relative IRI <bad> (an absolute IRI is needed)");
}

} // namespace
} // namespace quill
