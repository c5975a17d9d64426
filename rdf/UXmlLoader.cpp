#include "rdf/UXmlLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rdf/URdfTerm.h"
#include "rdf/UTripleTable.h"

namespace quill {

namespace {

void AppendTermText(const TRdfTerm& T, std::string_view WrittenId, std::string& Out)
{
    if (!WrittenId.empty())
        Out.assign(WrittenId);
    else
        TermText(T, Out);
}

} // namespace

TXmlLoader::TXmlLoader(const std::string& FileName) : TRdfLoader(FileName) {}

TXmlLoader::~TXmlLoader() = default;

void TXmlLoader::StartPass()
{
    FNodeIndex = 0;
    FChunkEnd = 0;
    FCurrentNode = 0;
    FFirstChunkBytes = 0;
    FTriplesAdded = 0;
    FPending.clear();
    FSkipped.Clear();
    FDeferredError = nullptr;
}

void TXmlLoader::Load()
{
    if (!FParser) {
        FParser = std::make_unique<TRdfXmlParser>(static_cast<TRdfXmlSink&>(*this));
        FParser->SetBaseIri(FileNameToIri(FFileName));
        FParser->SetSkipErrors(true);
    }
    FParser->OpenFile(FFileName);
    StartPass();
    LoadChunk(FLoadAll);
    EstimateRecordCount();
}

bool TXmlLoader::HasNext()
{
    return FParser && (FNodeIndex < FParser->NodeCount() || FDeferredError);
}

void TXmlLoader::LoadNext()
{
    FTable->Clear();
    if (FParser)
        LoadChunk(false);
}

void TXmlLoader::Reset()
{
    if (!FParser) {
        Load();
        return;
    }
    FParser->Reset();
    StartPass();
    LoadNext();
}

void TXmlLoader::LoadChunk(bool All)
{
    if (FDeferredError && FPending.empty() && FNodeIndex >= FParser->NodeCount()) {
        // Every row read before the fault has been handed out: now the fault is the reader's.
        const std::exception_ptr Error = FDeferredError;
        FDeferredError = nullptr;
        FSkipped.LogSummary(FFileName);
        std::rethrow_exception(Error);
    }
    FChunkEnd = All ? std::numeric_limits<int64_t>::max() : FNodeIndex + ChunkSize;
    while (!FPending.empty() && FPending.front().Node < FChunkEnd) {
        const TPendingRow& R = FPending.front();
        StoreRow(R.Subject, R.Predicate, R.Object, R.Datatype, R.IsClass);
        FPending.pop_front();
    }
    // Parse on until the node after the chunk has begun (its rows wait in FPending), so that
    // HasNext knows whether one is left.
    try {
        while (FParser->NodeCount() <= FChunkEnd && FParser->ParseNextBlock()) {
        }
    } catch (const std::exception&) {
        // In chunks, the rows of the block read before the fault are in the table or pending:
        // they are handed out first, and the fault is raised by the load after them.
        if (All)
            throw;
        FDeferredError = std::current_exception();
    }
    FNodeIndex = std::min(FChunkEnd, FParser->NodeCount());
    FTable->Flush();
    if (!HasNext())
        FSkipped.LogSummary(FFileName);
}

void TXmlLoader::EstimateRecordCount()
{
    int64_t Count = FTriplesAdded;
    if (HasNext() && FFirstChunkBytes > 0) {
        // Extrapolates the first chunk's rows per byte over the whole file.
        const double Size = static_cast<double>(FParser->InputSize());
        Count = static_cast<int64_t>(
            std::nearbyint(Size / static_cast<double>(FFirstChunkBytes) * static_cast<double>(FTriplesAdded)));
    }
    FRecordCount = static_cast<int32_t>(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
}

void TXmlLoader::StoreRow(const std::string& Subject, const std::string& Predicate, const std::string& Object,
                          const std::string& Datatype, bool IsClass)
{
    if (IsClass)
        AddClass(Subject, Object);
    AppendRow(Subject, Predicate, Object, std::string_view(), Datatype);
    ++FTriplesAdded;
}

void TXmlLoader::Statement(const TRdfStatement& St)
{
    XmlStatement(St, TRdfXmlWritten{});
}

void TXmlLoader::XmlStatement(const TRdfStatement& St, const TRdfXmlWritten& Written)
{
    AppendTermText(St.Subject, Written.SubjectId, FSubject);
    AppendTermText(St.Object, Written.ObjectId, FObject);
    if (St.Object.IsLiteral())
        FDatatype = St.Object.Language.empty() ? St.Object.Datatype : St.Object.Language;
    else
        FDatatype.clear();
    const bool IsClass = St.Predicate.Value == RdfType;
    if (FCurrentNode < FChunkEnd)
        StoreRow(FSubject, St.Predicate.Value, FObject, FDatatype, IsClass);
    else
        FPending.push_back(TPendingRow{FCurrentNode, IsClass, FSubject, St.Predicate.Value, FObject, FDatatype});
}

void TXmlLoader::Namespace(const std::string& Prefix, const std::string& Iri)
{
    // The default namespace is kept under the name of its attribute.
    SetPrefix(Prefix.empty() ? std::string("xmlns") : Prefix, Iri);
}

void TXmlLoader::NodeStart(int64_t Index, int64_t ByteOffset)
{
    FCurrentNode = Index;
    if (Index == ChunkSize && FFirstChunkBytes == 0)
        FFirstChunkBytes = ByteOffset;
}

void TXmlLoader::ElementSkipped(int64_t Line, const std::string& Message)
{
    FSkipped.Add(Line, Message);
}

} // namespace quill
