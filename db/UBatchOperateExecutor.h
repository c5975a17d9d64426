#pragma once
// The batched strategy ("batch_operate", load types Append and Replace): rows are collected and
// a whole batch goes to the database as one array execution of the INSERT. The connection
// reports the rows it refused one by one (Oracle's batch errors; Sqlite runs the rows of a batch
// inside one transaction), so every good row is stored exactly once and only the refused rows
// are reported: "Write error at index: " with their run-wide row numbers, an error entry per
// row and the row as a bad record. With a limit on refusals (the run's error allowance) a batch
// runs in a transaction of its own, so that no row after the refusal that passes the limit is
// stored. A kind that can be written from a second thread (TDBHelper::WritesBatchesBeside) has
// each full batch written there while the next one is filled; a batch's refusals are then
// reported when the batch after it is sent, or at FlushPending.
#include <memory>
#include <string>
#include <vector>

#include "db/UWriteExecutor.h"

namespace quill {

class TDBStatement;
struct TDBArrayResult;

class TBatchOperateExecutor : public TDBWriteExecutor {
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;

    void FlushPending() override;
    void Prepare() override;
    // Waits for a batch still being written.
    void Finish() override;
    void WriteRow(int32_t RowIndex) override;
    void SetValue(int32_t RowIndex, int32_t FieldIndex, const std::string& Text) override;
    void BeginRow() override;

    TRefusedRows Refused() const override;
    std::string ClassName() const override { return "TBatchOperateExecutor"; }

    // Rows per batch by the weight of the columns: 2 for a date, 5 for a large object, 1 for
    // any other; 1000 rows below a weight of 20, down to 100 rows from 50 on.
    static int32_t CalcBatchSize(const std::vector<TFieldType>& FieldTypes);

    const std::string& SQL() const { return FSQL; }
    // Rows collected since the last executed batch.
    int32_t PendingRows() const { return FPending; }

protected:
    // Sends rows (a batch, or the rows of one kept again after a refusal) and says which of
    // them the database refused: one array execution of the prepared statement. A strategy that
    // sends them otherwise keeps this contract: every row is either stored or reported.
    virtual TDBArrayResult ExecuteRows(const std::vector<std::vector<std::string>>& Rows);

    // The statement of the run (prepared by Prepare) and its parameters, by column.
    std::unique_ptr<TDBStatement> FStatement;
    std::vector<std::string> FParamNames;

private:
    struct TBatchJob;

    // Writes the pending rows here and reports their refusals.
    void ExecuteBatch();
    // The pending rows go to the database on the job's thread; the batch before them is
    // reported first (raising its refusals, after which the pending rows wait for the next
    // BeginRow or FlushPending).
    void SendBeside();
    // Hands the pending rows to the job and starts it: on its thread when Beside, else here.
    void SendBatch(bool Beside);
    // Waits for the job and reports its refusals (added to those already reported); returns the
    // message to raise, empty when every row was stored.
    std::string CollectBatch();
    void RunBatch(TBatchJob& Job);
    void ClearReport();
    // After a refusal that passed what the run allows, the rows filled since are not written.
    void DropPendingIfPassed(const TBatchJob& Job);
    // Runs the first Count rows in a transaction of its own. When their refusals pass what the
    // run still allows (Allowance, negative for no limit), the batch is undone and only the rows
    // before the passing refusal are stored again; the refusals after it are dropped from the
    // result and Unwritten counts the rows left out.
    TDBArrayResult ExecuteWithinAllowance(const std::vector<std::vector<std::string>>& Rows, std::size_t Count,
                                          int32_t Allowance, int32_t& Unwritten);
    void ReportFailedRows(const TBatchJob& Job, const std::vector<std::pair<std::size_t, std::string>>& Failed);

    std::string FSQL;
    // The converted values (bound) and the source values (for errors and bad records) of the
    // rows of the current batch; FPending rows are filled. The slots are reused across batches.
    std::vector<std::vector<std::string>> FRows;
    std::vector<std::vector<std::string>> FSourceRows;
    // Per row and column: whether FSourceRows holds the source value. A text bound as it came
    // is not copied twice; its source is the bound value.
    std::vector<std::vector<char>> FSourceKept;
    std::vector<std::string> FRow;
    std::vector<std::string> FSourceRow;
    int32_t FPending = 0;
    int32_t FUnwritten = 0;     // of the last batch: rows after the refusal that passed the allowance
    int64_t FPendingBytes = 0;  // bytes of the values of the pending rows
    int64_t FMaxBatchBytes = 0; // 0: batches are executed when full only
    // The batch being written (or last written) and its own row slots, swapped with the ones
    // being filled when a batch is sent.
    std::unique_ptr<TBatchJob> FJob;
    bool FBeside = false; // full batches are written on a second thread
    bool FDue = false;    // the pending rows must be sent before the next row is filled
};

} // namespace quill
