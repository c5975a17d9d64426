#pragma once
// The N-Triples loader: predicates become local names, a language tag becomes a suffix of the
// predicate ("label_en") and the datatype column, and blank nodes that hang off a subject are
// folded into that subject: S P _:b followed by _:b Q O is stored as (S, P_Q, O).
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rdf/ULineRdfLoader.h"

namespace quill {

class TNtLoader : public TLineRdfLoader {
public:
    explicit TNtLoader(const std::string& FileName);

protected:
    void Statement(const TRdfStatement& St) override;
    void StartPass() override;

private:
    struct TCreateId {
        std::string Subject;
        std::string Property;
    };
    const std::string& LocalName(const std::string& Iri);

    // The blank-node origins (the t_create_id content): blank node label -> every (subject,
    // property) that introduced it. Kept across chunks, rebuilt from the start on Reset.
    std::unordered_map<std::string, std::vector<TCreateId>> FCreateIds;
    // Predicate IRI -> local name; files use few predicates many times.
    std::unordered_map<std::string, std::string> FLocalNames;
    std::string FSubject, FPredicate, FObject;
};

} // namespace quill
