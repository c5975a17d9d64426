#pragma once
// Narrows a reader to a window of its records: record 1 of the window is wrapped record
// StartRecNo, and at most MaxRecords records are shown.
#include "engine/UFilterDataReader.h"

namespace quill {

class TPartRowDataReader : public TFilterDataReader {
public:
    // Reader is lent. LoadRows is the window's size, StartRecNo = rows to skip + 1.
    TPartRowDataReader(TDataReader& Reader, int32_t LoadRows, int32_t StartRecNo)
        : TFilterDataReader(Reader), FStartRecNo(StartRecNo), FMaxRecords(LoadRows)
    {
    }

    int32_t GetRecordCount() override;
    void GotoIndex(int32_t RecNo) override;
    int32_t GetRecNo() override;
    // Also false once the window is left: the record loop does not position an empty window, and
    // without this bound it would hand out the wrapped reader's records from its first one.
    bool HasNext() override;

    std::string ClassName() const override { return "TPartRowDataReader"; }
    int32_t StartRecNo() const { return FStartRecNo; }
    int32_t MaxRecords() const { return FMaxRecords; }

private:
    int32_t FStartRecNo;
    int32_t FMaxRecords;
};

} // namespace quill
