#pragma once
// The Postgres dialect: double-quoted names (so a name keeps its case), ":name" parameters
// (numbered "$n" by the connection), schemas, and dates handed over as ISO 8601 text, which the
// server reads for date, timestamp and timestamptz columns alike, so no conversion function
// wraps a date parameter.
#include "db/UDBHelper.h"

namespace quill {

class TPostgresDBHelper : public TDBHelper {
public:
    // An UPDATE of the row with the key's value, ";\n", then an INSERT ... SELECT ... WHERE NOT
    // EXISTS of the same key: unlike INSERT ... ON CONFLICT it needs no unique index on the key,
    // and unlike MERGE over a row of literals it leaves the type of each value to its column.
    // With only the key column the UPDATE is left out.
    void GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                     const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                     const std::string& KeyField) const override;
    // Batches go in by COPY, one transaction each; what a batch costs is its round trips and its
    // commit, so batches are twenty times the weight-based size, and sent early once they hold
    // 32 MiB of values.
    int GetCommitCount() const override { return 20000; }
    int32_t GetArrayBatchSize(int32_t Calculated) const override { return Calculated * 20; }
    int64_t GetArrayBatchBytes() const override { return int64_t{32} << 20; }
    bool NeedStringToDateFunction() const override { return false; }
    std::string GetTestSQL() const override { return "select 1"; }
    // A boolean column takes no number in a statement.
    std::string GetTruthLiteral(long long Value) const override { return Value != 0 ? "true" : "false"; }
    // The statement as a subquery limited by LIMIT, so that its own ORDER BY or LIMIT stays.
    std::string AddRowLimit(const std::string& SQL, int Count) const override;
    std::string GetDateToCharExpr(const std::string& Field, const std::string& Format) const override;
    std::string GetBlobTypeName() const override { return "bytea"; }
    std::string GetClobTypeName() const override { return "text"; }
    bool SupportsReturning() const override { return true; }
    bool SupportsSequences() const override { return true; }
    std::string ClassName() const override { return "TPostgresDBHelper"; }
};

} // namespace quill
