#pragma once
// A streaming reader of Turtle (and of the Turtle subset of N3) that hands RDF terms to a sink:
// IRIs in full (prefixed names expanded, relative IRIs resolved against the base in force),
// blank nodes by label, literals with their escapes decoded.
//
//   TTurtleParser p(Sink); p.OpenFile(path); while (p.ReadStatement() != tsEnd) {}
//
// The file is read block by block, so a file of any size needs about one block of memory. It is
// UTF-8 unless a byte-order mark names UTF-16; bytes that are not valid UTF-8 are read as
// Windows-1252, each on its own, and counted.
// A statement is delivered whole or not at all: one that does not parse is skipped up to the
// next statement end, counted, and the first such error is kept as "file:line:column: message"
// (the column counted in bytes, as the N-Triples parser does).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rdf/URdfGrammar.h"
#include "rdf/URdfTerm.h"
#include "text/UEncoding.h"

namespace quill {

// How the parser came to a blank node it named itself. Property lists and collections in the
// object position are announced by their first statement and closed by TTurtleSink::EndNode.
enum class TTurtleNodeOrigin : uint8_t {
    None = 0,     // not a node of the parser's own (an IRI, a literal, a labelled blank node)
    Anon,         // [] : a node without properties
    PropertyList, // [ p o ; ... ]
    Collection    // ( ... ): the first node of a list or a later node of its rdf:rest chain
};

// The document's own spelling of a statement's terms, for sinks that keep it.
struct TTurtleWritten {
    // The keyword "a" or a prefixed name (reserved-character escapes decoded); empty for an IRI in
    // angle brackets and for the rdf:first/rdf:rest statements of a collection.
    std::string Predicate;
    // A prefixed name as written; empty otherwise.
    std::string Object;
    // The datatype's prefixed name as written; empty when it was an IRI in angle brackets or the
    // literal had none.
    std::string Datatype;
    // True for numbers and booleans: their datatype is implied, not written.
    bool ImplicitDatatype = false;
    TTurtleNodeOrigin ObjectOrigin = TTurtleNodeOrigin::None;
};

// A sink that wants more than the RDF terms: the written forms, the end of nested nodes and the
// declarations. Every call has a default, so a plain TRdfSink's Statement is all that is needed.
class TTurtleSink : public TRdfSink {
public:
    virtual void TurtleStatement(const TRdfStatement& St, const TTurtleWritten& Written)
    {
        (void)Written;
        Statement(St);
    }
    // The property list or collection opened by a statement whose object was Node has ended.
    virtual void EndNode(const TRdfTerm& Node) { (void)Node; }
    // A prefix declaration (Name without ":"; empty for the default prefix) with its full IRI.
    virtual void Prefix(const std::string& Name, const std::string& Iri)
    {
        (void)Name;
        (void)Iri;
    }
    virtual void Base(const std::string& Iri) { (void)Iri; }
};

enum TTurtleStatementKind { tsEnd = 0, tsDirective, tsTriples, tsError };

class TTurtleParser {
public:
    static constexpr std::size_t BlockSize = 1 << 20;
    // Deeper nesting of [ ] and ( ) is reported as an error instead of exhausting the stack.
    static constexpr int MaxDepth = 200;

    // Sink is not owned and must outlive the parser; when it is a TTurtleSink it gets the
    // richer calls.
    explicit TTurtleParser(TRdfSink& Sink);
    ~TTurtleParser();
    TTurtleParser(const TTurtleParser&) = delete;
    TTurtleParser& operator=(const TTurtleParser&) = delete;

    // Reads from the file. Raises EInOutError when it cannot be opened.
    void OpenFile(const std::string& FileName);
    // Reads from Text; Name stands for the file in messages.
    void SetText(std::string Text, const std::string& Name = "");
    // The base in force before the document declares one (empty: relative IRIs stay relative).
    void SetBaseIri(const std::string& Iri);
    // N3 mode: a construct of N3 beyond Turtle raises EQuillError with the place and the
    // construct instead of being skipped as a statement error.
    void SetN3(bool Value) { FN3 = Value; }

