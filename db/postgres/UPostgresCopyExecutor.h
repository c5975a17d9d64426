#pragma once
// The write strategy of the Postgres kind for every load type. Rows are collected and a whole
// batch goes to the server by COPY ... FROM STDIN inside one transaction per batch:
//
// - Append and Replace copy straight into the table.
// - Update and Upsert copy into a temporary staging table of the same column types (without
//   the table's constraints), then change the table by one set-based UPDATE (and, for Upsert,
//   one INSERT of the keys not there yet), with the last row of a key winning as it would row by
//   row. No unique index on the key is needed; an update-then-insert pair per batch needs none.
//
// A batch the server refuses is retried within its transaction behind savepoints, so that every
// good row is stored exactly once: a refused COPY names its line, the rows before it are sent
// again and the row is reported; a refused UPDATE or INSERT names no row, so that batch is then
// applied row by row from the staging table. Each refused row gets an error entry, a bad record
// and its number in "Write error at index: ...", as TBatchOperateExecutor reports them.
//
// The staging table is created at Prepare (before Replace empties the table) and dropped at
// Finish and when the strategy is freed after a failure; the log says both.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/UWriteExecutor.h"

namespace quill {

class TPostgresConnection;

class TPostgresCopyExecutor : public TDBWriteExecutor {
public:
    // LoadType as the session names it ("Append", "Replace", "Update", "Upsert").
    explicit TPostgresCopyExecutor(const std::string& LoadType);
    ~TPostgresCopyExecutor() override;

    void FlushPending() override;
    void Prepare() override;
    void Finish() override;
    void WriteRow(int32_t RowIndex) override;
    void SetValue(int32_t RowIndex, int32_t FieldIndex, const std::string& Text) override;
    void BeginRow() override;

    std::string ClassName() const override { return "TPostgresCopyExecutor"; }

    // The statements of the run, for the log and for tests.
    const std::string& CopySQL() const { return FCopySql; }
    const std::string& StageName() const { return FStage; }
    int32_t PendingRows() const { return FPending; }

private:
    using TFailures = std::vector<std::pair<std::size_t, std::string>>;

    TPostgresConnection& Pg() const;
    void ExecuteBatch(int32_t Count);
    // Copies rows [Lo, Hi) of the batch, retrying around refused lines; refused rows are added
    // to Failed.
    void CopyRange(std::size_t Lo, std::size_t Hi, TFailures& Failed);
    void CopyRows(std::size_t Lo, std::size_t Hi);
    // Update / Upsert: the staged rows into the table, set-based or, when that is refused, row
    // by row; rows already refused by COPY are not staged.
    void ApplyStage(std::size_t Count, TFailures& Failed);
    void ReportFailedRows(int32_t Count, const TFailures& Failed);
    void DropStage();
    bool IsSetBased() const { return FMode != TMode::Insert; }

    enum class TMode { Insert, Update, Upsert };
    TMode FMode = TMode::Insert;
    std::string FLoadType;
    std::string FCopySql;
    std::string FStage;      // quoted name of the staging table; empty for Insert
    std::string FSetSql;     // the set-based statements of Update / Upsert
    std::string FRowSql;     // the same for one staged row ($1 = its number in the batch)
    std::string FRowInsert;  // Upsert: the insert of one staged row
    bool FStageCreated = false;

    std::vector<std::vector<std::string>> FRows;   // converted values
    std::vector<std::vector<char>> FNulls;         // per value: NULL
    std::vector<std::vector<std::string>> FSourceRows;
    std::vector<std::vector<char>> FSourceKept;
    // The pending rows in COPY's text format, one after the other; row r is
    // FData[FOffsets[r], FOffsets[r + 1]), so that any run of rows goes out without a copy.
    std::string FData;
    std::vector<std::size_t> FOffsets;
    int32_t FPending = 0;
    int64_t FPendingBytes = 0;
    int64_t FMaxBatchBytes = 0;
};

} // namespace quill
