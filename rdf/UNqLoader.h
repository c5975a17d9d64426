#pragma once
// The N-Quads loader: predicates and graphs are stored as full IRIs, blank nodes as their
// labels ("_:b0"), a language tag in the datatype column.
#include <string>
#include <string_view>

#include "rdf/ULineRdfLoader.h"

namespace quill {

class TNqLoader : public TLineRdfLoader {
public:
    explicit TNqLoader(const std::string& FileName);

protected:
    void Statement(const TRdfStatement& St) override;

private:
    // The stored text of a term: its value, or "_:" + label (built in Buffer) for a blank node.
    static std::string_view Text(const TRdfTerm& T, std::string& Buffer);

    std::string FLastPredicate;
    bool FLastPredicateIsType = false;
    std::string FSubject, FObject, FGraph;
};

} // namespace quill