    // Reads the next statement: a directive, a triples statement (its statements go to the sink),
    // a statement skipped as an error, or the end of the input. Raises EInOutError on a read
    // error and EQuillError for an N3 construct in N3 mode.
    TTurtleStatementKind ReadStatement();
    // Whether anything but white space and comments is left to read.
    bool HasNext();
    // Back to the start of the input, with the prefixes, the base and the blank node numbering
    // as before the first statement (the error count included).
    void Reset();

    int64_t ErrorCount() const { return FErrorCount; }
    // Bytes read as Windows-1252 because they were not valid UTF-8, since the last Reset.
    int64_t InvalidUtf8Bytes() const { return FInvalidUtf8; }
    // "file:line:column: message" of the first statement skipped; empty when none.
    const std::string& FirstError() const { return FFirstError; }
    int64_t FirstErrorLine() const { return FFirstErrorLine; }
    // The same of the statement skipped last, as text and as the record.
    const std::string& LastError() const { return FLastError; }
    const TRdfSyntaxError& LastSyntaxError() const { return FLastSyntaxError; }
    int64_t LastErrorLine() const { return FLastErrorLine; }
    // The line the reading stands at (1-based).
    int64_t Line() const { return FLine; }
    // The line of the last statement read (1-based).
    int64_t StatementLine() const { return FStatementLine; }
    const std::string& BaseIri() const { return FBase; }
    const std::string& FileName() const { return FFileName; }

private:
    struct TEvent {
        bool IsEnd = false;
        TRdfStatement St;
        TTurtleWritten Written;
    };

    // Input.
    bool Fill(std::size_t Need);
    // Takes a byte-order mark off the start of Bytes and sets the input encoding from it.
    void TakeBom(std::string_view& Bytes);
    // Appends the text of Bytes to FBuf; returns how many bytes were used (all when Final; else
    // a character cut at the end waits for the next block).
    std::size_t DecodeInput(std::string_view Bytes, bool Final);
    int Peek()
    {
        if (FPos < FBuf.size())
            return static_cast<unsigned char>(FBuf[FPos]);
        return Fill(1) ? static_cast<unsigned char>(FBuf[FPos]) : -1;
    }
    int PeekAt(std::size_t Offset)
    {
        if (FPos + Offset < FBuf.size())
            return static_cast<unsigned char>(FBuf[FPos + Offset]);
        return Fill(Offset + 1) ? static_cast<unsigned char>(FBuf[FPos + Offset]) : -1;
    }
    void Skip();
    void SkipN(std::size_t Count);
    // The code point at Offset (U+FFFD for a broken sequence) and its length in bytes.
    uint32_t PeekCodePoint(std::size_t Offset, std::size_t& Length);
    bool SkipWs();
    bool LookingAtKeyword(std::string_view Word);
    // A statement that breaks the grammar: throws the TRdfSyntaxError that ReadStatement turns
    // into a skipped statement.
    [[noreturn]] void Fail(const std::string& Message);
    [[noreturn]] void FailAt(int64_t Line, int64_t Column, const std::string& Message);
    [[noreturn]] void N3Construct(const std::string& What);
    void Expect(char Ch);
    void SkipToStatementEnd();
    void DeclarePrefix(const std::string& Name, const std::string& Iri);
    void SetBase(const std::string& Iri);

