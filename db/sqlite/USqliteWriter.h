#pragma once
// The database writer of the Sqlite kind: batches of prepared inserts, one transaction per
// batch, for "Append" and "Replace"; row by row (in transactions of 1000 rows) for "Update",
// "Upsert" and tables with a binary large object. Sqlite has no TRUNCATE, so "Replace" empties
// the table with DELETE.
#include "db/UUniDBWriter.h"

namespace quill {

class TSqliteWriter : public TUniDBWriter {
public:
    std::string ChooseWriteType() override;
    std::string ClassName() const override { return "TSqliteWriter"; }
};

} // namespace quill
