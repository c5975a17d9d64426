#pragma once
// Narrows a reader to a chosen list of its columns, possibly reordered, with -1 standing for a
// column the wrapped reader does not have (it reads as an empty text).
#include <memory>
#include <string>
#include <vector>

#include "engine/UFilterDataReader.h"

namespace quill {

class TPartColumnDataReader : public TFilterDataReader {
public:
    // Entry i of ColumnIndexes is the index of the wrapped column shown as column i. The list is
    // copied, so the caller's list may change or go away afterwards.
    TPartColumnDataReader(TDataReader& Reader, std::vector<int32_t> ColumnIndexes);

    int32_t GetFieldCount() override { return static_cast<int32_t>(FColumnIndexes.size()); }
    void GetFieldName(int32_t Index, std::string& Name) override;
    void GetFieldValue(int32_t Index, std::string& Value) override;
    void FilteredValue(int32_t Index, std::string& Value) override;

    std::string ClassName() const override { return "TPartColumnDataReader"; }
    const std::vector<int32_t>& ColumnIndexes() const { return FColumnIndexes; }

private:
    // The wrapped column of shown column Index, or -1. Raises EQuillError for an index outside
    // the list.
    int32_t WrappedIndex(int32_t Index) const;
    // Reads shown column Index through Get of the wrapped reader; -1 reads as an empty text.
    void Forward(int32_t Index, std::string& Text, void (TDataReader::*Get)(int32_t, std::string&));

    std::vector<int32_t> FColumnIndexes;
};

// Keeps the one column window of a source options object alive between the call that makes it
// and the end of the run.
class TPartColumnDataReaderAdapter {
public:
    // Frees the window made before and returns a new one over Reader; the adapter owns it until
    // the next call or its own destruction. Reader stays lent.
    TPartColumnDataReader& GetReader(TDataReader& Reader, const std::vector<int32_t>& ColumnIndexes);
    TPartColumnDataReader* Current() const { return FReader.get(); }

private:
    std::unique_ptr<TPartColumnDataReader> FReader;
};

} // namespace quill
