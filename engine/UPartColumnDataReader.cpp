#include "engine/UPartColumnDataReader.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

int32_t TPartColumnDataReader::WrappedIndex(int32_t Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= FColumnIndexes.size())
        throw EQuillError("Column index out of range: " + std::to_string(Index));
    return static_cast<int32_t>(StrToInt(FColumnIndexes[static_cast<std::size_t>(Index)]));
}

void TPartColumnDataReader::GetFieldName(int32_t Index, std::string& Name)
{
    const int32_t J = WrappedIndex(Index);
    if (J == -1)
        Name.clear();
    else
        FReader->GetFieldName(J, Name);
}

void TPartColumnDataReader::GetFieldValue(int32_t Index, std::string& Value)
{
    const int32_t J = WrappedIndex(Index);
    if (J == -1)
        Value.clear();
    else
        FReader->GetFieldValue(J, Value);
}

void TPartColumnDataReader::FilteredValue(int32_t Index, std::string& Value)
{
    const int32_t J = WrappedIndex(Index);
    if (J == -1)
        Value.clear();
    else
        FReader->FilteredValue(J, Value);
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::GetReader(TDataReader& Reader,
                                                             const std::vector<std::string>& ColumnIndexes)
{
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(Reader, ColumnIndexes);
    return *FReader;
}

} // namespace quill
