#pragma once
// The dialect of the embedded Sqlite destination: double-quoted names, ":name" parameters, no
// schemas, and dates kept as ISO 8601 text ("YYYY-MM-DD HH:MM:SS[.fff]"), so no conversion
// function wraps a date parameter.
#include "db/UDBHelper.h"

namespace quill {

class TSqliteDBHelper : public TDBHelper {
public:
    std::string QuoteName(const std::string& Name) const override;
    // Two statements separated by ";\n": an UPDATE of the row with the key's value, then an
    // INSERT ... SELECT ... WHERE NOT EXISTS of the same key. Unlike INSERT ... ON CONFLICT this
    // needs no unique index on the key column. With only the key column the UPDATE is left out.
    // The executor runs the statements one after the other (SplitSqlScript).
    void GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                     const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                     const std::string& KeyField) const override;
    // A commit waits for the disk (two syncs in the rollback-journal mode) and is what a batch
    // costs here: batches are twenty times the weight-based size, and executed early once they
    // hold 32 MiB of values so that large texts do not pile up in memory. The writer fills one
    // batch while the one before is written, so two are held at a time.
    int GetCommitCount() const override { return 20000; }
    int32_t GetArrayBatchSize(int32_t Calculated) const override { return Calculated * 20; }
    int64_t GetArrayBatchBytes() const override { return int64_t{32} << 20; }
    // SQLite's insert takes as long as reading and converting the rows: both run at once.
    bool WritesBatchesBeside() const override { return true; }
    bool NeedStringToDateFunction() const override { return false; }
    std::string GetTestSQL() const override { return "select 1"; }
    std::string AddRowLimit(const std::string& SQL, int Count) const override;
    std::string GetClobTypeName() const override { return "TEXT"; }
    bool SupportsReturning() const override { return true; }
    bool UsesSchemas() const override { return false; }
    std::string ClassName() const override { return "TSqliteDBHelper"; }
};

} // namespace quill
