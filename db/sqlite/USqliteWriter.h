#pragma once
// The database writer of the Sqlite kind: batches of prepared inserts, one transaction per
// batch, for "Append" and "Replace"; row by row (in transactions of 1000 rows) for "Update",
// "Upsert" and tables with a binary large object. Sqlite has no TRUNCATE, so "Replace" empties
// the table with DELETE.
//
// "Update" and "Upsert" look every row up by the key. When the table has no index the key can
// use, the writer creates one for the run ("quill_run_key_" + table) and drops it afterwards,
// also when the run fails; the log says so.
#include <string>

#include "db/UUniDBWriter.h"

namespace quill {

class TSqliteWriter : public TUniDBWriter {
public:
    ~TSqliteWriter() override;
    TWriteType ChooseWriteType() override;
    void PrepareKeyLookup() override;
    void ReleaseKeyLookup() override;
    std::string ClassName() const override { return "TSqliteWriter"; }

    // Whether the key column can be found through an index (or is the row id).
    bool KeyHasIndex();
    // The index this run created; empty when none.
    const std::string& RunIndex() const { return FRunIndex; }

private:
    std::string FRunIndex;
};

} // namespace quill
