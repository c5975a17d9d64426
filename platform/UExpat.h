#pragma once
// The program's one wrapper of the expat XML parser: a namespace-aware, streaming parser that
// hands its events to a handler object. Every expat status ends here: a document that is not
// well-formed raises EQuillError "file:line:column: <expat's message>".
//
//   struct THandler : TExpatHandler { ... };
//   THandler H;  TExpatParser P(H, "a.rdf");
//   P.Parse(Block, Size, false); ... P.Parse(nullptr, 0, true);
//
// An exception thrown by a handler stops the parse and is rethrown by Parse (it never crosses
// expat's C frames).
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace quill {

// An element or attribute name: its namespace IRI (empty when it has none), its local name and
// the prefix it was written with (empty for none or the default namespace).
struct TExpatName {
    std::string_view Namespace;
    std::string_view Local;
    std::string_view Prefix;
};

struct TExpatAttribute {
    TExpatName Name;
    std::string_view Value;
};

// Receives the events of one document. The views are valid during the call only.
class TExpatHandler {
public:
    virtual ~TExpatHandler() = default;
    // Attributes in document order, namespace declarations excluded (see StartNamespace).
    virtual void StartElement(const TExpatName& Name, const TExpatAttribute* Attributes, std::size_t Count) = 0;
    virtual void EndElement(const TExpatName& Name) = 0;
    // Text may come in several pieces; entities and character references are already decoded.
    virtual void CharacterData(std::string_view Text) = 0;
    // A declaration xmlns:Prefix="Uri" (Prefix empty for the default namespace), reported just
    // before the element that carries it.
    virtual void StartNamespace(std::string_view Prefix, std::string_view Uri)
    {
        (void)Prefix;
        (void)Uri;
    }
    virtual void Comment(std::string_view Text) { (void)Text; }
    virtual void ProcessingInstruction(std::string_view Target, std::string_view Data)
    {
        (void)Target;
        (void)Data;
    }
};

class TExpatParser {
public:
    // Handler is not owned and must outlive the parser. FileName only names the document in
    // messages.
    explicit TExpatParser(TExpatHandler& Handler, std::string FileName = std::string());
    ~TExpatParser();
    TExpatParser(const TExpatParser&) = delete;
    TExpatParser& operator=(const TExpatParser&) = delete;

    // Feeds the next piece of the document; Final with the last one (which may be empty).
    // Raises EQuillError for a document that is not well-formed, rethrows what a handler threw.
    void Parse(const char* Data, std::size_t Size, bool Final);
    // Back to the state before the first Parse, for the same handler.
    void Reset();

    // The position of the event being handled (or of the error): line and column 1-based, the
    // column counted in bytes; the byte offset 0-based from the start of the document.
    int64_t Line() const;
    int64_t Column() const;
    int64_t ByteIndex() const;
    // "file:line:column" of the event being handled (file left out when it has no name).
    std::string Position() const;
    const std::string& FileName() const { return FFileName; }

private:
    struct TFree {
        void operator()(XML_ParserStruct* P) const;
    };
    void Create();
    void Fail(std::exception_ptr Error);
    static void OnStart(void* Data, const char* Name, const char** Attributes);
    static void OnEnd(void* Data, const char* Name);
    static void OnText(void* Data, const char* Text, int Length);
    static void OnNamespace(void* Data, const char* Prefix, const char* Uri);
    static void OnComment(void* Data, const char* Text);
    static void OnProcessingInstruction(void* Data, const char* Target, const char* Text);

    TExpatHandler& FHandler;
    std::string FFileName;
    std::unique_ptr<XML_ParserStruct, TFree> FParser;
    std::exception_ptr FError;
    // Attribute views rebuilt for each start tag; kept to reuse their memory.
    std::unique_ptr<TExpatAttribute[]> FAttributes;
    std::size_t FAttributeCapacity = 0;
};

} // namespace quill
