#pragma once
// The RDF/XML loader. The file is read by the streaming RDF/XML parser; each statement it
// delivers becomes one row:
//   - the subject: the IRI (rdf:about resolved against the base), the rdf:ID value as written
//     when the IRI came from an rdf:ID, "_:" + label for a blank node (rdf:nodeID as written, or
//     the parser's own number);
//   - the predicate as its full IRI (the relational mode shows it by its local name);
//   - the object: an IRI, "_:" + label, or the literal's text (the XML text for
//     rdf:parseType="Literal"), an rdf:ID object as written;
//   - object_datatype: the literal's datatype IRI or its language tag.
// Nested node elements and parseType="Resource" give their own rows plus the row that links the
// parent to them; a repeated property gives one row per value. The objects of rdf:type go into
// the class list, every namespace declaration into the prefix list.
//
// Chunks hold 200 top-level node elements (the children of rdf:RDF). No document tree is built:
// a chunked file is parsed only as far as its current chunk. An element that breaks the RDF/XML
// grammar is skipped with its content and counted; the count and the first one's place are
// logged when the file has been read. A file that is not well-formed XML raises EQuillError with
// the XML parser's message, line and column: from Load when the file is loaded whole; in chunks,
// from the LoadNext that follows the last row read before the fault, so that none of those is
// lost.
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include "rdf/URdfLoader.h"
#include "rdf/URdfXmlParser.h"

namespace quill {

class TXmlLoader : public TRdfLoader, private TRdfXmlSink {
public:
    static constexpr int32_t ChunkSize = 200;

    // The file is opened by Load.
    explicit TXmlLoader(const std::string& FileName);
    ~TXmlLoader() override;

    // Raises EInOutError when the file cannot be read, EQuillError when it is not well-formed.
    void Load() override;
    bool HasNext() override;
    void LoadNext() override;
    void Reset() override;

    // Top-level nodes loaded so far (the next one to load).
    int64_t NodeIndex() const { return FNodeIndex; }

private:
    // A row of a node beyond the current chunk, read with the block that ended the chunk.
    struct TPendingRow {
        int64_t Node;
        bool IsClass;
        std::string Subject, Predicate, Object, Datatype;
    };

    void Statement(const TRdfStatement& St) override;
    void XmlStatement(const TRdfStatement& St, const TRdfXmlWritten& Written) override;
    void Namespace(const std::string& Prefix, const std::string& Iri) override;
    void NodeStart(int64_t Index, int64_t ByteOffset) override;
    void ElementSkipped(int64_t Line, const std::string& Message) override;

    void StartPass();
    // Loads the nodes from FNodeIndex up to the chunk's end (the whole rest when All).
    void LoadChunk(bool All);
    void StoreRow(const std::string& Subject, const std::string& Predicate, const std::string& Object,
                  const std::string& Datatype, bool IsClass);
    void EstimateRecordCount();

    std::unique_ptr<TRdfXmlParser> FParser;
    std::deque<TPendingRow> FPending;
    // Top-level nodes loaded so far; nodes from FChunkEnd on wait in FPending.
    int64_t FNodeIndex = 0;
    int64_t FChunkEnd = 0;
    int64_t FCurrentNode = 0;
    // Where the first node after the first chunk begins (0 while not seen).
    int64_t FFirstChunkBytes = 0;
    int64_t FTriplesAdded = 0;
    // A fault of a file read in chunks (not well-formed XML, a read error), raised by the first
    // LoadNext after every row read before it has been loaded.
    std::exception_ptr FDeferredError;
    std::string FSubject, FObject, FDatatype;
};

} // namespace quill
