#pragma once
// The database writer of the Oracle kind: array inserts for "Append" and "Replace", row by row
// for "Update", "Upsert" and for tables with a binary large object; BFILE columns are refused.
#include "db/UUniDBWriter.h"

namespace quill {

class TOracleWriter : public TUniDBWriter {
public:
    TWriteType ChooseWriteType() override;
    void CheckBeforeWork() override;
    std::string ClassName() const override { return "TOracleWriter"; }
};

} // namespace quill
