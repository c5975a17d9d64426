#pragma once
// The reader contract: every source implements TDataReader; the record loop drives it through
// these virtual operations only. All values pass as text; record numbers are 1-based, column
// indexes 0-based. Header-only, so that lower layers (table structure sampling) may use it.
#include <cstdint>
#include <string>
#include <typeinfo>

namespace quill {

class TDataReader {
public:
    virtual ~TDataReader() = default;

    virtual int32_t GetRecNo() { return FRecNo; }
    virtual void GetPositionText(std::string& Text) { Text = " Row " + std::to_string(FRecNo); }
    virtual bool HasFieldNameRow() { return FHasFieldNameRow; }
    virtual void GetDescription(std::string& Text)
    {
        std::string Desc;
        GetDesc(Desc);
        Text = "DataReader class " + ClassName() + "\n Desc: " + Desc;
    }
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Reset() { Open(); }
    virtual void OpenSample(int32_t /*MaxRows*/) { Open(); }
    virtual void GotoIndex(int32_t RecNo) = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void GetFieldName(int32_t Index, std::string& Name) = 0;
    virtual void GetFieldValue(int32_t Index, std::string& Value) = 0;
    virtual void FilteredValue(int32_t Index, std::string& Value) { GetFieldValue(Index, Value); }
    // FilteredValue without the copy, for a reader that holds the current record's value as a
    // string of its own: valid until the reader moves or closes. Null when the reader has no
    // such string for the column; the caller then asks FilteredValue.
    virtual const std::string* FilteredValueRef(int32_t /*Index*/) { return nullptr; }
    virtual int32_t GetRecordCount() = 0;
    virtual int32_t GetFieldCount() = 0;
    virtual bool IsRecordCountUnknown() { return false; }
    virtual void GetDesc(std::string& Text) = 0;
    virtual void GetBadFileName(std::string& FileName) = 0;
    // What of the source could not be read and was skipped in the last pass over it: the count,
    // and one line that sums it up for the user ("" when nothing was skipped).
    virtual int64_t GetSkippedCount() { return 0; }
    virtual std::string GetSkipSummary() { return {}; }

    // The class name shown in descriptions ("TRdfReader"); each concrete reader overrides it.
    virtual std::string ClassName() const { return "TDataReader"; }

    // Convenience forms of the out-parameter operations.
    std::string FieldName(int32_t Index)
    {
        std::string S;
        GetFieldName(Index, S);
        return S;
    }
    std::string FieldValue(int32_t Index)
    {
        std::string S;
        GetFieldValue(Index, S);
        return S;
    }

protected:
    bool FHasFieldNameRow = false;
    int32_t FRecNo = 0;
};

} // namespace quill
