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

TRdfFileStruct* TRdfReader::FileStruct() const
{
    return FCursor ? &FCursor->FileStruct() : nullptr;
}

void TRdfReader::OpenFileStruct(int32_t Limit)
{
    std::shared_ptr<TRdfFileStruct> Loaded = TRdfFileStructCache::GetFileStruct(FFileName);
    // A new parse (the file changed, the entry was evicted) needs a new cursor; the same one
    // keeps this reader's chunks.
    if (!FCursor || &FCursor->FileStruct() != Loaded.get()) {
        FCursor.reset();
        FCursor = std::make_unique<TRdfCursor>(std::move(Loaded));
    }
    FCursor->SetDataMode(FDataMode);
    if (FDataMode == TRdfDataMode::Relational) {
        FCursor->SetClassType(FClassType);
        FColumns = FCursor->DisplayColumns();
    } else {
        FColumns = FCursor->Columns();
    }
    FRecordCount = FCursor->RecordCount();
    FCursor->RewindChunks();
    if (Limit >= 0)
        FCursor->OpenSample(Limit);
    else
        FCursor->Open();
    ReadValues();
    // The reader stands on its first record, if any: number it so, also when the record loop
    // does not position it (a count that is not final).
    FRecNo = FCursor->HasMore() ? 1 : 0;
}

int64_t TRdfReader::GetSkippedCount()
{
    const TRdfSkipCounter* Skipped = FCursor ? FCursor->Skipped() : nullptr;
    return Skipped != nullptr ? Skipped->Count() : 0;
}

std::string TRdfReader::GetSkipSummary()
{
    const TRdfSkipCounter* Skipped = FCursor ? FCursor->Skipped() : nullptr;
    return Skipped != nullptr && Skipped->Count() > 0 ? Skipped->SummaryText(FCursor->FileStruct().FileName())
                                                      : std::string();
}

void TRdfReader::Close()
{
    if (FCursor)
        FCursor->Close();
}

void TRdfReader::GotoIndex(int32_t RecNo)
{
    if (!IsRecordCountUnknown() && (RecNo > FRecordCount || RecNo < 1))
        throw EQuillError("Index out range. Index: " + std::to_string(RecNo) +
                          ", Total: " + std::to_string(FRecordCount));
    if (!FCursor)
        throw EQuillError("The reader is not open: " + FFileName);
    FRecNo = RecNo;
    FCursor->Seek(static_cast<int64_t>(RecNo) - 1);
    ReadValues();
}

bool TRdfReader::HasNext()
{
    return FCursor && FCursor->HasMore();
}

void TRdfReader::Next()
{
    ++FRecNo;
    if (FCursor)
        FCursor->Next();
    ReadValues();
}

bool TRdfReader::IsRecordCountUnknown()
{
    return FCursor && FCursor->IsChunked();
}

void TRdfReader::GetRawValue(int32_t Index, std::string& Value)
{
    if (Index >= 0 && static_cast<std::size_t>(Index) < FValues.size())
        Value = FValues[static_cast<std::size_t>(Index)];
    else
        Value.clear(); // no current row
}

const std::string* TRdfReader::FilteredValueRef(int32_t Index)
{
    // The file name column and anything out of range take the checked way.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FColumns.size() ||
        static_cast<std::size_t>(Index) >= FValues.size())
        return nullptr;
    return &FValues[static_cast<std::size_t>(Index)];
}

void TRdfReader::ReadValues()
{
    if (FCursor)
        FCursor->ReadValues(FValues);
    else
        FValues.clear();
}

} // namespace quill
