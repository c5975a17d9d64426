#pragma once
// A streaming parser of the RDF/XML syntax (RDF 1.1) over expat. It turns the XML events into RDF
// terms and pushes them into a sink: IRIs in full (relative ones resolved against xml:base or the
// document's base), blank nodes by label (rdf:nodeID as written, the parser's own as numbers, so
// the two never meet), literals with their language or datatype, rdf:parseType="Literal" content
// in exclusive canonical form.
//
//   TRdfXmlParser P(Sink);  P.SetBaseIri(FileNameToIri(Path));  P.OpenFile(Path);
//   while (P.ParseNextBlock()) {}
//
// The file is read block by block and no tree is built, so a file of any size needs about one
// block of memory. A document that is not well-formed XML always raises EQuillError
// "file:line:column: <expat's message>". A document that breaks the RDF/XML grammar raises one too
// by default; with SetSkipErrors the offending element is skipped with its content instead
// (statements already delivered for it stay), and the sink hears of it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/UExpat.h"
#include "rdf/UIriResolver.h"
#include "rdf/URdfTerm.h"

namespace quill {

class TReadOnlyFile;

// The document's own spelling of a statement's terms, for sinks that keep it.
struct TRdfXmlWritten {
    // The rdf:ID value, as written, from which the subject (or object) IRI was made; empty when
    // the IRI did not come from an rdf:ID.
    std::string_view SubjectId;
    std::string_view ObjectId;
};

// A sink that wants more than the RDF terms. Every call has a default, so a plain TRdfSink's
// Statement is all that is needed.
class TRdfXmlSink : public TRdfSink {
public:
    virtual void XmlStatement(const TRdfStatement& St, const TRdfXmlWritten& Written)
    {
        (void)Written;
        Statement(St);
    }
    // A namespace declaration xmlns:Prefix="Iri" (Prefix empty for the default namespace).
    virtual void Namespace(const std::string& Prefix, const std::string& Iri)
    {
        (void)Prefix;
        (void)Iri;
    }
    // A top-level node element begins: a child of rdf:RDF, or the document element when it is a
    // node element itself. Index counts them from 0; ByteOffset is where its start tag begins.
    // Every statement until the next call belongs to this node.
    virtual void NodeStart(int64_t Index, int64_t ByteOffset)
    {
        (void)Index;
        (void)ByteOffset;
    }
    // With SetSkipErrors: an element was skipped; Message is "file:line:column: text".
    virtual void ElementSkipped(int64_t Line, const std::string& Message)
    {
        (void)Line;
        (void)Message;
    }
};

class TRdfXmlParser : private TExpatHandler {
public:
    static constexpr std::size_t BlockSize = 256 * 1024;
    // rdf:ID values are checked for uniqueness up to this many; a bigger document is read on
    // without the check rather than holding every identifier in memory.
    static constexpr std::size_t MaxCheckedIds = 100000;

    // Sink is not owned and must outlive the parser; when it is a TRdfXmlSink it gets the richer
    // calls.
    explicit TRdfXmlParser(TRdfSink& Sink);
    ~TRdfXmlParser() override;
    TRdfXmlParser(const TRdfXmlParser&) = delete;
    TRdfXmlParser& operator=(const TRdfXmlParser&) = delete;

    // The base in force where the document sets none (empty: relative IRIs stay relative).
    // Takes effect at the next OpenFile, SetText or Reset.
    void SetBaseIri(const std::string& Iri) { FBaseIri = Iri; }
    const std::string& BaseIri() const { return FBaseIri; }
    void SetSkipErrors(bool Value) { FSkipErrors = Value; }

    // Reads from the file. Raises EInOutError when it cannot be opened.
    void OpenFile(const std::string& FileName);
    // Reads from Text (kept by the parser); Name stands for the file in messages.
    void SetText(std::string Text, const std::string& Name = "");
    // Parses the next block of the input; false once the document has ended (or failed). Raises
    // EQuillError (see above) and EInOutError for a read error; the input ends there.
    bool ParseNextBlock();
    // Parses what remains of the input.
    void ParseAll();
    // Back to the start of the input, with the blank node numbering and the error count as
    // before the first block.
    void Reset();

