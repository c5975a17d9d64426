#pragma once
// A reader that wraps another reader and passes every operation through, so that subclasses
// need only override what they narrow (a column subset, a row window).
#include "engine/UDataReader.h"

namespace quill {

class TFilterDataReader : public TDataReader {
public:
    // Reader is lent: it must outlive this wrapper, which never opens or frees it on its own
    // except through Open/Reset/OpenSample.
    explicit TFilterDataReader(TDataReader& Reader) : FReader(&Reader) {}

    int32_t GetRecNo() override { return FReader->GetRecNo(); }
    void GetPositionText(std::string& Text) override { FReader->GetPositionText(Text); }
    bool HasFieldNameRow() override { return FReader->HasFieldNameRow(); }
    void GetDescription(std::string& Text) override;
    void Open() override { FReader->Open(); }
    void Close() override { FReader->Close(); }
    void GotoIndex(int32_t RecNo) override { FReader->GotoIndex(RecNo); }
    bool HasNext() override { return FReader->HasNext(); }
    void Next() override { FReader->Next(); }
    void GetFieldName(int32_t Index, std::string& Name) override { FReader->GetFieldName(Index, Name); }
    void GetFieldValue(int32_t Index, std::string& Value) override { FReader->GetFieldValue(Index, Value); }
    void FilteredValue(int32_t Index, std::string& Value) override { FReader->FilteredValue(Index, Value); }
    int32_t GetRecordCount() override { return FReader->GetRecordCount(); }
    int32_t GetFieldCount() override { return FReader->GetFieldCount(); }
    // A wrapper always presents a final count, so the record loop stops at it.
    bool IsRecordCountUnknown() override { return false; }
    void GetDesc(std::string& Text) override { FReader->GetDesc(Text); }
    void GetBadFileName(std::string& FileName) override { FReader->GetBadFileName(FileName); }

    std::string ClassName() const override { return "TFilterDataReader"; }
    TDataReader& Reader() const { return *FReader; }

protected:
    TDataReader* FReader;
};

} // namespace quill
