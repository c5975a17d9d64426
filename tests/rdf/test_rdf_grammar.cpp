// The grammar that N-Triples, N-Quads and Turtle share is read the same way by both parsers: the
// escapes a UCHAR may hold (no surrogate code points, also not as a pair), the characters of blank
// node labels, and the one record of a syntax error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdf/UNTriplesParser.h"
#include "rdf/URdfGrammar.h"
#include "rdf/UTurtleParser.h"

namespace quill {
namespace {

struct TCollect : TRdfSink {
    std::vector<TRdfStatement> Statements;
    void Statement(const TRdfStatement& St) override { Statements.push_back(St); }
};

// What each parser makes of one statement that is valid N-Triples and Turtle alike, or would be.
struct TOutcome {
    bool Ok = false;
    std::string Object;    // the object's value when Ok
    TRdfSyntaxError Error; // when not Ok
};

TOutcome ReadNTriples(const std::string& Line)
{
    TNTriplesParser P(false, "doc");
    TCollect Sink;
    TOutcome R;
    R.Ok = P.ParseLine(Line, 1, Sink);
    if (R.Ok && Sink.Statements.size() == 1)
        R.Object = Sink.Statements[0].Subject.IsBlank() ? Sink.Statements[0].Subject.Value
                                                        : Sink.Statements[0].Object.Value;
    if (!R.Ok) {
        R.Error = P.Error();
        EXPECT_EQ(P.ErrorMessage(), P.Error().Text());
    }
    return R;
}

TOutcome ReadTurtle(const std::string& Line)
{
    TCollect Sink;
    TTurtleParser P(Sink);
    P.SetText(Line + "\n", "doc");
    TOutcome R;
    const TTurtleStatementKind Kind = P.ReadStatement();
    R.Ok = Kind == tsTriples;
    if (R.Ok && Sink.Statements.size() == 1)
        R.Object = Sink.Statements[0].Subject.IsBlank() ? Sink.Statements[0].Subject.Value
                                                        : Sink.Statements[0].Object.Value;
    if (!R.Ok) {
        R.Error = P.LastSyntaxError();
        EXPECT_EQ(P.LastError(), P.LastSyntaxError().Text());
    }
    return R;
}

struct TGrammarCase {
    const char* Name;
    std::string Line;
    bool Ok;
    std::string Value;  // the object (or blank subject label) when Ok
    int64_t Column = 0; // where the error is reported when not Ok
    std::string Reason = {};
};

TEST(SharedGrammar, BothParsersReadTheSharedTerminalsAlike)
{
    const std::string S = "<http://e/s> <http://e/p> "; // the object starts at column 27
    const std::vector<TGrammarCase> Cases = {
        {"a long escape of a character beyond the BMP", S + "\"\\U0001F600\" .", true, "\xF0\x9F\x98\x80"},
        {"a short escape", S + "\"caf\\u00E9\" .", true, "caf\xC3\xA9"},
        // UCHAR escapes a code point; a surrogate is none, so a UTF-16 pair is two faults.
        {"a surrogate pair written as two escapes", S + "\"\\uD83D\\uDE00\" .", false, "", 28, UcharRefused},
        {"a lone high surrogate", S + "\"\\uD83D\" .", false, "", 28, UcharRefused},
        {"a lone low surrogate", S + "\"x\\uDE00\" .", false, "", 29, UcharRefused},
        {"beyond U+10FFFF", S + "\"\\U00110000\" .", false, "", 28, UcharRefused},
        {"a surrogate pair in an IRI", S + "<http://e/\\uD83D\\uDE00> .", false, "", 37, UcharRefused},
        {"a middle dot inside a label",
         "_:a\xC2\xB7"
         "b <http://e/p> \"o\" .",
         true,
         "a\xC2\xB7"
         "b"},
        {"a digit first in a label", "_:1a <http://e/p> \"o\" .", true, "1a"},
        {"a dot inside a label", "_:a.b <http://e/p> \"o\" .", true, "a.b"},
    };
    for (const TGrammarCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (const TOutcome& R : {ReadNTriples(C.Line), ReadTurtle(C.Line)}) {
            EXPECT_EQ(R.Ok, C.Ok);
            if (C.Ok) {
                EXPECT_EQ(R.Object, C.Value);
            } else {
                EXPECT_EQ(R.Error.Text(), "doc:1:" + std::to_string(C.Column) + ": " + C.Reason);
            }
        }
    }
    // Labels that may not start so fail in both, each with its own wording.
    for (const std::string Line : {"_:\xC3\x97x <http://e/p> \"o\" .", "_:-a <http://e/p> \"o\" ."}) {
        SCOPED_TRACE(Line);
        EXPECT_FALSE(ReadNTriples(Line).Ok);
        EXPECT_FALSE(ReadTurtle(Line).Ok);
    }
}

TEST(SharedGrammar, ASyntaxErrorReadsFileLineColumnReason)
{
    EXPECT_EQ((TRdfSyntaxError{"data.ttl", 3, 14, "expected '.'"}.Text()), "data.ttl:3:14: expected '.'");
    EXPECT_EQ((TRdfSyntaxError{"", 1, 2, "no file"}.Text()), "1:2: no file");
}

} // namespace
} // namespace quill
