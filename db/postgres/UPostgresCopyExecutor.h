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
// and its number in "Write error at index: ...", as TBatchOperateExecutor reports them. With a
// limit on refusals (the run's error allowance) no row after the refusal that passes it is
// stored: the batch is undone and the rows before that refusal are stored again.
//
// The staging table is created at Prepare (before Replace empties the table) and dropped at
// Finish and when the strategy is freed after a failure; the log says both.
//
// A full batch goes to the server from a second thread while the next one is filled, so the
// conversion runs while the server takes the rows in; a batch's refusals are raised from the
// WriteRow that sends the batch after it, or from FlushPending, which reports the batch in
// flight and the last one together.
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/UWriteExecutor.h"
#include "tables/ULoadType.h"

namespace quill {

class TPostgresConnection;

class TPostgresCopyExecutor : public TDBWriteExecutor {
public:
    explicit TPostgresCopyExecutor(TLoadType LoadType);
    ~TPostgresCopyExecutor() override;

    void FlushPending() override;
    void Prepare() override;
    void Finish() override;
    void WriteRow(int32_t RowIndex) override;
    void SetValue(int32_t RowIndex, int32_t FieldIndex, const std::string& Text) override;
    void BeginRow() override;

    TRefusedRows Refused() const override;
    std::string ClassName() const override { return "TPostgresCopyExecutor"; }

    // The statements of the run, for the log and for tests.
    const std::string& CopySQL() const { return FCopySql; }
    const std::string& StageName() const { return FStage; }
    int32_t PendingRows() const { return FPending; }

private:
    // A refused row: its index in the batch and the server's message.
    using TFailures = std::vector<std::pair<std::size_t, std::string>>;

    // The rows of one batch: the converted values, the source values (for errors and bad
    // records) and the rows in COPY's text format one after the other, row r being
    // Data[Offsets[r], Offsets[r + 1]), so that any run of rows goes out without a copy.
    struct TBatch {
        std::vector<std::vector<std::string>> Rows;
        std::vector<std::vector<char>> Nulls;
        std::vector<std::vector<char>> SourceKept;
        std::vector<std::vector<std::string>> SourceRows;
        std::string Data;
        std::vector<std::size_t> Offsets;
        std::size_t Count = 0;
        int64_t FirstRow = 0; // run-wide 1-based number of its first row
        TFailures Failed;
        std::string WholeBatchError; // the batch was not stored at all
        std::string Note;            // what the log should say about it
        // Rows after the refusal that passed the error allowance: neither stored nor refused.
        int32_t Unwritten = 0;
        int32_t Allowance = -1; // refusals the run allowed when the batch was sent
    };

    TPostgresConnection& Pg() const;
    void InitBatch(TBatch& Batch) const;
    // Stores the filled batch here and reports what the server refused of it.
    void ExecuteBatch();
    // The batch before the filled one is reported (raising its refusals, after which the filled
    // rows wait for the next BeginRow or FlushPending), then the filled one is sent.
    void SendBeside();
    // Hands the filled rows over as FSending and stores them on the sender thread.
    void StartSending();
    // Waits for the sender and reports its batch; the rows filled since are not written when
    // its refusals passed what the run allowed.
    void CollectSent();
    // Forgets what the last raise reported, before the next batch is reported.
    void ClearReport();
    void JoinSender();
    // Stores one batch in one transaction; what was refused is kept in the batch. When the
    // refusals pass what the run still allows, no row after the passing refusal is stored.
    void StoreBatch(TBatch& Batch) const;
    // The first N rows of the batch inside the open transaction; refusals sorted by row.
    void StoreRows(TBatch& Batch, std::size_t N) const;
    void CopyRange(TBatch& Batch, std::size_t Lo, std::size_t Hi) const;
    void CopyRows(const TBatch& Batch, std::size_t Lo, std::size_t Hi) const;
    // Update / Upsert: the staged rows into the table, set-based or, when that is refused, row
    // by row; rows already refused by COPY are not staged.
    void ApplyStage(TBatch& Batch, std::size_t N) const;
    void ReportFailedRows(const TBatch& Batch);
    // Raises "Write error at index: ..." for the rows reported since the last raise.
    void RaiseReported();
    void DropStage();
    bool IsSetBased() const { return FMode != TMode::Insert; }

    enum class TMode { Insert, Update, Upsert };
    TMode FMode = TMode::Insert;
    TLoadType FLoadType;
    std::string FCopySql;
    std::string FStage;     // quoted name of the staging table; empty for Insert
    std::string FSetSql;    // the set-based statements of Update / Upsert
    std::string FRowSql;    // the same for one staged row ($1 = its number in the batch)
    std::string FRowInsert; // Upsert: the insert of one staged row
    bool FStageCreated = false;

    TBatch FFilling; // the batch being converted
    TBatch FSending; // the batch the sender thread stores
    std::thread FSender;
    bool FSent = false; // FSending was sent and is not reported yet
    bool FDue = false;  // the filled rows must be sent before the next row is filled
    int32_t FPending = 0;
    int32_t FUnwritten = 0; // of the last batch
    int64_t FPendingBytes = 0;
    int64_t FMaxBatchBytes = 0;
    // Run-wide numbers of the refused rows of the batch; a whole batch that failed is named by
    // its range.
    std::string FReportedIndexes;
    std::string FReportedRanges;
};

} // namespace quill
