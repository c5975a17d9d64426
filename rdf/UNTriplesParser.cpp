/*
 * Parses N-Triples and, with Quads set, N-Quads one line at a time. ParseStatement points the
 * cursor FText and FPos at the line, and each Read function takes one grammar production, moving
 * FPos past it and filling a term of the reused statement. Every error goes through Fail, which
 * records file, line and the 1-based column at FPos and returns false. ParseLine hands only lines
 * holding a statement to the sink; ParseDocument runs it over a whole text and keeps the first
 * error.
 */
#include "rdf/UNTriplesParser.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/UStrings.h"
#include "rdf/URdfGrammar.h"

namespace quill {

namespace {

bool IsWs(char C)
{
    // Only space and tab: the lines given here are already split at CR and LF.
    return C == ' ' || C == '\t';
}

// The bytes that end a run of plain IRI characters: '>', the backslash and the excluded ones.
const std::array<bool, 256> IriStop = [] {
    std::array<bool, 256> T{};
    // Bytes from 0x80 up stay false, so the UTF-8 sequences of non-ASCII characters are copied
    // with the run, undecoded.
    for (uint32_t C = 0; C < 0x80; ++C)
        T[C] = IsIriExcluded(C) || C == '>';
    return T;
}();

// Decodes the UTF-8 sequence at Text[Pos]; returns its length, 0 when it is not well-formed.
std::size_t DecodeUtf8(std::string_view Text, std::size_t Pos, uint32_t& C)
{
    unsigned char B = static_cast<unsigned char>(Text[Pos]);
    if (B < 0x80) {
        C = B;
        return 1;
    }
    std::size_t Len;
    uint32_t Min;
    // Traced on C3 A9: the lead byte gives Len 2 and C 0x03, the loop makes C 0xE9, which is at
    // least Min, so 2 is returned; the overlong C0 80 decodes to 0, below Min, and returns 0.
    if ((B & 0xE0) == 0xC0) {
        Len = 2, C = B & 0x1F, Min = 0x80;
    } else if ((B & 0xF0) == 0xE0) {
        Len = 3, C = B & 0x0F, Min = 0x800;
    } else if ((B & 0xF8) == 0xF0) {
        Len = 4, C = B & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    if (Pos + Len > Text.size())
        return 0;
    for (std::size_t i = 1; i < Len; ++i) {
        unsigned char N = static_cast<unsigned char>(Text[Pos + i]);
        if ((N & 0xC0) != 0x80)
            return 0;
        C = (C << 6) | (N & 0x3F);
    }
    // Code points beyond U+10FFFF and the UTF-16 surrogate range are not characters, so those
    // sequences count as malformed too.
    if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
        return 0;
    return Len;
}

// An absolute IRI starts with a scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool HasScheme(std::string_view Iri)
{
    if (Iri.empty() || !IsAsciiLetter(static_cast<unsigned char>(Iri[0])))
        return false;
    for (std::size_t i = 1; i < Iri.size(); ++i) {
        const unsigned char C = static_cast<unsigned char>(Iri[i]);
        if (C == ':')
            return true;
        if (!IsAsciiLetter(C) && !IsAsciiDigit(C) && C != '+' && C != '-' && C != '.')
            return false;
    }
    return false;
}

} // namespace

TNTriplesParser::TNTriplesParser(bool Quads, std::string FileName) : FQuads(Quads), FFileName(std::move(FileName)) {}

bool TNTriplesParser::Fail(const std::string& Message)
{
    // The column is FPos plus one, so each reader moves FPos to where the error should point
    // before calling Fail.
    FError = TRdfSyntaxError{FFileName, FLineNo, static_cast<int64_t>(FPos) + 1, Message};
    FErrorMessage = FError.Text();
    return false;
}

void TNTriplesParser::SkipWhiteSpace()
{
    while (FPos < FText.size() && IsWs(FText[FPos]))
        ++FPos;
}

bool TNTriplesParser::ParseLine(std::string_view Line, int64_t LineNo, TRdfSink& Sink)
{
    if (!ParseStatement(Line, LineNo, FStatement))
        return false;
    // A blank or comment line parses without error but leaves the subject kind None, so it is not
    // passed to the sink.
    if (FStatement.Subject.Kind != TRdfTermKind::None)
        Sink.Statement(FStatement);
    return true;
}

// One line of [1] ntriplesDoc ::= triple? (EOL triple)* EOL?  (N-Quads [1] nquadsDoc, of
// statements): a triple, or only white space and a comment.
bool TNTriplesParser::ParseStatement(std::string_view Line, int64_t LineNo, TRdfStatement& St)
{
    FText = Line;
    FPos = 0;
    FLineNo = LineNo;
    St.Line = LineNo;
    // FStatement is reused for every line, so the kind is reset here; on failure it is reset again
    // so half-read terms never pass as a statement.
    St.Subject.Kind = TRdfTermKind::None;
    SkipWhiteSpace();
    if (FPos >= FText.size() || FText[FPos] == '#')
        return true;
    if (!ReadStatement(St)) {
        St.Subject.Kind = TRdfTermKind::None;
        return false;
    }
    return true;
}

int64_t TNTriplesParser::ParseDocument(std::string_view Text, TRdfSink& Sink)
{
    // Only the UTF-8 byte-order mark is removed, before the first line.
    if (Text.substr(0, 3) == "\xEF\xBB\xBF")
        Text.remove_prefix(3);
    int64_t Failed = 0;
    TRdfSyntaxError First;
    int64_t LineNo = 0;
    std::size_t Pos = 0;
    std::string_view Line;
    while (NextLine(Text, Pos, Line)) {
        ++LineNo;
        // Failed++ == 0 holds only on the first failure, so First keeps that error while later
        // lines overwrite FError; it is put back at the end.
        if (!ParseLine(Line, LineNo, Sink) && Failed++ == 0)
            First = FError;
    }
    if (Failed > 0) {
        FError = std::move(First);
        FErrorMessage = FError.Text();
    }
    return Failed;
}

// [2] triple ::= subject predicate object '.'
// (N-Quads [2] statement ::= subject predicate object graphLabel? '.')
bool TNTriplesParser::ReadStatement(TRdfStatement& St)
{
    // The reused statement may still hold a graph label from an earlier line; it is cleared so a
    // triple without one carries none.
    St.Graph.Clear();
    if (!ReadSubject(St.Subject))
        return false;
    SkipWhiteSpace();
    if (!ReadPredicate(St.Predicate))
        return false;
    SkipWhiteSpace();
    if (!ReadObject(St.Object))
        return false;
    SkipWhiteSpace();
    if (FPos < FText.size() && FText[FPos] != '.') {
        if (!FQuads)
            return Fail("expected '.' after the object");
        if (!ReadGraphLabel(St.Graph))
            return false;
        SkipWhiteSpace();
    }
    // For N-Quads with no graph label read, the message offers the label as well as the dot.
    if (FPos >= FText.size() || FText[FPos] != '.')
        return Fail(FQuads && St.Graph.Kind == TRdfTermKind::None ? "expected a graph label or '.'"
                                                                  : "expected '.' at the end of the statement");
    ++FPos;
    SkipWhiteSpace();
    // After the dot only white space or a comment may follow, so "<a:s> <a:p> <a:o> . # note"
    // passes.
    if (FPos < FText.size() && FText[FPos] != '#')
        return Fail("unexpected text after the end of the statement");
    return true;
}

// [3] subject ::= IRIREF | BLANK_NODE_LABEL
bool TNTriplesParser::ReadSubject(TRdfTerm& T)
{
    // The term is reused, so a datatype or language tag left by an earlier line is cleared first.
    T.Datatype.clear();
    T.Language.clear();
    if (FPos < FText.size() && FText[FPos] == '<') {
        T.Kind = TRdfTermKind::Iri;
        return ReadIRIREF(T.Value);
    }
    if (FPos < FText.size() && FText[FPos] == '_') {
        T.Kind = TRdfTermKind::BlankNode;
        return ReadBlankNodeLabel(T.Value);
    }
    return Fail("expected an IRI or a blank node as subject");
}

// [4] predicate ::= IRIREF
bool TNTriplesParser::ReadPredicate(TRdfTerm& T)
{
    T.Datatype.clear();
    T.Language.clear();
    if (FPos < FText.size() && FText[FPos] == '<') {
        T.Kind = TRdfTermKind::Iri;
        return ReadIRIREF(T.Value);
    }
    return Fail("expected an IRI as predicate");
}

// [5] object ::= IRIREF | BLANK_NODE_LABEL | literal
// [6] literal ::= STRING_LITERAL_QUOTE ('^^' IRIREF | LANGTAG)?   (N-Quads [7])
bool TNTriplesParser::ReadObject(TRdfTerm& T)
{
    T.Datatype.clear();
    T.Language.clear();
    if (FPos >= FText.size())
        return Fail("expected an object");
    char C = FText[FPos];
    if (C == '<') {
        T.Kind = TRdfTermKind::Iri;
        return ReadIRIREF(T.Value);
    }
    if (C == '_') {
        T.Kind = TRdfTermKind::BlankNode;
        return ReadBlankNodeLabel(T.Value);
    }
    if (C != '"')
        return Fail("expected an IRI, a blank node or a literal as object");
    T.Kind = TRdfTermKind::Literal;
    if (!ReadStringLiteralQuote(T.Value))
        return false;
    // The "^^" or "@" must follow the closing quote directly; with a space between, it becomes
    // text after the object and the statement is rejected.
    if (FPos + 1 < FText.size() && FText[FPos] == '^' && FText[FPos + 1] == '^') {
        FPos += 2;
        if (FPos >= FText.size() || FText[FPos] != '<')
            return Fail("expected a datatype IRI after '^^'");
        return ReadIRIREF(T.Datatype);
    }
    if (FPos < FText.size() && FText[FPos] == '@')
        return ReadLangTag(T.Language);
    return true;
}

// [6] graphLabel ::= IRIREF | BLANK_NODE_LABEL   (N-Quads)
bool TNTriplesParser::ReadGraphLabel(TRdfTerm& T)
{
    T.Datatype.clear();
    T.Language.clear();
    // ReadStatement calls this only with FPos inside the line, so the byte is read without a
    // bounds check.
    if (FText[FPos] == '<') {
        T.Kind = TRdfTermKind::Iri;
        return ReadIRIREF(T.Value);
    }
    if (FText[FPos] == '_') {
        T.Kind = TRdfTermKind::BlankNode;
        return ReadBlankNodeLabel(T.Value);
    }
    return Fail("expected an IRI or a blank node as graph label, or '.'");
}

// [8] IRIREF ::= '<' ([^#x00-#x20<>"{}|^`\] | UCHAR)* '>'
bool TNTriplesParser::ReadIRIREF(std::string& Out)
{
    Out.clear();
    std::size_t Start = FPos;
    ++FPos; // '<'
    const std::size_t Size = FText.size();
    for (;;) {
        // Copy the run of plain characters at once.
        std::size_t RunStart = FPos;
        // Each run is appended whole; it ends at '>', a backslash, an excluded byte or the end of
        // the line.
        while (FPos < Size && !IriStop[static_cast<unsigned char>(FText[FPos])])
            ++FPos;
        Out.append(FText.data() + RunStart, FPos - RunStart);
        if (FPos >= Size) {
            // An unterminated IRI is reported at its '<', not at the end of the line.
            FPos = Start;
            return Fail("unterminated IRI");
        }
        char C = FText[FPos];
        if (C == '>')
            break;
        if (C == '\\') {
            if (FPos + 1 >= Size || (FText[FPos + 1] != 'u' && FText[FPos + 1] != 'U'))
                return Fail("only \\u and \\U escapes are allowed in an IRI");
            std::size_t EscPos = FPos;
            std::size_t Before = Out.size();
            if (!ReadUCHAR(Out))
                return false;
            uint32_t Decoded = 0;
            DecodeUtf8(Out, Before, Decoded);
            if (IsIriExcluded(Decoded)) {
                FPos = EscPos;
                return Fail("the escape stands for a character that an IRI can not hold");
            }
            continue;
        }
        // Any other stop byte is an excluded character written plainly; FPos stays on it for the
        // column.
        return Fail(C == ' ' ? std::string("space in IRI") : "character not allowed in IRI");
    }
    ++FPos; // '>'
    // Only absolute IRIs: there is no base to resolve a relative one against.
    if (!HasScheme(Out)) {
        FPos = Start;
        return Fail("relative IRI <" + Out + "> (an absolute IRI is needed)");
    }
    return true;
}

// [10] UCHAR ::= '\u' HEX HEX HEX HEX | '\U' HEX HEX HEX HEX HEX HEX HEX HEX
bool TNTriplesParser::ReadUCHAR(std::string& Out)
{
    // At "\u" or "\U".
    int Digits = FText[FPos + 1] == 'u' ? 4 : 8;
    std::size_t Start = FPos;
    FPos += 2;
    uint32_t Code = 0;
    for (int i = 0; i < Digits; ++i, ++FPos) {
        int H = FPos < FText.size() ? HexDigitValue(static_cast<unsigned char>(FText[FPos])) : -1;
        // A bad or missing digit is reported where it stands, as FPos moves with the loop.
        if (H < 0)
            return Fail("bad hexadecimal digit in escape");
        Code = (Code << 4) | static_cast<uint32_t>(H);
    }
    if (!IsUcharCodePoint(Code)) {
        FPos = Start;
        return Fail(UcharRefused);
    }
    AppendUtf8(Out, Code);
    return true;
}

// [153s] ECHAR ::= '\' [tbnrf"\'\\]   (a UCHAR is read here too, as both start with '\')
bool TNTriplesParser::ReadECHAR(std::string& Out)
{
    // At "\".
    if (FPos + 1 >= FText.size())
        return Fail("unterminated escape");
    char C = FText[FPos + 1];
    switch (C) {
    case 't': Out += '\t'; break;
    case 'b': Out += '\b'; break;
    case 'n': Out += '\n'; break;
    case 'r': Out += '\r'; break;
    case 'f': Out += '\f'; break;
    case '"': Out += '"'; break;
    case '\'': Out += '\''; break;
    case '\\': Out += '\\'; break;
    case 'u':
    case 'U': return ReadUCHAR(Out);
    default: return Fail(std::string("bad escape \\") + C);
    }
    FPos += 2;
    return true;
}

// [9] STRING_LITERAL_QUOTE ::= '"' ([^#x22#x5C#xA#xD] | ECHAR | UCHAR)* '"'
bool TNTriplesParser::ReadStringLiteralQuote(std::string& Out)
{
    Out.clear();
    std::size_t Start = FPos;
    ++FPos; // '"'
    const char* Base = FText.data();
    const std::size_t Size = FText.size();
    for (;;) {
        // Most literals hold no escape: find the closing quote, then look for a backslash
        // before it (memchr scans many bytes at a time).
        const void* Quote = FPos < Size ? std::memchr(Base + FPos, '"', Size - FPos) : nullptr;
        if (!Quote) {
            FPos = Start;
            return Fail("unterminated string");
        }
        // Traced on "a\"b": the first quote found is the escaped one and a backslash lies before
        // it, so "a" is appended and ReadECHAR adds the quote; the next pass finds the closing
        // quote with no backslash before it and appends "b".
        const std::size_t QuotePos = static_cast<std::size_t>(static_cast<const char*>(Quote) - Base);
        const void* Slash = std::memchr(Base + FPos, '\\', QuotePos - FPos);
        if (!Slash) {
            Out.append(Base + FPos, QuotePos - FPos);
            FPos = QuotePos + 1;
            return true;
        }
        const std::size_t SlashPos = static_cast<std::size_t>(static_cast<const char*>(Slash) - Base);
        Out.append(Base + FPos, SlashPos - FPos);
        FPos = SlashPos;
        if (!ReadECHAR(Out))
            return false;
    }
}

// [144s] LANGTAG ::= '@' [a-zA-Z]+ ('-' [a-zA-Z0-9]+)*
bool TNTriplesParser::ReadLangTag(std::string& Out)
{
    // At "@".
    ++FPos;
    std::size_t Start = FPos;
    while (FPos < FText.size() && IsAsciiLetter(static_cast<unsigned char>(FText[FPos])))
        ++FPos;
    if (FPos == Start)
        return Fail("bad language tag (it must start with a letter)");
    while (FPos < FText.size() && FText[FPos] == '-') {
        std::size_t Sub = ++FPos;
        while (FPos < FText.size() && (IsAsciiLetter(static_cast<unsigned char>(FText[FPos])) ||
                                       IsAsciiDigit(static_cast<unsigned char>(FText[FPos]))))
            ++FPos;
        if (FPos == Sub)
            return Fail("bad language tag (empty subtag)");
    }
    // The tag is stored without its "@": "@en-US" gives "en-US", while "@en-" fails on its empty
    // subtag.
    Out.assign(FText.data() + Start, FPos - Start);
    return true;
}

// [141s] BLANK_NODE_LABEL ::= '_:' (PN_CHARS_U | [0-9]) ((PN_CHARS | '.')* PN_CHARS)?
bool TNTriplesParser::ReadBlankNodeLabel(std::string& Out)
{
    // At "_".
    if (FPos + 1 >= FText.size() || FText[FPos + 1] != ':')
        return Fail("expected '_:' to start a blank node label");
    FPos += 2;
    std::size_t Start = FPos;
    uint32_t C = 0;
    std::size_t Len = FPos < FText.size() ? DecodeUtf8(FText, FPos, C) : 0;
    // The first character may be a digit or one that IsPnCharsU accepts, decoded from UTF-8 so
    // non-ASCII letters count.
    if (Len == 0 || !(IsPnCharsU(C) || (C >= '0' && C <= '9')))
        return Fail("bad first character of a blank node label");
    FPos += Len;
    // Dots may occur inside a label but not at its end, where one ends the statement.
    std::size_t LastGood = FPos;
    while (FPos < FText.size()) {
        Len = DecodeUtf8(FText, FPos, C);
        // Malformed UTF-8 or any character IsPnChars refuses ends the label and is left for the
        // caller.
        if (Len == 0)
            break;
        // A dot is consumed but LastGood stays before it, so "_:b1." ends as "b1" with FPos back
        // on the dot that closes the statement, while "_:a.b" is kept whole.
        if (C == '.') {
            FPos += Len;
            continue;
        }
        if (!IsPnChars(C))
            break;
        FPos += Len;
        LastGood = FPos;
    }
    FPos = LastGood;
    Out.assign(FText.data() + Start, FPos - Start);
    return true;
}

} // namespace quill