    // Grammar.
    void ReadDirectiveAt();
    void ReadPrefixID(bool Sparql);
    void ReadBase(bool Sparql);
    void ReadTriples();
    void ReadPredicateObjectList(const TRdfTerm& Subject);
    void ReadVerb(TRdfTerm& Predicate, std::string& Written);
    void ReadObjectList(const TRdfTerm& Subject, const TRdfTerm& Predicate, const std::string& PredWritten);
    void ReadObject(const TRdfTerm& Subject, const TRdfTerm& Predicate, const std::string& PredWritten);
    void ReadSubject(TRdfTerm& Subject);
    bool ReadBlankNodePropertyList(const TRdfTerm* Parent, const TRdfTerm* Predicate, const std::string* PredWritten,
                                   TRdfTerm& Node);
    void ReadCollection(const TRdfTerm* Parent, const TRdfTerm* Predicate, const std::string* PredWritten,
                        TRdfTerm& Head);
    void ReadIRIREF(std::string& Iri);
    void ReadIri(std::string& Iri, std::string& Written);
    void ReadPrefixedName(std::string& Iri, std::string& Written);
    void ReadPrefixedNameRest(const std::string& Prefix, int64_t Line, int64_t Column, std::string& Iri,
                              std::string& Written);
    // Takes the run of ASCII name characters at the reading position (letters, digits, "_", "-",
    // and ":" when Colon) into Out at once.
    void TakeAsciiNameRun(std::string& Out, bool Colon);
    // The rest of a prefix or a blank node label after its first character: name characters,
    // with dots inside but not at the end.
    void TakeNameRest(std::string& Out);
    // Appends the bytes from the current position up to the first that Stop accepts (or the end
    // of the buffer) to Out in one step; Stop must accept every line break.
    template <typename TStop>
    void TakeRun(std::string& Out, TStop Stop);
    void ReadPNPrefix(std::string& Prefix);
    void ReadPNLocal(std::string& Local);
    void ReadBlankNodeLabel(std::string& Label);
    void ReadRDFLiteral(TRdfTerm& Term, TTurtleWritten& Written);
    void ReadString(std::string& Value);
    void ReadLangTag(std::string& Tag);
    void ReadNumericLiteral(TRdfTerm& Term);
    uint32_t ReadUCHAR(bool Long);
    void NewBlank(TRdfTerm& Term);
    void UserBlank(TRdfTerm& Term, const std::string& Label);

    void Emit(const TRdfTerm& S, const TRdfTerm& P, const TRdfTerm& O, const std::string& PredWritten,
              const std::string& ObjWritten, const std::string& DtWritten, bool Implicit, TTurtleNodeOrigin Origin);
    void EmitEnd(const TRdfTerm& Node);
    void Flush();

    TRdfSink& FSink;
    TTurtleSink* FTurtleSink = nullptr;
    struct TFileCloser {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };
    std::unique_ptr<std::FILE, TFileCloser> FFile;
    std::string FFileName;
    std::string FBuf; // decoded text; FBuf[FPos] is the next character
    std::size_t FPos = 0;
    std::string FRaw; // bytes read but not yet decoded (a cut UTF-8 sequence)
    std::string FDecodeTmp;
    bool FEof = true;
    bool FFromText = false;
    std::string FText;    // the whole input in text mode, kept for Reset
    bool FAtStart = true; // a byte-order mark is still to be dropped
    TTextEncoding FInputEncoding = TTextEncoding::Utf8;
    int64_t FInvalidUtf8 = 0;
    int64_t FLine = 1;
    int64_t FColumn = 1;
    bool FAfterCR = false;

    bool FN3 = false;
    std::string FInitialBase;
    std::string FBase;
    std::unordered_map<std::string, std::string> FPrefixes;
    int64_t FBlankCount = 0;
    int FDepth = 0;

    std::vector<TEvent> FEvents;
    std::size_t FEventCount = 0;
    int64_t FStatementLine = 0;
    int64_t FErrorCount = 0;
    int64_t FFirstErrorLine = 0;
    std::string FFirstError;
    int64_t FLastErrorLine = 0;
    std::string FLastError;
    TRdfSyntaxError FLastSyntaxError;

    // Scratch buffers reused from statement to statement.
    std::string FTmp;
    std::string FTmp2;
};

} // namespace quill
