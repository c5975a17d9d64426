/*
 * Reads Turtle, and the Turtle subset of N3, as a stream. Bytes come in blocks from a file, or all
 * at once from a given text, and are decoded to UTF-8 in FBuf. A byte order mark can switch the
 * decoding to UTF-16, and bytes that are not valid UTF-8 are read as Windows-1252.
 * Recursive-descent methods, one per grammar rule, scan the buffer. While a statement is parsed,
 * its triples are gathered as events and handed to the sink only when its "." has been read, so a
 * statement that fails delivers nothing; the parser then skips to the next statement end.
 * Prefixes, base and the blank-node counter persist from statement to statement until Reset.
 */
#include "rdf/UTurtleParser.h"

#include <cerrno>
#include <cstring>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "rdf/UIriResolver.h"
#include "rdf/URdfGrammar.h"
#include "text/UEncoding.h"

namespace quill {

namespace {

// The datatypes of bare numbers and booleans.
const std::string XsdNs = "http://www.w3.org/2001/XMLSchema#";
const std::string XsdInteger = XsdNs + "integer";
const std::string XsdDecimal = XsdNs + "decimal";
const std::string XsdDouble = XsdNs + "double";
const std::string XsdBoolean = XsdNs + "boolean";
// Passed by reference as the written forms of statements the parser makes itself.
const std::string EmptyText;

// Generated labels are "genid" + a number; a label of the document that starts with "genid" is
// renamed to "genid_" + label, which no generated label can equal.
const std::string GenPrefix = "genid";

// These take int because Peek gives a negative value at the end. IsDigit(-1) casts to a huge
// uint32_t and is false; IsHexChar checks C >= 0 explicitly.
inline bool IsDigit(int C)
{
    return IsAsciiDigit(static_cast<uint32_t>(C));
}
inline bool IsAlpha(int C)
{
    return IsAsciiLetter(static_cast<uint32_t>(C));
}
inline bool IsHexChar(int C)
{
    return C >= 0 && IsHex(static_cast<uint32_t>(C));
}
inline bool IsWs(int C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// Characters that may follow "\" in a local name.
bool IsLocalEscape(int C)
{
    // The C != 0 test is needed because strchr also finds the terminating NUL.
    return C != 0 && std::strchr("_~.-!$&'()*+,;=/?#@%", C) != nullptr;
}

} // namespace

// ---------------------------------------------------------------- input

TTurtleParser::TTurtleParser(TRdfSink& Sink) : FSink(Sink), FTurtleSink(dynamic_cast<TTurtleSink*>(&Sink)) {}

TTurtleParser::~TTurtleParser() = default;

// Throws EInOutError with the system's message. Reset then rewinds the file and clears all parse
// state.
void TTurtleParser::OpenFile(const std::string& FileName)
{
    std::FILE* F = std::fopen(FileName.c_str(), "rb");
    if (!F)
        throw EInOutError("Can not open file " + FileName + ": " + std::strerror(errno));
    FFile.reset(F);
    FFileName = FileName;
    FFromText = false;
    FText.clear();
    Reset();
}

// The whole text is decoded at once by Reset, as final input.
void TTurtleParser::SetText(std::string Text, const std::string& Name)
{
    FFile.reset();
    FFileName = Name;
    FFromText = true;
    FText = std::move(Text);
    Reset();
}

void TTurtleParser::SetBaseIri(const std::string& Iri)
{
    FInitialBase = Iri;
    FBase = Iri;
}

// Returns to the start of the input with fresh state. The encoding is UTF-8 until a byte order
// mark says otherwise. A text source is decoded completely here; a file is only rewound and read
// on demand by Fill.
void TTurtleParser::Reset()
{
    FBuf.clear();
    FRaw.clear();
    FPos = 0;
    FAtStart = true;
    FLine = 1;
    FColumn = 1;
    FAfterCR = false;
    FInputEncoding = TTextEncoding::Utf8;
    FInvalidUtf8 = 0;
    if (FFromText) {
        FEof = true;
        std::string_view T = FText;
        TakeBom(T);
        DecodeInput(T, true);
        FAtStart = false;
    } else {
        FEof = !FFile;
        if (FFile)
            std::rewind(FFile.get());
    }
    FBase = FInitialBase;
    FPrefixes.clear();
    // Generated labels restart at genid1, so every pass gives the same labels.
    FBlankCount = 0;
    FEventCount = 0;
    FErrorCount = 0;
    FFirstErrorLine = 0;
    FFirstError.clear();
    FLastErrorLine = 0;
    FLastError.clear();
    FStatementLine = 0;
}

// Makes at least Need unread bytes available in FBuf, and returns false when the input ends first.
// The consumed front of FBuf is dropped only when more must be read. FRaw holds bytes not yet
// decoded.
bool TTurtleParser::Fill(std::size_t Need)
{
    while (FBuf.size() - FPos < Need) {
        if (FEof)
            return false;
        if (FPos > 0) {
            FBuf.erase(0, FPos);
            FPos = 0;
        }
        std::size_t Old = FRaw.size();
        FRaw.resize(Old + BlockSize);
        std::size_t Got = std::fread(FRaw.data() + Old, 1, BlockSize, FFile.get());
        FRaw.resize(Old + Got);
        if (Got < BlockSize) {
            if (std::ferror(FFile.get()))
                throw EInOutError("Can not read file " + FFileName);
            FEof = true;
        }
        std::string_view Bytes = FRaw;
        // The byte order mark is checked once, as soon as three bytes, or the whole input, are at
        // hand.
        if (FAtStart && (Bytes.size() >= 3 || FEof)) {
            TakeBom(Bytes);
            FAtStart = false;
        } else if (FAtStart) {
            // Fewer than three bytes and more to come: read on before deciding about the byte
            // order mark.
            continue;
        }
        const std::size_t N = DecodeInput(Bytes, FEof);
        // Keeps in FRaw only the undecoded tail. For example, with 65536 bytes read, a 3-byte mark
        // and 65530 bytes decoded, 3 bytes wait for the next block.
        FRaw.erase(0, FRaw.size() - (Bytes.size() - N));
    }
    return true;
}

void TTurtleParser::TakeBom(std::string_view& Bytes)
{
    const std::string Encoding = EncodingOfBom(Bytes);
    if (Encoding.empty())
        return;
    FInputEncoding = EncodingFromName(Encoding);
    Bytes.remove_prefix(BomOfBytes(Bytes).size());
}

// Appends the decoded text to FBuf and returns how many bytes of Bytes it used.
std::size_t TTurtleParser::DecodeInput(std::string_view Bytes, bool Final)
{
    std::size_t N = Bytes.size();
    if (FInputEncoding == TTextEncoding::Utf16LE || FInputEncoding == TTextEncoding::Utf16BE) {
        const bool BigEndian = FInputEncoding == TTextEncoding::Utf16BE;
        if (!Final) {
            // Keep a cut code unit, and a high surrogate whose partner is still to come.
            N -= N % 2;
            if (N >= 2) {
                const unsigned char Hi = static_cast<unsigned char>(Bytes[BigEndian ? N - 2 : N - 1]);
                if (Hi >= 0xD8 && Hi <= 0xDB)
                    N -= 2;
            }
        }
        DecodeBytesTo(Bytes.substr(0, N), FInputEncoding, FDecodeTmp);
        FBuf.append(FDecodeTmp);
        return N;
    }
    if (!Final)
        N = Utf8CompleteLength(Bytes);
    const std::string_view Part = Bytes.substr(0, N);
    // Turtle is UTF-8; only the bytes that are not decode as Windows-1252, as everywhere else.
    if (IsValidUtf8(Part)) {
        FBuf.append(Part);
    } else {
        // Counts the bytes DecodeUtf8OrWindows1252 reports, which InvalidUtf8Bytes hands out.
        FInvalidUtf8 += static_cast<int64_t>(DecodeUtf8OrWindows1252(Part, FDecodeTmp));
        FBuf.append(FDecodeTmp);
    }
    return N;
}

// Needs Peek() >= 0. A CR LF pair counts as one line: the CR moves to the next line, and the LF
// that follows it does not.
void TTurtleParser::Skip()
{
    unsigned char C = static_cast<unsigned char>(FBuf[FPos++]);
    if (C == '\n') {
        if (!FAfterCR)
            ++FLine;
        FColumn = 1;
        FAfterCR = false;
    } else if (C == '\r') {
        ++FLine;
        FColumn = 1;
        FAfterCR = true;
    } else {
        ++FColumn;
        FAfterCR = false;
    }
}

void TTurtleParser::SkipN(std::size_t Count)
{
    for (std::size_t i = 0; i < Count && Peek() >= 0; ++i)
        Skip();
}

// Takes a run from the buffered bytes only, without Fill, so a run can stop at the end of a block;
// callers must check again. The Stop sets of all callers include line ends, so only the column
// moves, by one per byte.
template <typename TStop>
void TTurtleParser::TakeRun(std::string& Out, TStop Stop)
{
    std::size_t P = FPos;
    const std::size_t End = FBuf.size();
    while (P < End && !Stop(static_cast<unsigned char>(FBuf[P])))
        ++P;
    if (P > FPos) {
        Out.append(FBuf, FPos, P - FPos);
        FColumn += static_cast<int64_t>(P - FPos);
        FAfterCR = false;
        FPos = P;
    }
}

// Decodes one UTF-8 code point at Offset. A stray continuation byte or a bad following byte gives
// U+FFFD with Length 1. For example, C3 A9: N = 2, the lead byte is masked with 0x1F to 0x03, and
// (0x03 << 6) | 0x29 = U+00E9.
uint32_t TTurtleParser::PeekCodePoint(std::size_t Offset, std::size_t& Length)
{
    int C = PeekAt(Offset);
    Length = 1;
    if (C < 0x80)
        return static_cast<uint32_t>(C);
    std::size_t N = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
    if (N == 1)
        return 0xFFFD;
    uint32_t Cp = static_cast<uint32_t>(C) & (0x7F >> N);
    for (std::size_t i = 1; i < N; ++i) {
        int D = PeekAt(Offset + i);
        if (D < 0 || (D & 0xC0) != 0x80)
            return 0xFFFD;
        Cp = (Cp << 6) | (static_cast<uint32_t>(D) & 0x3F);
    }
    Length = N;
    return Cp;
}

// Returns false at the end of input. A "#" comment runs to the line end and is skipped like white
// space.
bool TTurtleParser::SkipWs()
{
    for (;;) {
        int C = Peek();
        if (C < 0)
            return false;
        if (IsWs(C))
            Skip();
        else if (C == '#') {
            while ((C = Peek()) >= 0 && C != '\n' && C != '\r')
                Skip();
        } else
            return true;
    }
}

// Case-insensitive through | 0x20, so Word must be lower case. The word must be followed by white
// space, "<", "#" or the end, so "prefix:x" stays a prefixed name.
bool TTurtleParser::LookingAtKeyword(std::string_view Word)
{
    for (std::size_t i = 0; i < Word.size(); ++i) {
        int C = PeekAt(i);
        if (C < 0 || (C | 0x20) != Word[i])
            return false;
    }
    int Next = PeekAt(Word.size());
    return Next < 0 || IsWs(Next) || Next == '<' || Next == '#';
}

void TTurtleParser::Fail(const std::string& Message)
{
    FailAt(FLine, FColumn, Message);
}

void TTurtleParser::FailAt(int64_t Line, int64_t Column, const std::string& Message)
{
    // Caught in ReadStatement, which records the error and skips the statement.
    throw TRdfSyntaxError{FFileName, Line, Column, Message};
}

void TTurtleParser::N3Construct(const std::string& What)
{
    // In N3 mode the load ends with an EQuillError, which ReadStatement does not catch. Otherwise
    // this is an ordinary syntax error and the statement is skipped.
    if (FN3)
        throw EQuillError(FFileName + ":" + std::to_string(FLine) + ":" + std::to_string(FColumn) +
                          ": the N3 construct " + What +
                          " is not supported; only the Turtle subset of N3 can be loaded");
    Fail("unexpected " + What);
}

void TTurtleParser::Expect(char Ch)
{
    int C = Peek();
    if (C != static_cast<unsigned char>(Ch)) {
        if (C < 0)
            Fail(std::string("expected '") + Ch + "' but the file ends");
        Fail(std::string("expected '") + Ch + "'");
    }
    Skip();
}

// Skips up to and including the next "." that ends a statement: one outside IRIs, strings and
// comments that is followed by white space, a comment or the end of the file.
void TTurtleParser::SkipToStatementEnd()
{
    for (;;) {
        int C = Peek();
        if (C < 0)
            return;
        if (C == '.') {
            Skip();
            int N = Peek();
            // A "." followed by a name character, as in ex:a.b, does not end the statement.
            if (N < 0 || IsWs(N) || N == '#')
                return;
        } else if (C == '#') {
            while ((C = Peek()) >= 0 && C != '\n' && C != '\r')
                Skip();
        } else if (C == '<') {
            Skip();
            // Stops at white space, so an unclosed "<" does not swallow the rest of the file.
            while ((C = Peek()) >= 0 && C != '>' && !IsWs(C))
                Skip();
            if (C == '>')
                Skip();
        } else if (C == '"' || C == '\'') {
            int Q = C;
            if (PeekAt(1) == Q && PeekAt(2) == Q) {
                SkipN(3);
                while ((C = Peek()) >= 0) {
                    if (C == '\\')
                        SkipN(2);
                    else if (C == Q && PeekAt(1) == Q && PeekAt(2) == Q) {
                        SkipN(3);
                        break;
                    } else
                        Skip();
                }
            } else {
                Skip();
                // A short string also ends at a line end, so an unclosed quote loses at most the
                // rest of its line.
                while ((C = Peek()) >= 0 && C != Q && C != '\n' && C != '\r') {
                    if (C == '\\')
                        Skip();
                    if (Peek() >= 0)
                        Skip();
                }
                if (C == Q)
                    Skip();
            }
        } else
            Skip();
    }
}

// ---------------------------------------------------------------- statements

bool TTurtleParser::HasNext()
{
    // SkipWs consumes white space and comments, so true means that some statement, possibly a
    // faulty one, begins here.
    return SkipWs();
}

// [2] statement ::= directive | triples '.'
TTurtleStatementKind TTurtleParser::ReadStatement()
{
    // Drops any events left from the previous statement.
    FEventCount = 0;
    if (!SkipWs())
        return tsEnd;
    // Every event of this statement carries this line.
    FStatementLine = FLine;
    // Nesting depth starts at 0 for each statement, since a failed statement may leave it raised.
    FDepth = 0;
    try {
        int C = Peek();
        if (C == '@') {
            ReadDirectiveAt();
            return tsDirective;
        }
        // The | 0x20 test is a quick filter before the case-insensitive keyword check.
        if ((C | 0x20) == 'p' && LookingAtKeyword("prefix")) {
            SkipN(6);
            ReadPrefixID(true);
            return tsDirective;
        }
        if ((C | 0x20) == 'b' && LookingAtKeyword("base")) {
            SkipN(4);
            ReadBase(true);
            return tsDirective;
        }
        ReadTriples();
        SkipWs();
        C = Peek();
        // A "}" or "=" after the triples is N3 syntax.
        if (C == '}')
            N3Construct("\"}\" (formula)");
        if (C == '=')
            N3Construct("\"=\"");
        if (C != '.') {
            if (C < 0)
                Fail("expected '.' but the file ends");
            Fail("expected '.', ';' or ','");
        }
        Skip();
        // Delivery happens only here, after the "."; a statement that fails has sent nothing.
        Flush();
        return tsTriples;
    } catch (const TRdfSyntaxError& E) {
        FLastSyntaxError = E;
        FLastErrorLine = E.Line;
        FLastError = E.Text();
        // Keeps the first error as well as the latest and counts them all.
        if (FErrorCount++ == 0) {
            FFirstErrorLine = FLastErrorLine;
            FFirstError = FLastError;
        }
        // Events emitted before the failure are discarded.
        FEventCount = 0;
        SkipToStatementEnd();
        return tsError;
    }
}

// [3] directive ::= prefixID | base | sparqlPrefix | sparqlBase: the two that start with '@'
void TTurtleParser::ReadDirectiveAt()
{
    Skip(); // @
    std::string Word;
    // Only ASCII letters, compared case-sensitively, so "@PREFIX" is an unknown directive.
    while (IsAlpha(Peek())) {
        Word += static_cast<char>(Peek());
        Skip();
    }
    if (Word == "prefix")
        ReadPrefixID(false);
    else if (Word == "base")
        ReadBase(false);
    else if (Word == "forAll" || Word == "forSome" || Word == "keywords")
        N3Construct("\"@" + Word + "\"");
    else
        Fail("unknown directive \"@" + Word + "\"");
}

// [4] prefixID ::= '@prefix' PNAME_NS IRIREF '.'
// [6s] sparqlPrefix ::= "PREFIX" PNAME_NS IRIREF
void TTurtleParser::ReadPrefixID(bool Sparql)
{
    SkipWs();
    std::string Name;
    // The name may be empty (":") for the default prefix.
    ReadPNPrefix(Name);
    Expect(':');
    SkipWs();
    std::string Iri;
    ReadIRIREF(Iri);
    if (!Sparql) {
        SkipWs();
        Expect('.');
    }
    // A later declaration of the same name replaces the earlier one.
    DeclarePrefix(Name, Iri);
}

// [5] base ::= '@base' IRIREF '.'
// [5s] sparqlBase ::= "BASE" IRIREF
void TTurtleParser::ReadBase(bool Sparql)
{
    SkipWs();
    std::string Iri;
    // ReadIRIREF resolves against the current base, so a relative @base is taken relative to the
    // previous one.
    ReadIRIREF(Iri);
    if (!Sparql) {
        SkipWs();
        Expect('.');
    }
    SetBase(Iri);
}

void TTurtleParser::DeclarePrefix(const std::string& Name, const std::string& Iri)
{
    FPrefixes[Name] = Iri;
    // FTurtleSink is null when the sink is not a TTurtleSink, and then only the parser keeps the
    // prefix.
    if (FTurtleSink)
        FTurtleSink->Prefix(Name, Iri);
}

void TTurtleParser::SetBase(const std::string& Iri)
{
    FBase = Iri;
    if (FTurtleSink)
        FTurtleSink->Base(Iri);
}

// [6] triples ::= subject predicateObjectList | blankNodePropertyList predicateObjectList?
void TTurtleParser::ReadTriples()
{
    TRdfTerm Subject;
    int C = Peek();
    if (C == '[') {
        // A property list as subject may stand alone; an empty one needs predicates.
        if (ReadBlankNodePropertyList(nullptr, nullptr, nullptr, Subject)) {
            SkipWs();
            if (Peek() == '.')
                return;
        }
    } else if (C == '(') {
        // No parent: a collection in the subject position is emitted as rdf:first / rdf:rest
        // triples of its own.
        ReadCollection(nullptr, nullptr, nullptr, Subject);
    } else {
        ReadSubject(Subject);
    }
    ReadPredicateObjectList(Subject);
}

// [10] subject ::= iri | BlankNode | collection (a collection is read by ReadTriples)
void TTurtleParser::ReadSubject(TRdfTerm& Subject)
{
    int C = Peek();
    Subject.Clear();
    if (C == '<') {
        Subject.Kind = TRdfTermKind::Iri;
        ReadIRIREF(Subject.Value);
    } else if (C == '_' && PeekAt(1) == ':') {
        std::string Label;
        ReadBlankNodeLabel(Label);
        UserBlank(Subject, Label);
    } else if (C == '{') {
        N3Construct("\"{\" (formula)");
    } else if (C == '?') {
        N3Construct("\"?\" (variable)");
    } else if (C == '"' || C == '\'' || IsDigit(C) || C == '+' || C == '-') {
        Fail("a literal can not be a subject");
    } else {
        std::size_t Len;
        uint32_t Cp = PeekCodePoint(0, Len);
        // ":" starts a name with the empty prefix.
        if (C != ':' && !IsPnCharsBase(Cp))
            Fail("expected a subject");
        Subject.Kind = TRdfTermKind::Iri;
        std::string Written;
        ReadPrefixedName(Subject.Value, Written);
    }
    SkipWs();
    C = Peek();
    // "!" or a single "^" after a subject is an N3 path; "^^" is not.
    if (C == '!' || (C == '^' && PeekAt(1) != '^'))
        N3Construct(std::string("\"") + static_cast<char>(C) + "\" (path)");
}

// [7] predicateObjectList ::= verb objectList (';' (verb objectList)?)*
void TTurtleParser::ReadPredicateObjectList(const TRdfTerm& Subject)
{
    TRdfTerm Predicate;
    std::string Written;
    for (;;) {
        SkipWs();
        ReadVerb(Predicate, Written);
        ReadObjectList(Subject, Predicate, Written);
        SkipWs();
        if (Peek() != ';')
            return;
        // Several ";" in a row are allowed, and so is a ";" just before ".", "]" or "}".
        while (Peek() == ';') {
            Skip();
            SkipWs();
        }
        int C = Peek();
        if (C == '.' || C == ']' || C == '}' || C < 0)
            return;
    }
}

// [9] verb ::= predicate | 'a'
// [11] predicate ::= iri
void TTurtleParser::ReadVerb(TRdfTerm& Predicate, std::string& Written)
{
    Predicate.Clear();
    Predicate.Kind = TRdfTermKind::Iri;
    Written.clear();
    int C = Peek();
    if (C == '<') {
        int N = PeekAt(1);
        // "<=" followed by white space is N3 syntax; otherwise "<" starts an IRI.
        if (N == '=' && (IsWs(PeekAt(2)) || PeekAt(2) < 0))
            N3Construct("\"<=\"");
        ReadIRIREF(Predicate.Value);
        return;
    }
    if (C == '=')
        N3Construct(PeekAt(1) == '>' ? "\"=>\"" : "\"=\"");
    if (C == '@') {
        std::string Word;
        for (std::size_t i = 1; IsAlpha(PeekAt(i)); ++i)
            Word += static_cast<char>(PeekAt(i));
        if (Word == "has" || Word == "is" || Word == "of" || Word == "a")
            N3Construct("\"@" + Word + "\"");
        Fail("expected a predicate");
    }
    if (C == '_' && PeekAt(1) == ':')
        Fail("a blank node can not be a predicate");
    std::size_t Len;
    uint32_t Cp = PeekCodePoint(0, Len);
    if (C != ':' && !IsPnCharsBase(Cp)) {
        if (C == '"' || C == '\'' || IsDigit(C))
            Fail("a literal can not be a predicate");
        if (C < 0)
            Fail("expected a predicate but the file ends");
        Fail("expected a predicate");
    }
    // The start of the name, for an error about an undefined prefix.
    const int64_t Line = FLine, Column = FColumn;
    std::string Prefix;
    ReadPNPrefix(Prefix);
    if (Peek() != ':') {
        // A bare "a" is rdf:type, written "a"; "a:" would be a prefix named a.
        if (Prefix == "a") {
            Predicate.Value = RdfType;
            Written = "a";
            return;
        }
        if (FN3 && (Prefix == "is" || Prefix == "has" || Prefix == "of"))
            N3Construct("\"" + Prefix + "\"");
        Fail("expected a predicate");
    }
    ReadPrefixedNameRest(Prefix, Line, Column, Predicate.Value, Written);
}

// [8] objectList ::= object (',' object)*
void TTurtleParser::ReadObjectList(const TRdfTerm& Subject, const TRdfTerm& Predicate, const std::string& PredWritten)
{
    for (;;) {
        SkipWs();
        ReadObject(Subject, Predicate, PredWritten);
        SkipWs();
        int C = Peek();
        // "!" or a single "^" after an object is an N3 path.
        if (C == '!' || (C == '^' && PeekAt(1) != '^'))
            N3Construct(std::string("\"") + static_cast<char>(C) + "\" (path)");
        if (C != ',')
            return;
        Skip();
    }
}

// [12] object ::= iri | BlankNode | collection | blankNodePropertyList | literal
// [13] literal ::= RDFLiteral | NumericLiteral | BooleanLiteral
void TTurtleParser::ReadObject(const TRdfTerm& Subject, const TRdfTerm& Predicate, const std::string& PredWritten)
{
    TRdfTerm Object;
    TTurtleWritten W;
    int C = Peek();
    switch (C) {
    case '<':
        Object.Kind = TRdfTermKind::Iri;
        ReadIRIREF(Object.Value);
        break;
    // Property lists and collections emit their own statement, with an origin, before their
    // contents.
    case '[': ReadBlankNodePropertyList(&Subject, &Predicate, &PredWritten, Object); return;
    case '(': ReadCollection(&Subject, &Predicate, &PredWritten, Object); return;
    case '"':
    case '\'': ReadRDFLiteral(Object, W); break;
    // N3Construct always throws, so no case falls through.
    case '{': N3Construct("\"{\" (formula)");
    case '?': N3Construct("\"?\" (variable)");
    default:
        // A "." starts a number only when a digit follows, so ". " still ends the statement.
        if (IsDigit(C) || C == '+' || C == '-' || (C == '.' && IsDigit(PeekAt(1)))) {
            ReadNumericLiteral(Object);
            W.ImplicitDatatype = true;
            break;
        }
        if (C == '_' && PeekAt(1) == ':') {
            std::string Label;
            ReadBlankNodeLabel(Label);
            UserBlank(Object, Label);
            break;
        }
        std::size_t Len;
        uint32_t Cp = PeekCodePoint(0, Len);
        if (C != ':' && !IsPnCharsBase(Cp)) {
            if (C < 0)
                Fail("expected an object but the file ends");
            Fail("expected an object");
        }
        const int64_t Line = FLine, Column = FColumn;
        std::string Prefix;
        ReadPNPrefix(Prefix);
        if (Peek() != ':') {
            // Bare true and false are boolean literals; any other bare word must be a prefixed
            // name.
            if (Prefix == "true" || Prefix == "false") {
                Object.Kind = TRdfTermKind::Literal;
                Object.Value = Prefix;
                Object.Datatype = XsdBoolean;
                W.ImplicitDatatype = true;
                break;
            }
            Fail("expected an object");
        }
        Object.Kind = TRdfTermKind::Iri;
        ReadPrefixedNameRest(Prefix, Line, Column, Object.Value, W.Object);
        break;
    }
    Emit(Subject, Predicate, Object, PredWritten, W.Object, W.Datatype, W.ImplicitDatatype, TTurtleNodeOrigin::None);
}

// At "[". Node becomes the new node; when Parent is given, the statement Parent Predicate Node
// is announced before the node's own statements, so that a sink meets the outer statement
// first. Returns false for an empty [].
// [14] blankNodePropertyList ::= '[' predicateObjectList ']'   ([162s] ANON when empty)
bool TTurtleParser::ReadBlankNodePropertyList(const TRdfTerm* Parent, const TRdfTerm* Predicate,
                                              const std::string* PredWritten, TRdfTerm& Node)
{
    // FDepth is not lowered on an error, because ReadStatement resets it.
    if (++FDepth > MaxDepth)
        Fail("nesting too deep");
    Skip();
    SkipWs();
    // The label is taken before the contents are read, so an outer node gets a lower number than
    // the nodes nested in it.
    NewBlank(Node);
    bool HasProperties = Peek() != ']';
    if (!HasProperties) {
        Skip();
        if (Parent)
            Emit(*Parent, *Predicate, Node, *PredWritten, EmptyText, EmptyText, false, TTurtleNodeOrigin::Anon);
    } else {
        // The outer statement comes first, so a sink knows the node before its properties arrive.
        if (Parent)
            Emit(*Parent, *Predicate, Node, *PredWritten, EmptyText, EmptyText, false, TTurtleNodeOrigin::PropertyList);
        ReadPredicateObjectList(Node);
        SkipWs();
        Expect(']');
        // Sent after "]", so the sink can close the node.
        if (Parent)
            EmitEnd(Node);
    }
    --FDepth;
    return HasProperties;
}

// At "(". Head becomes the list's first node (rdf:nil for an empty list); when Parent is given,
// the statement Parent Predicate Head is announced before the items.
// [15] collection ::= '(' object* ')'
void TTurtleParser::ReadCollection(const TRdfTerm* Parent, const TRdfTerm* Predicate, const std::string* PredWritten,
                                   TRdfTerm& Head)
{
    static const TRdfTerm First{TRdfTermKind::Iri, RdfFirst, {}, {}};
    static const TRdfTerm Rest{TRdfTermKind::Iri, RdfRest, {}, {}};
    static const TRdfTerm Nil{TRdfTermKind::Iri, RdfNil, {}, {}};
    if (++FDepth > MaxDepth)
        Fail("nesting too deep");
    Skip();
    SkipWs();
    // "()" is rdf:nil, with origin None and no end event.
    if (Peek() == ')') {
        Skip();
        Head = Nil;
        if (Parent)
            Emit(*Parent, *Predicate, Head, *PredWritten, EmptyText, EmptyText, false, TTurtleNodeOrigin::None);
        --FDepth;
        return;
    }
    NewBlank(Head);
    if (Parent)
        Emit(*Parent, *Predicate, Head, *PredWritten, EmptyText, EmptyText, false, TTurtleNodeOrigin::Collection);
    TRdfTerm Node = Head;
    bool FirstItem = true;
    for (;;) {
        SkipWs();
        int C = Peek();
        if (C == ')') {
            Skip();
            break;
        }
        if (C < 0)
            Fail("expected ')' but the file ends");
        // Each item after the first gets a new list node, linked by rdf:rest before the item is
        // read. For ( 1 2 ): P genid1, genid1 first 1, genid1 rest genid2, genid2 first 2, genid2
        // rest nil, then the end of genid1.
        if (!FirstItem) {
            TRdfTerm Next;
            NewBlank(Next);
            Emit(Node, Rest, Next, EmptyText, EmptyText, EmptyText, false, TTurtleNodeOrigin::Collection);
            Node = std::move(Next);
        }
        FirstItem = false;
        // An item that is itself [ ] or ( ) takes the list node as its parent.
        ReadObject(Node, First, EmptyText);
    }
    Emit(Node, Rest, Nil, EmptyText, EmptyText, EmptyText, false, TTurtleNodeOrigin::None);
    if (Parent)
        EmitEnd(Head);
    --FDepth;
}

// ---------------------------------------------------------------- terms

// [18] IRIREF ::= '<' ([^#x00-#x20<>"{}|^`\] | UCHAR)* '>'
void TTurtleParser::ReadIRIREF(std::string& Iri)
{
    Expect('<');
    // FTmp is scratch space reused by every IRI; the resolved result goes to Iri.
    std::string& Raw = FTmp;
    Raw.clear();
    for (;;) {
        // Take the run of ordinary characters at once.
        TakeRun(Raw, [](unsigned char C) { return C == '>' || C == '\\' || (C < 0x80 && IsIriExcluded(C)); });
        int C = Peek();
        if (C < 0)
            Fail("the file ends inside an IRI");
        if (C == '>') {
            Skip();
            break;
        }
        if (C == '\\') {
            // An escape error is reported at the backslash.
            int64_t L = FLine, Col = FColumn;
            Skip();
            int U = Peek();
            if (U != 'u' && U != 'U')
                FailAt(L, Col, "invalid escape in IRI (only \\u and \\U are allowed)");
            uint32_t Cp = ReadUCHAR(U == 'U');
            if (IsIriExcluded(Cp))
                FailAt(L, Col, "escaped character not allowed in an IRI");
            AppendUtf8(Raw, Cp);
            continue;
        }
        // The run stopped only because the buffered bytes ran out; Peek has read more, so the loop
        // goes on.
        if (C >= 0x80 || !IsIriExcluded(static_cast<uint32_t>(C)))
            continue; // a run cut by the block's end
        Fail(C <= 0x20 ? "white space or control character in IRI"
                       : std::string("character '") + static_cast<char>(C) + "' not allowed in an IRI");
    }
    // Relative IRIs, including "<>", resolve against the current base.
    ResolveIri(FBase, Raw, Iri);
}

// [136s] PrefixedName ::= PNAME_LN | PNAME_NS
// [139s] PNAME_NS ::= PN_PREFIX? ':'   [140s] PNAME_LN ::= PNAME_NS PN_LOCAL
void TTurtleParser::ReadPrefixedName(std::string& Iri, std::string& Written)
{
    const int64_t Line = FLine, Column = FColumn;
    std::string Prefix;
    ReadPNPrefix(Prefix);
    if (Peek() != ':')
        Fail("expected ':'");
    ReadPrefixedNameRest(Prefix, Line, Column, Iri, Written);
}

// At the ":" of a prefixed name whose prefix, starting at Line:Column, has been read.
void TTurtleParser::ReadPrefixedNameRest(const std::string& Prefix, int64_t Line, int64_t Column, std::string& Iri,
                                         std::string& Written)
{
    Skip();
    // FTmp2 is scratch space reused by every local name.
    std::string& Local = FTmp2;
    ReadPNLocal(Local);
    auto It = FPrefixes.find(Prefix);
    // Reported at the start of the prefix, after the local name has been consumed, so skipping
    // starts after the name.
    if (It == FPrefixes.end())
        FailAt(Line, Column, "undefined prefix \"" + Prefix + ":\"");
    Iri.assign(It->second);
    Iri.append(Local);
    // Written is prefix:local with escapes already removed: ex:a\,b gives "ex:a,b".
    Written.assign(Prefix);
    Written += ':';
    Written.append(Local);
}

// [135s] iri ::= IRIREF | PrefixedName
void TTurtleParser::ReadIri(std::string& Iri, std::string& Written)
{
    if (Peek() == '<') {
        // An IRI in brackets has no written form.
        Written.clear();
        ReadIRIREF(Iri);
        return;
    }
    std::size_t Len;
    uint32_t Cp = PeekCodePoint(0, Len);
    if (Peek() != ':' && !IsPnCharsBase(Cp))
        Fail("expected an IRI");
    ReadPrefixedName(Iri, Written);
}

void TTurtleParser::TakeAsciiNameRun(std::string& Out, bool Colon)
{
    // Fast path for ASCII name characters; Colon also admits ":", as local names allow.
    TakeRun(Out, [Colon](unsigned char C) {
        return !(IsAlpha(C) || IsDigit(C) || C == '_' || C == '-' || (Colon && C == ':'));
    });
}

// [167s] PN_PREFIX ::= PN_CHARS_BASE ((PN_CHARS | '.')* PN_CHARS)?
void TTurtleParser::ReadPNPrefix(std::string& Prefix)
{
    Prefix.clear();
    std::size_t Len;
    uint32_t Cp = PeekCodePoint(0, Len);
    // A first character that cannot start a prefix gives the empty prefix, as in ":x".
    if (Peek() < 0 || !IsPnCharsBase(Cp))
        return;
    Prefix.append(FBuf, FPos, Len);
    SkipN(Len);
    TakeNameRest(Prefix);
}

void TTurtleParser::TakeNameRest(std::string& Out)
{
    std::size_t Len;
    for (;;) {
        TakeAsciiNameRun(Out, false);
        int C = Peek();
        if (C == '.') {
            // A "." belongs to the name only when a name character follows the dots.
            std::size_t K = 1;
            while (PeekAt(K) == '.')
                ++K;
            if (PeekAt(K) < 0 || !IsPnChars(PeekCodePoint(K, Len)))
                return;
            Out.append(K, '.');
            SkipN(K);
            continue;
        }
        if (C < 0)
            return;
        if (!IsPnChars(PeekCodePoint(0, Len)))
            return;
        Out.append(FBuf, FPos, Len);
        SkipN(Len);
    }
}

// [168s] PN_LOCAL ::= (PN_CHARS_U | ':' | [0-9] | PLX) ((PN_CHARS | '.' | ':' | PLX)* (PN_CHARS | ':' | PLX))?
// [169s] PLX ::= PERCENT | PN_LOCAL_ESC   [170s] PERCENT ::= '%' HEX HEX   [172s] PN_LOCAL_ESC ::= '\' [_~.!$&'()*+,;=/?#@%-]
void TTurtleParser::ReadPNLocal(std::string& Local)
{
    Local.clear();
    bool First = true;
    for (;;) {
        // The first character is checked on its own, because the start of a local name allows a
        // digit and ":" but not "-" or ".".
        if (!First)
            TakeAsciiNameRun(Local, true);
        int C = Peek();
        if (C < 0)
            return;
        if (C == '%') {
            // A percent escape is kept as written, three bytes, not decoded.
            if (!IsHexChar(PeekAt(1)) || !IsHexChar(PeekAt(2)))
                Fail("invalid percent escape in a local name");
            Local.append(FBuf, FPos, 3);
            SkipN(3);
        } else if (C == '\\') {
            int E = PeekAt(1);
            if (!IsLocalEscape(E))
                Fail("invalid escape in a local name");
            // The backslash is dropped and the escaped character kept.
            Local += static_cast<char>(E);
            SkipN(2);
        } else if (C == ':' || (First && IsDigit(C))) {
            Local += static_cast<char>(C);
            Skip();
        } else if (C == '.' && !First) {
            std::size_t K = 1;
            while (PeekAt(K) == '.')
                ++K;
            int N = PeekAt(K);
            std::size_t Len;
            // Dots belong to the name only before a name character, ":", "%" or "\\": "ex:a.b ."
            // gives a.b, and "ex:a." gives a.
            if (N < 0 || !(N == ':' || N == '%' || N == '\\' || IsPnChars(PeekCodePoint(K, Len))))
                return;
            Local.append(K, '.');
            SkipN(K);
            continue;
        } else {
            std::size_t Len;
            uint32_t Cp = PeekCodePoint(0, Len);
            if (First ? !IsPnCharsU(Cp) : !IsPnChars(Cp))
                return;
            Local.append(FBuf, FPos, Len);
            SkipN(Len);
        }
        First = false;
    }
}

// [141s] BLANK_NODE_LABEL ::= '_:' (PN_CHARS_U | [0-9]) ((PN_CHARS | '.')* PN_CHARS)?
void TTurtleParser::ReadBlankNodeLabel(std::string& Label)
{
    SkipN(2); // _:
    Label.clear();
    std::size_t Len;
    int C = Peek();
    uint32_t Cp = PeekCodePoint(0, Len);
    // The first character may be a digit or any PN_CHARS_U character.
    if (C < 0 || !(IsPnCharsU(Cp) || IsDigit(C)))
        Fail("invalid blank node label");
    Label.append(FBuf, FPos, Len);
    SkipN(Len);
    TakeNameRest(Label);
}

// [26] UCHAR ::= '\u' HEX HEX HEX HEX | '\U' HEX HEX HEX HEX HEX HEX HEX HEX
uint32_t TTurtleParser::ReadUCHAR(bool Long)
{
    // At the "u" or "U" of the escape.
    int64_t L = FLine, Col = FColumn - 1;
    // The column taken before this step is that of the backslash, which the caller has already
    // passed.
    Skip();
    std::size_t N = Long ? 8 : 4;
    uint32_t Cp = 0;
    for (std::size_t i = 0; i < N; ++i) {
        int H = Peek();
        if (!IsHexChar(H))
            FailAt(L, Col, Long ? "invalid \\U escape" : "invalid \\u escape");
        Cp = (Cp << 4) | static_cast<uint32_t>(HexDigitValue(H));
        Skip();
    }
    // A value IsUcharCodePoint refuses fails with UcharRefused.
    if (!IsUcharCodePoint(Cp))
        FailAt(L, Col, UcharRefused);
    return Cp;
}

// [17] String ::= STRING_LITERAL_QUOTE | STRING_LITERAL_SINGLE_QUOTE | STRING_LITERAL_LONG_SINGLE_QUOTE
//                | STRING_LITERAL_LONG_QUOTE   ([22] to [25]; [159s] ECHAR and UCHAR inside)
void TTurtleParser::ReadString(std::string& Value)
{
    Value.clear();
    const int Q = Peek();
    // Two quotes followed by a third open a long string; two quotes followed by anything else are
    // an empty short string.
    const bool Long = PeekAt(1) == Q && PeekAt(2) == Q;
    const int64_t StartLine = FLine, StartCol = FColumn;
    SkipN(Long ? 3 : 1);
    // A bad escape is reported after the closing quote has been passed, so that skipping the
    // statement does not start inside the string.
    int64_t BadLine = 0, BadCol = 0;
    std::string BadMessage;
    for (;;) {
        TakeRun(Value, [Q](unsigned char C) { return C == Q || C == '\\' || C == '\n' || C == '\r'; });
        int C = Peek();
        if (C < 0)
            FailAt(StartLine, StartCol, "the file ends inside a string");
        if (C == Q) {
            if (!Long) {
                Skip();
                break;
            }
            // In a long string, one or two quotes in a row are content.
            if (PeekAt(1) == Q && PeekAt(2) == Q) {
                SkipN(3);
                break;
            }
            Value += static_cast<char>(C);
            Skip();
        } else if (C == '\n' || C == '\r') {
            if (!Long)
                Fail("line end inside a string (use \"\"\" for text of several lines)");
            Value += static_cast<char>(C);
            Skip();
        } else if (C == '\\') {
            int64_t L = FLine, Col = FColumn;
            Skip();
            int E = Peek();
            switch (E) {
            // clang-format off
            case 't': Value += '\t'; Skip(); break;
            case 'b': Value += '\b'; Skip(); break;
            case 'n': Value += '\n'; Skip(); break;
            case 'r': Value += '\r'; Skip(); break;
            case 'f': Value += '\f'; Skip(); break;
            case '"': Value += '"'; Skip(); break;
            case '\'': Value += '\''; Skip(); break;
            case '\\': Value += '\\'; Skip(); break;
            // clang-format on
            case 'u':
            // An error is held back rather than thrown, so the rest of the string is still read up
            // to its closing quote.
            case 'U': try { AppendUtf8(Value, ReadUCHAR(E == 'U'));
                } catch (const TRdfSyntaxError& X) {
                    if (BadMessage.empty()) {
                        BadLine = X.Line;
                        BadCol = X.Column;
                        BadMessage = X.Reason;
                    }
                }
                break;
            default:
                if (BadMessage.empty()) {
                    BadLine = L;
                    BadCol = Col;
                    BadMessage = "invalid escape in a string";
                }
                // An unknown escape's character is passed over; a line end or the end of input is
                // left for the loop to handle.
                if (E >= 0 && E != Q && E != '\n' && E != '\r')
                    Skip();
            }
        }
    }
    if (!BadMessage.empty())
        FailAt(BadLine, BadCol, BadMessage);
}

// [144s] LANGTAG ::= '@' [a-zA-Z]+ ('-' [a-zA-Z0-9]+)*
void TTurtleParser::ReadLangTag(std::string& Tag)
{
    Skip(); // @
    Tag.clear();
    if (!IsAlpha(Peek()))
        Fail("invalid language tag");
    while (IsAlpha(Peek())) {
        Tag += static_cast<char>(Peek());
        Skip();
    }
    while (Peek() == '-') {
        if (!IsAlpha(PeekAt(1)) && !IsDigit(PeekAt(1)))
            Fail("invalid language tag");
        Tag += '-';
        Skip();
        while (IsAlpha(Peek()) || IsDigit(Peek())) {
            Tag += static_cast<char>(Peek());
            Skip();
        }
    }
}

// [128s] RDFLiteral ::= String (LANGTAG | '^^' iri)?
void TTurtleParser::ReadRDFLiteral(TRdfTerm& Term, TTurtleWritten& Written)
{
    Term.Clear();
    Term.Kind = TRdfTermKind::Literal;
    ReadString(Term.Value);
    // White space is allowed between the string and its "@" or "^^".
    SkipWs();
    int C = Peek();
    if (C == '@')
        ReadLangTag(Term.Language);
    else if (C == '^' && PeekAt(1) == '^') {
        SkipN(2);
        SkipWs();
        // Written.Datatype keeps the datatype as written, empty when it was in brackets.
        ReadIri(Term.Datatype, Written.Datatype);
    }
}

// [16] NumericLiteral ::= INTEGER | DECIMAL | DOUBLE
// [19] INTEGER ::= [+-]? [0-9]+   [20] DECIMAL ::= [+-]? [0-9]* '.' [0-9]+
// [21] DOUBLE ::= [+-]? ([0-9]+ '.' [0-9]* EXPONENT | '.' [0-9]+ EXPONENT | [0-9]+ EXPONENT)
void TTurtleParser::ReadNumericLiteral(TRdfTerm& Term)
{
    Term.Clear();
    Term.Kind = TRdfTermKind::Literal;
    std::string& S = Term.Value;
    int C = Peek();
    if (C == '+' || C == '-') {
        S += static_cast<char>(C);
        Skip();
    }
    std::size_t IntDigits = 0;
    while (IsDigit(Peek())) {
        S += static_cast<char>(Peek());
        Skip();
        ++IntDigits;
    }
    auto ExponentAt = [this](std::size_t Off) {
        int E = PeekAt(Off);
        if (E != 'e' && E != 'E')
            return false;
        int N = PeekAt(Off + 1);
        if (N == '+' || N == '-')
            N = PeekAt(Off + 2);
        return IsDigit(N);
    };
    // For example: "12" is an integer, "1.5" and ".5" are decimals, "1e5" and "1.e3" are doubles,
    // and in "1." followed by white space the "." is not taken, giving the integer 1.
    const std::string* Type = &XsdInteger;
    if (Peek() == '.') {
        if (IsDigit(PeekAt(1))) {
            S += '.';
            Skip();
            while (IsDigit(Peek())) {
                S += static_cast<char>(Peek());
                Skip();
            }
            Type = &XsdDecimal;
        } else if (IntDigits > 0 && ExponentAt(1)) {
            S += '.';
            Skip();
        }
    }
    if (ExponentAt(0)) {
        S += static_cast<char>(Peek());
        Skip();
        if (Peek() == '+' || Peek() == '-') {
            S += static_cast<char>(Peek());
            Skip();
        }
        while (IsDigit(Peek())) {
            S += static_cast<char>(Peek());
            Skip();
        }
        Type = &XsdDouble;
    }
    // A sign with no digits, such as "+", is not a number.
    if (IntDigits == 0 && Type == &XsdInteger)
        Fail("invalid number");
    Term.Datatype = *Type;
}

void TTurtleParser::NewBlank(TRdfTerm& Term)
{
    Term.Clear();
    Term.Kind = TRdfTermKind::BlankNode;
    // Generated labels are genid1, genid2 and so on, counted per pass.
    Term.Value = GenPrefix + std::to_string(++FBlankCount);
}

void TTurtleParser::UserBlank(TRdfTerm& Term, const std::string& Label)
{
    Term.Clear();
    Term.Kind = TRdfTermKind::BlankNode;
    // _:genid1 in the document becomes genid_genid1, so it cannot meet a generated label.
    if (Label.starts_with(GenPrefix))
        Term.Value = GenPrefix + "_" + Label;
    else
        Term.Value = Label;
}

// ---------------------------------------------------------------- output

void TTurtleParser::Emit(const TRdfTerm& S, const TRdfTerm& P, const TRdfTerm& O, const std::string& PredWritten,
                         const std::string& ObjWritten, const std::string& DtWritten, bool Implicit,
                         TTurtleNodeOrigin Origin)
{
    // The event slots are reused from one statement to the next and only grow.
    if (FEventCount == FEvents.size())
        FEvents.emplace_back();
    TEvent& E = FEvents[FEventCount++];
    E.IsEnd = false;
    E.St.Subject = S;
    E.St.Predicate = P;
    E.St.Object = O;
    E.St.Line = FStatementLine;
    // The written forms are kept only for a TTurtleSink, the only sink that reads them.
    if (FTurtleSink) {
        E.Written.Predicate = PredWritten;
        E.Written.Object = ObjWritten;
        E.Written.Datatype = DtWritten;
        E.Written.ImplicitDatatype = Implicit;
        E.Written.ObjectOrigin = Origin;
    }
}

void TTurtleParser::EmitEnd(const TRdfTerm& Node)
{
    // Only a TTurtleSink receives end events.
    if (!FTurtleSink)
        return;
    if (FEventCount == FEvents.size())
        FEvents.emplace_back();
    TEvent& E = FEvents[FEventCount++];
    E.IsEnd = true;
    E.St.Object = Node;
}

void TTurtleParser::Flush()
{
    std::size_t Count = FEventCount;
    // Events are delivered in the order they were emitted: an outer statement before its node's
    // statements, and then the node's end.
    FEventCount = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        const TEvent& E = FEvents[i];
        if (!FTurtleSink)
            FSink.Statement(E.St);
        else if (E.IsEnd)
            FTurtleSink->EndNode(E.St.Object);
        else
            FTurtleSink->TurtleStatement(E.St, E.Written);
    }
}

} // namespace quill
