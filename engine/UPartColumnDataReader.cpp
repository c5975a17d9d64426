/*
 * Maps each shown column to a wrapped column through FColumnIndexes. Every read goes through
 * WrappedIndex and Forward, where -1 yields an empty text. The adapter owns one such reader at a
 * time.
 */
#include "engine/UPartColumnDataReader.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TPartColumnDataReader::TPartColumnDataReader(TDataReader& Reader, std::vector<int32_t> ColumnIndexes)
    : TFilterDataReader(Reader), FColumnIndexes(std::move(ColumnIndexes))
{
}

int32_t TPartColumnDataReader::WrappedIndex(int32_t Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= FColumnIndexes.size())
        throw EQuillError("Column index out of range: " + std::to_string(Index));
    return FColumnIndexes[static_cast<std::size_t>(Index)];
}

// The member pointer dispatches virtually, so the wrapped reader's own override runs. With indexes
// {2,-1,0}, shown column 1 reads empty and shown column 2 reads wrapped column 0.
void TPartColumnDataReader::Forward(int32_t Index, std::string& Text, void (TDataReader::*Get)(int32_t, std::string&))
{
    const int32_t J = WrappedIndex(Index);
    if (J == -1)
        Text.clear();
    else
        (FReader->*Get)(J, Text);
}

void TPartColumnDataReader::GetFieldName(int32_t Index, std::string& Name)
{
    Forward(Index, Name, &TDataReader::GetFieldName);
}

void TPartColumnDataReader::GetFieldValue(int32_t Index, std::string& Value)
{
    Forward(Index, Value, &TDataReader::GetFieldValue);
}

void TPartColumnDataReader::FilteredValue(int32_t Index, std::string& Value)
{
    Forward(Index, Value, &TDataReader::FilteredValue);
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::GetReader(TDataReader& Reader,
                                                               const std::vector<int32_t>& ColumnIndexes)
{
    // The old window is destroyed before the new one is built.
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(Reader, ColumnIndexes);
    return *FReader;
}

} // namespace quill
