#pragma once
// Reading the W3C test manifests (Turtle files of one regular shape) without a Turtle parser,
// and comparing RDF graphs up to blank node labels.
#include <string>
#include <vector>

#include "rdf/URdfTerm.h"

namespace quill::test {

struct TManifestEntry {
    std::string Id;      // "#nt-syntax-uri-01"
    std::string Type;    // the local name of its rdf:type, "TestNTriplesPositiveSyntax"
    std::string Name;    // mf:name
    std::string Comment; // rdfs:comment
    std::string Action;  // mf:action as a path beside the manifest
    std::string Result;  // mf:result as a path beside the manifest; empty for syntax tests
};

// The entries in the order of the manifest's mf:entries list. Reads the manifest's shape only:
// "@prefix" lines, then subjects with ";"-separated predicate-object lists ending in ".", the
// objects being IRIs, prefixed names, strings or one "( ... )" list. Raises std::runtime_error
// for anything else, or when a listed entry is not described.
std::vector<TManifestEntry> ReadManifest(const std::string& FileName);

// Whether the two statement lists are the same multiset of statements once blank node labels
// are mapped one-to-one. Why receives the reason when they are not.
bool SameGraph(const std::vector<TRdfStatement>& A, const std::vector<TRdfStatement>& B, std::string& Why);

// One statement in N-Quads form, for messages.
std::string StatementText(const TRdfStatement& St);

} // namespace quill::test
