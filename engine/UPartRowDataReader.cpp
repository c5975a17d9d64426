/*
 * Shifts record numbers by StartRecNo - 1 and caps the record count at MaxRecords.
 */
#include "engine/UPartRowDataReader.h"

namespace quill {

int32_t TPartRowDataReader::GetRecordCount()
{
    // Wrapped count 100, start 11 and max 50 give 90, capped to 50; start 120 gives 0. The 64-bit
    // sum keeps the arithmetic from overflowing.
    int64_t C = static_cast<int64_t>(FReader->GetRecordCount()) + 1 - FStartRecNo;
    if (C >= FMaxRecords)
        C = FMaxRecords;
    if (C < 0)
        C = 0;
    return static_cast<int32_t>(C);
}

void TPartRowDataReader::GotoIndex(int32_t RecNo)
{
    FReader->GotoIndex(RecNo + FStartRecNo - 1);
}

int32_t TPartRowDataReader::GetRecNo()
{
    return FReader->GetRecNo() - FStartRecNo + 1;
}

bool TPartRowDataReader::HasNext()
{
    if (!FReader->HasNext())
        return false;
    const int32_t Count = GetRecordCount();
    return Count > 0 && GetRecNo() <= Count;
}

} // namespace quill
