/*
 * Turns each parsed N-Quads statement into one stored row of subject, predicate, object, graph and
 * datatype text. It also records a class when the predicate's local name is "type" and the object
 * has neither datatype nor language. Blank-node text is built in member buffers, so the views
 * handed on last only until the next statement.
 */
#include "rdf/UNqLoader.h"

#include "rdf/URdfUtil.h"

namespace quill {

TNqLoader::TNqLoader(const std::string& FileName) : TLineRdfLoader(FileName, true) {}

std::string_view TNqLoader::Text(const TRdfTerm& T, std::string& Buffer)
{
    if (!T.IsBlank())
        return T.Value;
    TermText(T, Buffer);
    return Buffer;
}

void TNqLoader::Statement(const TRdfStatement& St)
{
    // The local-name test runs only when the predicate changes, since neighbouring statements
    // often share one.
    if (St.Predicate.Value != FLastPredicate) {
        FLastPredicate = St.Predicate.Value;
        FLastPredicateIsType = GetLocalName(FLastPredicate) == "type";
    }
    const TRdfTerm& O = St.Object;
    const std::string_view Object = Text(O, FObject);
    std::string_view Datatype;
    if (O.IsLiteral() && !O.Datatype.empty())
        Datatype = O.Datatype;
    else if (O.IsLiteral() && !O.Language.empty())
        Datatype = O.Language;
    const std::string_view Subject = Text(St.Subject, FSubject);
    if (Datatype.empty() && FLastPredicateIsType)
        AddClass(Subject, std::string(Object));
    AppendRow(Subject, St.Predicate.Value, Object, Text(St.Graph, FGraph), Datatype);
}

} // namespace quill
