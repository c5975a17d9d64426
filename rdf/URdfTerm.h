#pragma once
// RDF terms and statements as the format parsers hand them out, and the sink they push into.
// A parser never owns the store: the t_spo inserter is one sink, a test collector another.
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// The rdf: namespace, and the terms of it that the parsers write and the loaders look for.
inline constexpr std::string_view RdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline const std::string RdfType = std::string(RdfNs) + "type";
inline const std::string RdfFirst = std::string(RdfNs) + "first";
inline const std::string RdfRest = std::string(RdfNs) + "rest";
inline const std::string RdfNil = std::string(RdfNs) + "nil";

enum class TRdfTermKind : uint8_t { None = 0, Iri, BlankNode, Literal };

struct TRdfTerm {
    TRdfTermKind Kind = TRdfTermKind::None;
    // The IRI (escapes decoded), the blank node label without "_:", or the literal's lexical form
    // with its escapes decoded.
    std::string Value;
    // Literals only: the datatype IRI as written (empty for a plain or language-tagged literal)
    // and the language tag as written (without "@").
    std::string Datatype;
    std::string Language;

    bool IsIri() const { return Kind == TRdfTermKind::Iri; }
    bool IsBlank() const { return Kind == TRdfTermKind::BlankNode; }
    bool IsLiteral() const { return Kind == TRdfTermKind::Literal; }
    void Clear()
    {
        Kind = TRdfTermKind::None;
        Value.clear();
        Datatype.clear();
        Language.clear();
    }
    bool operator==(const TRdfTerm&) const = default;
};

struct TRdfStatement {
    TRdfTerm Subject;
    TRdfTerm Predicate;
    TRdfTerm Object;
    // Kind None in the default graph.
    TRdfTerm Graph;
    // Where the statement starts in its file (1-based), for messages.
    int64_t Line = 0;
};

// The text a term is stored as: the IRI, "_:" + label for a blank node, the literal's value.
inline void TermText(const TRdfTerm& T, std::string& Out)
{
    if (T.IsBlank()) {
        Out.assign("_:");
        Out.append(T.Value);
    } else {
        Out.assign(T.Value);
    }
}

// Receives statements from a parser. The statement is only valid during the call.
class TRdfSink {
public:
    virtual ~TRdfSink() = default;
    virtual void Statement(const TRdfStatement& St) = 0;
};

} // namespace quill
