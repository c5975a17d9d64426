#pragma once
// The N-Triples loader: predicates become local names, a language tag becomes a suffix of the
// predicate ("label_en") and the datatype column, and blank nodes that hang off a subject are
// folded into that subject: S P _:b followed by _:b Q O is stored as (S, P_Q, O).
//
// Folding never loses a statement. A blank node described before it is introduced keeps its
// own rows, and the introducing statement is stored with the blank label; an introduction
// whose blank node is never described is stored as it stands when the file ends.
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
    void EndPass() override;

private:
    struct TCreateId {
        std::string Subject;
        std::string Property;
    };
    // What the pass knows of one blank node label.
    struct TBlankNode {
        // Every (subject, property) that introduced it before its description (t_create_id).
        std::vector<TCreateId> Parents;
        // It has been the subject of a statement: later introductions can no longer be folded.
        bool Described = false;
    };
    const std::string& LocalName(const std::string& Iri);

    // Blank node label (without "_:") -> what is known of it. Kept across chunks, rebuilt from
    // the start on Reset.
    std::unordered_map<std::string, TBlankNode> FBlankNodes;
    // Labels in the order of their first introduction, so that the introductions of blank
    // nodes never described are stored in file order at the end.
    std::vector<std::string> FIntroduced;
    bool FEnded = false;
    // Predicate IRI -> local name; files use few predicates many times.
    std::unordered_map<std::string, std::string> FLocalNames;
    std::string FSubject, FPredicate, FObject;
};

} // namespace quill