    bool Finished() const { return FFinished; }
    // Bytes of the input handed to the XML parser so far, and the input's size.
    int64_t BytesRead() const { return FBytesRead; }
    int64_t InputSize() const { return FInputSize; }
    // Top-level node elements begun so far.
    int64_t NodeCount() const { return FNodeCount; }
    // Elements skipped (SetSkipErrors) and the first message.
    int64_t ErrorCount() const { return FErrorCount; }
    const std::string& FirstError() const { return FFirstError; }
    const std::string& FileName() const { return FFileName; }

private:
    enum class TFrameKind : uint8_t {
        Rdf,             // rdf:RDF: node elements follow
        Node,            // a node element (or parseType="Resource"): property elements follow
        Property,        // a property element that becomes a literal or holds one node element
        EmptyProperty,   // a property element whose object came from its attributes
        Collection,      // parseType="Collection": node elements follow, each a list member
        LiteralProperty, // parseType="Literal": the content is kept as XML
        LiteralContent,  // an element inside such content
        Skip             // skipped, with everything inside
    };
    struct TFrame {
        TFrameKind Kind = TFrameKind::Skip;
        bool PushedBase = false;
        bool PushedLang = false;
        bool HasChildNode = false;
        bool HasDatatype = false;
        bool TextError = false;
        int64_t LiCounter = 1;
        std::size_t LiteralNsMark = 0;
        // Node: its subject and the rdf:ID that subject came from. Property kinds: the subject
        // of the enclosing node.
        TRdfTerm Subject;
        std::string SubjectId;
        // Property kinds.
        std::string Predicate;
        std::string ReifyId;  // the property element's rdf:ID as written; empty for none
        std::string ReifyIri; // and the IRI made of it
        std::string Datatype; // resolved rdf:datatype
        std::string Text;
        // Collection: the last list cell so far (None before the first member).
        TRdfTerm LastCell;
        // LiteralContent: the element's qualified name as written.
        std::string QName;
    };
    // The meaning of an attribute on an RDF element.
    enum class TAttrKind : uint8_t { Ignore, Id, About, NodeId, Resource, ParseType, Datatype, Type, Property };
    struct TAttr {
        TAttrKind Kind = TAttrKind::Ignore;
        std::string_view Value;
        std::string Iri; // Type and Property: the property's IRI
    };

    // TExpatHandler
    void StartElement(const TExpatName& Name, const TExpatAttribute* Attributes, std::size_t Count) override;
    void EndElement(const TExpatName& Name) override;
    void CharacterData(std::string_view Text) override;
    void StartNamespace(std::string_view Prefix, std::string_view Uri) override;
    void Comment(std::string_view Text) override;
    void ProcessingInstruction(std::string_view Target, std::string_view Data) override;

    // The grammar's productions; false after reporting a fault.
    bool StartNodeElement(TFrame& F, TFrame* Parent, const TExpatName& Name, const TExpatAttribute* Attributes,
                          std::size_t Count);
    bool StartPropertyElement(TFrame& F, TFrame& Parent, const TExpatName& Name, const TExpatAttribute* Attributes,
                              std::size_t Count);
    void StartLiteralElement(TFrame& F, const TExpatName& Name, const TExpatAttribute* Attributes, std::size_t Count);
    void EmitPropertyAttributes(const TRdfTerm& Subject, std::string_view SubjectId);

    TFrame& PushFrame(TFrameKind Kind);
    void TakeBaseAndLang(TFrame& F, const TExpatAttribute* Attributes, std::size_t Count);
    // Sorts the attributes of the current element into FAttrs; false after reporting a fault.
    bool ClassifyAttributes(const TExpatAttribute* Attributes, std::size_t Count);
    void NewBlank(TRdfTerm& T);
    // The IRI of rdf:ID="Id" in the base in force; false after reporting a fault.
    bool IdIri(std::string_view Id, std::string& Iri);
    bool CheckNodeId(std::string_view Id);
    void Resolve(std::string_view Reference, std::string& Iri) const;
    const std::string& Base() const { return FBases.back(); }
    const std::string& Lang() const { return FLangs.back(); }
    static std::string QNameOf(const TExpatName& Name);

    void Emit(const TRdfTerm& S, std::string_view SId, std::string_view P, const TRdfTerm& O, std::string_view OId);
    // The statement of property frame F with object O and, when F has an rdf:ID, its four
    // reification statements.
    void EmitReified(const TFrame& F, const TRdfTerm& O, std::string_view OId);

    // A fault of the RDF/XML grammar at the current position: raises EQuillError, or with
    // SkipErrors counts it and tells the sink. Returns false so that callers can return it.
    bool Fault(const std::string& Message);
    void Restart();

    TRdfSink& FSink;
    TRdfXmlSink* FXmlSink;
    std::unique_ptr<TExpatParser> FExpat;
    std::unique_ptr<TReadOnlyFile> FFile;
    std::string FText;
    bool FFromText = false;
    std::string FFileName;
    std::string FBaseIri;
    bool FSkipErrors = false;
    std::vector<char> FBlock;

    bool FFinished = false;
    int64_t FBytesRead = 0;
    int64_t FInputSize = 0;
    int64_t FNodeCount = 0;
    int64_t FBlankCount = 0;
    int64_t FErrorCount = 0;
    std::string FFirstError;

    // The element stack; frames are reused so that their strings keep their memory.
    std::vector<TFrame> FFrames;
    std::size_t FDepth = 0;
    std::vector<std::string> FBases;
    std::vector<std::string> FLangs;
    std::vector<TAttr> FAttrs;
    std::unordered_set<std::string> FIds;
    // parseType="Literal": the text being built and the namespace declarations rendered in it.
    std::string FLiteral;
    std::vector<std::pair<std::string, std::string>> FLiteralNs;

    TRdfStatement FStatement;
    TRdfTerm FTerm, FTerm2, FReify, FReifyPart;
    std::string FScratch;
};

} // namespace quill
