#pragma once
// A reader driven as the record loop drives it: open, position on record 1 when the count is
// final and not zero, then every record while HasNext and within a final count; closed after.
#include <string>
#include <vector>

#include "engine/UDataReader.h"

namespace quill::test {

inline std::vector<std::vector<std::string>> ReadLikeTheLoop(TDataReader& R)
{
    std::vector<std::vector<std::string>> Rows;
    R.Open();
    const bool Unknown = R.IsRecordCountUnknown();
    const int32_t Total = R.GetRecordCount();
    if (!Unknown && Total > 0)
        R.GotoIndex(1);
    while (R.HasNext() && (Unknown || R.GetRecNo() <= Total)) {
        std::vector<std::string> Row;
        for (int32_t i = 0; i < R.GetFieldCount(); ++i)
            Row.push_back(R.FieldValue(i));
        Rows.push_back(Row);
        R.Next();
    }
    R.Close();
    return Rows;
}

} // namespace quill::test
