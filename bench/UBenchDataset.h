#pragma once
// The benchmark data set: a deterministic, knowledge-graph-like RDF graph (six classes, about 35
// predicates from foaf, schema.org, dcterms, rdfs and a custom vocabulary; IRIs, plain,
// language-tagged and typed literals, escapes, raw UTF-8, blank nodes) written in any of the
// formats the reader loads. Every subject is drawn from its own seeded generator, so the graph
// does not depend on the format and is streamed: nothing but the subject being written is held
// in memory, whatever the size of the file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quill::bench {

// "nt", "nq", "ttl", "rdfxml" (rdf:Description elements, blank nodes by rdf:nodeID),
// "rdfxml-typed" (typed node elements, blank nodes nested as rdf:parseType="Resource"),
// "jsonld".
bool IsDatasetFormat(const std::string& Format);

struct TDatasetStats {
    int64_t Subjects = 0;
    int64_t Triples = 0;
    // Statements whose object is a blank node (the statement that introduces the node) ...
    int64_t BlankIntroductions = 0;
    // ... and every statement with a blank node as subject or object.
    int64_t BlankStatements = 0;
    int64_t Bytes = 0;
};

struct TDatasetOptions {
    std::string Format = "nt";
    uint64_t Seed = 20240917;
    // Subjects are written until the triple count or the byte count is reached (0 = no limit);
    // the last subject is always written whole.
    int64_t MaxTriples = 1000000;
    int64_t MaxBytes = 0;
};

// Writes the data set into Out; raises std::runtime_error when writing fails.
TDatasetStats WriteDataset(std::FILE* Out, const TDatasetOptions& Options);

} // namespace quill::bench
