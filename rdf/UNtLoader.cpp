#include "rdf/UNtLoader.h"

#include <string_view>

#include "rdf/URdfUtil.h"

namespace quill {

TNtLoader::TNtLoader(const std::string& FileName) : TLineRdfLoader(FileName, false) {}

void TNtLoader::StartPass()
{
    // A new pass meets every introduction again; keeping the old ones would fold twice.
    FBlankNodes.clear();
    FIntroduced.clear();
    FEnded = false;
}

void TNtLoader::EndPass()
{
    if (FEnded)
        return;
    FEnded = true;
    std::string Label;
    for (const std::string& Id : FIntroduced) {
        const TBlankNode& Node = FBlankNodes[Id];
        if (Node.Described)
            continue;
        Label.assign("_:");
        Label += Id;
        for (const TCreateId& Parent : Node.Parents)
            AppendRow(Parent.Subject, Parent.Property, Label, std::string_view(), std::string_view());
    }
}

const std::string& TNtLoader::LocalName(const std::string& Iri)
{
    auto It = FLocalNames.find(Iri);
    if (It == FLocalNames.end())
        It = FLocalNames.emplace(Iri, GetLocalName(Iri)).first;
    return It->second;
}

void TNtLoader::Statement(const TRdfStatement& St)
{
    const std::string& Local = LocalName(St.Predicate.Value);
    const TRdfTerm& O = St.Object;
    std::string_view ObjectText = O.Value;
    if (O.IsBlank()) {
        TermText(O, FObject);
        ObjectText = FObject;
    }
    const bool Tagged = O.IsLiteral() && !O.Language.empty();
    const bool Typed = O.IsLiteral() && !O.Datatype.empty();
    const std::string_view Datatype = Typed    ? std::string_view(O.Datatype)
                                      : Tagged ? std::string_view(O.Language)
                                               : std::string_view();

    // One row (or one introduction) per subject the statement's subject stands for: itself, or
    // every (subject, property) that introduced this blank node.
    auto Emit = [&](std::string_view Subject, std::string_view Property) {
        if (Tagged) {
            FPredicate.assign(Property);
            FPredicate += '_';
            FPredicate += O.Language;
            Property = FPredicate;
        } else if (!Typed && Property == "type") {
            AddClass(Subject, std::string(ObjectText));
        }
        if (O.IsBlank() && !Subject.starts_with("_:")) {
            TBlankNode& Node = FBlankNodes[O.Value];
            // Its description has gone into rows of its own already (maybe in an earlier
            // chunk): the link to it is kept as a row instead.
            if (!Node.Described) {
                if (Node.Parents.empty())
                    FIntroduced.push_back(O.Value);
                Node.Parents.push_back(TCreateId{std::string(Subject), std::string(Property)});
                return;
            }
        }
        AppendRow(Subject, Property, ObjectText, std::string_view(), Datatype);
    };

    if (St.Subject.IsBlank()) {
        TBlankNode& Node = FBlankNodes[St.Subject.Value];
        Node.Described = true;
        if (!Node.Parents.empty()) {
            // Emit may add introductions (nested blank nodes) and so move the map's nodes:
            // walk a copy.
            const std::vector<TCreateId> Parents = Node.Parents;
            for (const TCreateId& Parent : Parents) {
                std::string Property = Parent.Property;
                Property += '_';
                Property += Local;
                Emit(Parent.Subject, Property);
            }
            return;
        }
        TermText(St.Subject, FSubject);
        Emit(FSubject, Local);
        return;
    }
    Emit(St.Subject.Value, Local);
}

} // namespace quill
