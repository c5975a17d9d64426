#pragma once
// The Turtle and N3 loader. The file is read by the Turtle parser; each statement it delivers
// becomes a flat row:
//   - the subject in full (prefixed names expanded, relative IRIs resolved against @base, or the
//     file's own file: IRI when none is declared), "_:" + label for a blank node;
//   - the predicate's local name as written: foaf:name -> foaf_name, <...#age> -> age, a -> a;
//     a language-tagged object adds "_" + tag to that row's predicate only;
//   - IRI objects without brackets, prefixed-name objects and datatypes as written;
//   - a [ ] property list in the object position is folded into its subject, composing
//     outer_inner predicates; the items of a ( ) collection there become values of the
//     predicate that holds it.
// Chunks hold 200 statements. A statement that does not parse is skipped and counted; the
// count and the first one's place and message are logged when the file has been read.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rdf/URdfLoader.h"
#include "rdf/UTurtleParser.h"

namespace quill {

class TTurtleLoader : public TRdfLoader, protected TTurtleSink {
public:
    static constexpr int32_t ChunkSize = 200;

    // N3: the file is N3, of which the Turtle subset is read; a construct beyond it ends the
    // load with EQuillError naming the line. Raises EInOutError when the file cannot be opened.
    explicit TTurtleLoader(const std::string& FileName, bool N3 = false);
    ~TTurtleLoader() override;

    void Load() override;
    bool HasNext() override;
    void LoadNext() override;
    void Reset() override;

protected:
    void Statement(const TRdfStatement& St) override;
    void TurtleStatement(const TRdfStatement& St, const TTurtleWritten& Written) override;
    void EndNode(const TRdfTerm& Node) override;
    void Prefix(const std::string& Name, const std::string& Iri) override;

private:
    // A property list or collection being folded into the row of an outer subject.
    struct TOpenNode {
        std::string Node;      // the label the node was opened with
        std::string Current;   // a collection's current list node
        std::string Subject;   // the row's subject
        std::string Predicate; // the composed predicate
        bool Collection = false;
    };

    // Reads statements until the chunk is full (unless All) or the file ends.
    void ReadChunk(bool All);
    void EstimateRecordCount();
    const std::string& LocalName(const std::string& Text);

    std::unique_ptr<TTurtleParser> FParser;
    std::vector<TOpenNode> FOpenNodes;
    // Written predicate or IRI -> local name; files use few predicates many times.
    std::unordered_map<std::string, std::string> FLocalNames;
    int64_t FDataLines = 0;
    int64_t FTriplesAdded = 0;
    bool FDecodingLogged = false; // the bytes read as Windows-1252 are logged once per pass
    std::string FSubject, FPredicate, FObject;
};

} // namespace quill
