#include "rdf/URdfReader.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "rdf/URdfFileStruct.h"
#include "rdf/URdfFileStructCache.h"
#include "rdf/URdfLoader.h"

namespace quill {

TRdfReader::TRdfReader()
{
    FHasFieldNameRow = true;
}

TRdfReader::~TRdfReader()
{
    try {
        Close();
    } catch (...) {
        // Closing a query does not fail in practice; a destructor must not throw anyway.
    }
}

void TRdfReader::Open()
{
    Close();
    if (FFileName.empty())
        throw EQuillError("Can not find file: ");
    LogFileInfo();
    OpenFileStruct();
}

void TRdfReader::OpenSample(int32_t MaxRows)
{
    Close();
    if (FFileName.empty())
        throw EQuillError("Can not find file: ");
    LogFileInfo();
    OpenFileStruct(MaxRows < 0 ? 0 : MaxRows);
}

void TRdfReader::OpenFileStruct(int32_t Limit)
{
    FFileStruct = TRdfFileStructCache::GetFileStruct(FFileName);
    FFileStruct->SetDataMode(FDataMode);
    if (SameText(FDataMode, "Relational")) {
        FFileStruct->SetClassType(FClassType);
        FColumns = FFileStruct->DisplayColumns();
    } else {
        FColumns = FFileStruct->Columns();
    }
    FRecordCount = FFileStruct->RecordCount();
    FFileStruct->RewindChunks();
    if (Limit >= 0)
        FFileStruct->OpenSample(Limit);
    else
        FFileStruct->Open();
    ReadValues();
    // The reader stands on its first record, if any: number it so, also when the record loop
    // does not position it (a count that is not final).
    FRecNo = FFileStruct->HasMore() ? 1 : 0;
}

int64_t TRdfReader::GetSkippedCount()
{
    const TRdfSkipCounter* Skipped = FFileStruct ? FFileStruct->Skipped() : nullptr;
    return Skipped != nullptr ? Skipped->Count() : 0;
}

std::string TRdfReader::GetSkipSummary()
{
    const TRdfSkipCounter* Skipped = FFileStruct ? FFileStruct->Skipped() : nullptr;
    return Skipped != nullptr && Skipped->Count() > 0 ? Skipped->SummaryText(FFileStruct->FileName()) : std::string();
}

void TRdfReader::Close()
{
    if (FFileStruct)
        FFileStruct->Close();
}

void TRdfReader::GotoIndex(int32_t RecNo)
{
    if (!IsRecordCountUnknown() && (RecNo > FRecordCount || RecNo < 1))
        throw EQuillError("Index out range. Index: " + std::to_string(RecNo) + ", Total: " +
                          std::to_string(FRecordCount));
    if (!FFileStruct)
        throw EQuillError("The reader is not open: " + FFileName);
    FRecNo = RecNo;
    FFileStruct->Seek(static_cast<int64_t>(RecNo) - 1);
    ReadValues();
}

bool TRdfReader::HasNext()
{
    return FFileStruct && FFileStruct->HasMore();
}

void TRdfReader::Next()
{
    ++FRecNo;
    if (FFileStruct)
        FFileStruct->Next();
    ReadValues();
}

bool TRdfReader::IsRecordCountUnknown()
{
    return FFileStruct && FFileStruct->IsChunked();
}

void TRdfReader::GetRawValue(int32_t Index, std::string& Value)
{
    if (Index >= 0 && static_cast<std::size_t>(Index) < FValues.size())
        Value = FValues[static_cast<std::size_t>(Index)];
    else
        Value.clear();  // no current row
}

void TRdfReader::ReadValues()
{
    if (FFileStruct)
        FFileStruct->ReadValues(FValues);
    else
        FValues.clear();
}

} // namespace quill
