/*
 * Turns the statements the Turtle parser delivers into rows of the triple table. The loader is the
 * parser's sink. It keeps a stack of open property lists and collections, so that their statements
 * are folded into the outer subject's row under a composed predicate. ReadChunk drives the parser
 * one statement at a time and then flushes the table. Load reads the first chunk, or the whole
 * file, and estimates the record count; LoadNext clears the table and reads the next chunk; Reset
 * starts a new pass at the beginning of the file.
 */
#include "rdf/UTurtleLoader.h"

#include <cmath>
#include <limits>

#include "rdf/UIriResolver.h"
#include "rdf/URdfTerm.h"
#include "rdf/URdfUtil.h"
#include "rdf/UTripleTable.h"
#include "text/UFileLineCountCache.h"

namespace quill {

TTurtleLoader::TTurtleLoader(const std::string& FileName, bool N3)
    : TRdfLoader(FileName), FParser(std::make_unique<TTurtleParser>(static_cast<TTurtleSink&>(*this)))
{
    FParser->SetN3(N3);
    // Without @base the document's own place is its base, so "<>" and relative IRIs resolve.
    FParser->SetBaseIri(FileNameToIri(FFileName));
    FParser->OpenFile(FFileName);
}

TTurtleLoader::~TTurtleLoader() = default;

void TTurtleLoader::Load()
{
    FParser->Reset();
    FSkipped.Clear();
    FDecodingLogged = false;
    FOpenNodes.clear();
    FDataLines = 0;
    FTriplesAdded = 0;
    // Reads the whole file when FLoadAll is set, otherwise one chunk.
    ReadChunk(FLoadAll);
    EstimateRecordCount();
}

bool TTurtleLoader::HasNext()
{
    return FParser->HasNext();
}

void TTurtleLoader::LoadNext()
{
    FTable->Clear();
    ReadChunk(false);
}

void TTurtleLoader::Reset()
{
    FParser->Reset();
    FSkipped.Clear();
    FDecodingLogged = false;
    FOpenNodes.clear();
    LoadNext();
}

void TTurtleLoader::ReadChunk(bool All)
{
    int32_t Statements = 0;
    // A chunk counts triples statements and skipped statements, but not directives. So a file that
    // opens with many prefixes still gets 200 data statements in its first chunk.
    while (All || Statements < ChunkSize) {
        TTurtleStatementKind Kind = FParser->ReadStatement();
        if (Kind == tsEnd)
            break;
        if (Kind == tsError)
            FSkipped.Add(FParser->LastErrorLine(), FParser->LastError());
        if (Kind != tsDirective)
            ++Statements;
        // The lines read so far, up to the end of the last statement.
        FDataLines = FParser->Line();
    }
    FTable->Flush();
    // Logging waits until the parser has no statements left, so the skipped statements and
    // undecodable bytes of a pass are reported at its end.
    if (!FParser->HasNext()) {
        FSkipped.LogSummary(FFileName);
        if (!FDecodingLogged) {
            FDecodingLogged = true;
            LogInvalidUtf8(FFileName, FParser->InvalidUtf8Bytes());
        }
    }
}

void TTurtleLoader::EstimateRecordCount()
{
    int64_t Count = 0;
    if (!FParser->HasNext()) {
        // With the whole file read, the row count is exact.
        Count = FTriplesAdded;
    } else if (FDataLines > 0) {
        // Extrapolates the first chunk's rows per line over the whole file.
        double Lines = static_cast<double>(TFileLineCountCache::GetLineCount(FFileName));
        // For example, a first chunk of 400 lines that gave 600 rows, in a file of 10000 lines,
        // estimates 10000 / 400 * 600 = 15000 rows.
        Count = static_cast<int64_t>(
            std::nearbyint(Lines / static_cast<double>(FDataLines) * static_cast<double>(FTriplesAdded)));
    }
    // Clamped to the int32 range of the record count.
    FRecordCount = static_cast<int32_t>(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
}

const std::string& TTurtleLoader::LocalName(const std::string& Text)
{
    auto It = FLocalNames.find(Text);
    if (It == FLocalNames.end()) {
        // A file with ever new predicates must not grow the cache without end.
        if (FLocalNames.size() >= 100000)
            FLocalNames.clear();
        It = FLocalNames.emplace(Text, GetLocalName(Text)).first;
    }
    return It->second;
}

void TTurtleLoader::Statement(const TRdfStatement& St)
{
    TurtleStatement(St, TTurtleWritten());
}

void TTurtleLoader::TurtleStatement(const TRdfStatement& St, const TTurtleWritten& W)
{
    TOpenNode* Parent = nullptr;
    if (St.Subject.IsBlank())
        for (auto It = FOpenNodes.rbegin(); It != FOpenNodes.rend(); ++It)
            if (It->Current == St.Subject.Value) {
                // Searching from the back makes the innermost open node whose current list node is
                // this subject win over any outer node.
                Parent = &*It;
                break;
            }

    // The written predicate (such as "foaf:name" or "a") is preferred; a statement the parser
    // generated has none and falls back to the IRI.
    const std::string& Local = LocalName(W.Predicate.empty() ? St.Predicate.Value : W.Predicate);
    // The parser's own rdf:rest links (nothing written) carry a folded list on to its next node;
    // a list in the subject position keeps its nodes as rows.
    const bool RestLink = W.Predicate.empty() && St.Predicate.Value == RdfRest;
    // Inside a folded collection, an rdf:rest link only moves Current on to the next list node and
    // makes no row. The last link points to rdf:nil, which is not a blank node, so it changes
    // nothing.
    if (RestLink && Parent && Parent->Collection) {
        if (St.Object.IsBlank())
            Parent->Current = St.Object.Value;
        return;
    }
    if (!Parent) {
        FPredicate = Local;
        TermText(St.Subject, FSubject);
    } else {
        FPredicate = Parent->Predicate;
        // Items of a collection (rdf:first) keep the holding predicate unchanged; any other
        // predicate is appended after "_", which gives outer_inner names.
        if (!(Parent->Collection && St.Predicate.Value == RdfFirst)) {
            FPredicate += '_';
            FPredicate += Local;
        }
        FSubject = Parent->Subject;
    }

    const TRdfTerm& O = St.Object;
    // A non-empty [ ] or ( ) object opens a node instead of making a row; the statements delivered
    // next find that node by its label. An empty [] (origin Anon) and () (rdf:nil) still make a
    // row.
    if (O.IsBlank() && !RestLink &&
        (W.ObjectOrigin == TTurtleNodeOrigin::PropertyList || W.ObjectOrigin == TTurtleNodeOrigin::Collection)) {
        FOpenNodes.push_back(
            TOpenNode{O.Value, O.Value, FSubject, FPredicate, W.ObjectOrigin == TTurtleNodeOrigin::Collection});
        return;
    }

    std::string_view Datatype;
    if (O.IsLiteral()) {
        FObject.assign(O.Value);
        // The tag becomes the row's datatype and also extends this row's predicate, so "x"@en
        // under name lands in name_en.
        if (!O.Language.empty()) {
            Datatype = O.Language;
            FPredicate += '_';
            FPredicate += O.Language;
        } else if (!W.ImplicitDatatype) {
            Datatype = W.Datatype.empty() ? std::string_view(O.Datatype) : std::string_view(W.Datatype);
        }
    } else if (O.IsIri() && !W.Object.empty()) {
        // A prefixed-name object keeps the form it was written in.
        FObject.assign(W.Object);
    } else {
        TermText(O, FObject);
    }
    // The class statement is also kept as an ordinary row.
    if (W.Predicate == "a" || St.Predicate.Value == RdfType || Local == "type")
        AddClass(FSubject, FObject);
    AppendRow(FSubject, FPredicate, FObject, std::string_view(), Datatype);
    ++FTriplesAdded;
}

void TTurtleLoader::EndNode(const TRdfTerm& Node)
{
    // Only the innermost node is closed, which matches the order in which the parser sends end
    // events.
    if (!FOpenNodes.empty() && FOpenNodes.back().Node == Node.Value)
        FOpenNodes.pop_back();
}

void TTurtleLoader::Prefix(const std::string& Name, const std::string& Iri)
{
    // The default prefix has no name to list.
    if (!Name.empty())
        SetPrefix(Name, Iri);
}

} // namespace quill
