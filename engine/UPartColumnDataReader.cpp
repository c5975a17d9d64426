#include "engine/UPartColumnDataReader.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TPartColumnDataReader::TPartColumnDataReader(TDataReader& Reader, std::vector<std::string> ColumnIndexes)
    : TFilterDataReader(Reader), FColumnIndexes(std::move(ColumnIndexes))
{
    FWrapped.reserve(FColumnIndexes.size());
    for (const std::string& Entry : FColumnIndexes) {
        try {
            FWrapped.emplace_back(static_cast<int32_t>(StrToInt(Entry)));
        } catch (const EQuillError&) {
            FWrapped.emplace_back(std::nullopt);
        }
    }
}

int32_t TPartColumnDataReader::WrappedIndex(int32_t Index) const
{
    if (Index < 0 || static_cast<std::size_t>(Index) >= FWrapped.size())
        throw EQuillError("Column index out of range: " + std::to_string(Index));
    const std::size_t I = static_cast<std::size_t>(Index);
    // Parsing the entry again raises its own message.
    return FWrapped[I] ? *FWrapped[I] : static_cast<int32_t>(StrToInt(FColumnIndexes[I]));
}

void TPartColumnDataReader::Forward(int32_t Index, std::string& Text,
                                    void (TDataReader::*Get)(int32_t, std::string&))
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
                                                             const std::vector<std::string>& ColumnIndexes)
{
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(Reader, ColumnIndexes);
    return *FReader;
}

} // namespace quill
