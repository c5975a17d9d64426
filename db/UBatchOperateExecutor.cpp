/*
 * Converted rows are filled into reusable slots, swapped into a single job when a batch is due,
 * and the job is written either here or on a worker thread; its refusals are then collected into
 * the shared report (FFailedCount, FUnwritten, FErrors, FBadRecords) that Refused reads. The
 * writer calls Prepare, then for each row BeginRow, SetValue per column and WriteRow, and
 * FlushPending at the end. There is only one job, so a batch can be sent only once the one before
 * it has been collected, which SendBeside and FlushPending do before calling SendBatch. Finish or
 * the destructor joins any thread still running.
 */
#include "db/UBatchOperateExecutor.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "db/UDBConnection.h"
#include "engine/UBadFileCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

// One batch on its way to the database: its rows (cut to Count while it is written), what the
// run allowed when it was sent, and what the database said.
struct TBatchOperateExecutor::TBatchJob {
    // SendBatch swaps Rows, SourceRows and SourceKept with the executor's FRows, FSourceRows and
    // FSourceKept, so the job owns the sent batch's data while the next batch is filled in the
    // slots it gave back.
    std::vector<std::vector<std::string>> Rows;
    std::vector<std::vector<std::string>> SourceRows;
    std::vector<std::vector<char>> SourceKept;
    std::size_t Slots = 0; // rows before the cut
    int32_t Count = 0;
    // Run-wide index of the batch's last row; CollectBatch and ReportFailedRows turn it into the
    // 1-based number of the batch's first row as LastRowIndex - Count + 2.
    int32_t LastRowIndex = -1;
    // FRefusalsToAllow as it stood when the batch was sent; a negative value means no limit and no
    // transaction of the batch's own.
    int32_t Allowance = -1;
    TDBArrayResult Result;
    std::string WholeBatchError;
    // Set by ExecuteWithinAllowance to the rows after the passing refusal that were left out;
    // CollectBatch adds it to FUnwritten.
    int32_t Unwritten = 0;
    bool Sent = false; // sent and not yet reported
    // Joined in CollectBatch, Finish and the destructor; a std::thread still joinable when
    // destroyed ends the program.
    std::thread Thread;
};

TBatchOperateExecutor::TBatchOperateExecutor() = default;

TBatchOperateExecutor::~TBatchOperateExecutor()
{
    // The thread holds references to the job and to this executor, so it must end before FJob is
    // destroyed.
    if (FJob && FJob->Thread.joinable())
        FJob->Thread.join();
}

void TBatchOperateExecutor::Finish()
{
    if (FJob && FJob->Thread.joinable())
        FJob->Thread.join();
}

int32_t TBatchOperateExecutor::CalcBatchSize(const std::vector<TFieldType>& FieldTypes)
{
    int32_t Weight = 0;
    for (const TFieldType Type : FieldTypes) {
        if (IsDateTimeType(Type))
            Weight += 2;
        else if (IsBlobType(Type))
            Weight += 5;
        else
            Weight += 1;
    }
    // For example, ten text columns and three dates weigh 10 + 6 = 16, under 20, so 1000 rows;
    // four large objects and twenty other columns weigh 20 + 20 = 40, which gives 300.
    if (Weight < 20)
        return 1000;
    if (Weight < 25)
        return 800;
    if (Weight < 30)
        return 600;
    if (Weight < 35)
        return 500;
    if (Weight < 40)
        return 400;
    if (Weight < 45)
        return 300;
    if (Weight < 50)
        return 200;
    return 100;
}

void TBatchOperateExecutor::Prepare()
{
    if (FConnection == nullptr || FSqlCreator == nullptr || FFieldNames == nullptr)
        throw EQuillError("TBatchOperateExecutor.Prepare: the writer did not hand over its query");
    // The field types must be read first: parameter i of the statement is typed from column i in
    // FFieldTypes.
    ReadFieldTypes();
    PrepareLiteralTemplate();
    FSQL = FSqlCreator->GetWriteSQL();
    try {
        FStatement = FConnection->Prepare(FSQL);
        FParamNames = FSqlCreator->ParamNames();
        for (std::size_t i = 0; i < FParamNames.size(); ++i)
            FStatement->SetParamType(FParamNames[i], ParamTypeOf(FFieldTypes[i]));
    } catch (const std::exception& E) {
        // No half-prepared statement is left behind, and the raised error carries the SQL that
        // failed.
        FStatement.reset();
        throw EQuillError(FSQL + "\n" + E.what());
    }
    // The helper may change the weight-based size; the result is kept at least 1, so a helper
    // answer of 0 still gives one-row batches.
    FBatchSize = std::max<int32_t>(1, FSqlCreator->Helper().GetArrayBatchSize(CalcBatchSize(FFieldTypes)));
    FMaxBatchBytes = FSqlCreator->Helper().GetArrayBatchBytes();
    FPendingBytes = 0;
    const std::size_t Columns = ColumnCount();
    // Every slot has one entry per column; BeginRow clears them for reuse instead of reallocating.
    FRows.assign(static_cast<std::size_t>(FBatchSize), std::vector<std::string>(Columns));
    FSourceRows.assign(static_cast<std::size_t>(FBatchSize), std::vector<std::string>(Columns));
    FSourceKept.assign(static_cast<std::size_t>(FBatchSize), std::vector<char>(Columns, 0));
    // Joins a thread from an earlier run before its job is replaced.
    Finish();
    FJob = std::make_unique<TBatchJob>();
    // The job gets full sets of slots of its own, so the swap in SendBatch always exchanges two
    // complete sets.
    FJob->Rows = FRows;
    FJob->SourceRows = FSourceRows;
    FJob->SourceKept = FSourceKept;
    FBeside = FSqlCreator->Helper().WritesBatchesBeside();
    FDue = false;
    FPending = 0;
    FRowIndex = -1;
    FFailedCount = 0;
    FBadRecords.clear();
    FErrors.clear();
}

void TBatchOperateExecutor::BeginRow()
{
    // A full batch deferred by SendBeside (its predecessor's refusals having been raised) is sent
    // now, before slot FPending is refilled.
    if (FDue)
        SendBatch(true);
    // With every slot taken nothing is cleared; SetValue then raises "not prepared".
    if (FPending >= static_cast<int32_t>(FRows.size()))
        return;
    // A column the row does not set is NULL, whatever an earlier batch left in the slot.
    for (auto& V : FRows[static_cast<std::size_t>(FPending)])
        V.clear();
    auto& Kept = FSourceKept[static_cast<std::size_t>(FPending)];
    std::fill(Kept.begin(), Kept.end(), 0);
}

void TBatchOperateExecutor::SetValue(int32_t /*RowIndex*/, int32_t FieldIndex, const std::string& Text)
{
    try {
        if (FPending >= static_cast<int32_t>(FRows.size()))
            throw EQuillError("the executor is not prepared");
        auto& Row = FRows[static_cast<std::size_t>(FPending)];
        if (FieldIndex < 0 || static_cast<std::size_t>(FieldIndex) >= Row.size())
            throw EQuillError("Column index " + IntToStr(FieldIndex) + " is out of range");
        const std::size_t I = static_cast<std::size_t>(FieldIndex);
        // Reset first, so a column set twice in one row does not keep the flag of its earlier
        // value.
        char& Kept = FSourceKept[static_cast<std::size_t>(FPending)][I];
        Kept = 0;
        if (IsVerbatimColumn(I)) {
            // The value as it stands, an empty one as NULL (what ConvertValue does for such a
            // column), without the per-value type dispatch; the row's copy is its source text.
            Row[I] = Text;
            // Counted toward FMaxBatchBytes, which WriteRow compares with FPendingBytes.
            FPendingBytes += static_cast<int64_t>(Text.size());
            if (Text.empty()) {
                FSourceRows[static_cast<std::size_t>(FPending)][I].clear();
                Kept = 1;
            }
            return;
        }
        bool Null = false;
        // The text is kept before conversion, since ConvertValue may change it and the bad record
        // must show what came in.
        if (!FPlainColumns[I]) {
            FSourceRows[static_cast<std::size_t>(FPending)][I] = Text;
            Kept = 1;
        }
        ConvertValue(FieldIndex, Text, Row[I], Null);
        FPendingBytes += static_cast<int64_t>(Row[I].size());
        // A value converted to NULL keeps its source text even in a column that would not
        // otherwise keep it.
        if (Null && !Kept) {
            FSourceRows[static_cast<std::size_t>(FPending)][I] = Text;
            Kept = 1;
        }
    } catch (const std::exception& E) {
        // The raised error names the column only when the index was within FFieldNames.
        std::string Name;
        if (FFieldNames != nullptr && FieldIndex >= 0 && static_cast<std::size_t>(FieldIndex) < FFieldNames->size())
            Name = (*FFieldNames)[static_cast<std::size_t>(FieldIndex)];
        throw EQuillError("TBatchOperateExecutor.SetValue " + Name + "\n" + E.what());
    }
}

void TBatchOperateExecutor::WriteRow(int32_t RowIndex)
{
    FRowIndex = RowIndex;
    ++FPending;
    // The row is counted before the test: with FBatchSize 500 the 500th WriteRow sends the batch,
    // or an earlier one once the pending bytes reach a nonzero FMaxBatchBytes.
    if (FPending >= FBatchSize || (FMaxBatchBytes > 0 && FPendingBytes >= FMaxBatchBytes)) {
        if (FBeside)
            SendBeside();
        else
            ExecuteBatch();
    }
}

void TBatchOperateExecutor::FlushPending()
{
    // Without a second thread no batch is ever in flight, so the pending rows are written and
    // reported directly.
    if (!FBeside) {
        if (FPending > 0)
            ExecuteBatch();
        return;
    }
    // The batch being written and the last rows are reported together: the caller flushes once.
    ClearReport();
    // Read before CollectBatch, which clears Sent.
    const bool InFlight = FJob && FJob->Sent;
    std::string Message = CollectBatch();
    // When the in-flight batch's refusals passed the allowance, the pending rows go to FUnwritten
    // and FPending becomes 0, so nothing more is sent.
    if (InFlight)
        DropPendingIfPassed(*FJob);
    if (FPending > 0) {
        SpendReportedRefusals();
        // The last batch is written on this thread, so every row is stored or reported when
        // FlushPending returns.
        SendBatch(false);
        const std::string Last = CollectBatch();
        if (!Last.empty())
            Message += (Message.empty() ? "" : "\n") + Last;
    }
    // The messages of both batches, joined by a newline, are raised once.
    if (!Message.empty())
        throw EQuillError(Message);
}

void TBatchOperateExecutor::SendBeside()
{
    // Set first: when the collected batch raises its refusals, the pending rows stay due and
    // BeginRow sends them, unless DropPendingIfPassed clears FDue.
    FDue = true;
    ClearReport();
    const std::string Message = CollectBatch();
    if (!Message.empty()) {
        DropPendingIfPassed(*FJob);
        throw EQuillError(Message);
    }
    SendBatch(true);
}

void TBatchOperateExecutor::DropPendingIfPassed(const TBatchJob& Job)
{
    // The report holds the job's refusals alone (cleared before it was collected).
    if (!RefusalsPassedAllowance(Job.Allowance, FFailedCount, Job.Unwritten))
        return;
    // For example, with 200 rows pending after a passing refusal, FUnwritten grows by 200 and
    // those rows are never sent.
    FUnwritten += FPending;
    FPending = 0;
    FPendingBytes = 0;
    FDue = false;
}

void TBatchOperateExecutor::ClearReport()
{
    // Clearing before each collection makes Refused describe only the rows of the batch or batches
    // just collected.
    FFailedCount = 0;
    FUnwritten = 0;
    FErrors.clear();
    FBadRecords.clear();
}

void TBatchOperateExecutor::SendBatch(bool Beside)
{
    if (!FStatement || !FJob)
        throw EQuillError("TBatchOperateExecutor: the executor is not prepared");
    TBatchJob& Job = *FJob;
    // The executor gets back the job's previous slots, restored to full size by CollectBatch, to
    // fill the next batch.
    std::swap(FRows, Job.Rows);
    std::swap(FSourceRows, Job.SourceRows);
    std::swap(FSourceKept, Job.SourceKept);
    Job.Slots = Job.Rows.size();
    Job.Count = FPending;
    Job.LastRowIndex = FRowIndex;
    Job.Allowance = FRefusalsToAllow;
    Job.Result = TDBArrayResult();
    Job.WholeBatchError.clear();
    Job.Unwritten = 0;
    // The last batch of a run is shorter: the statement gets only its rows.
    if (static_cast<std::size_t>(Job.Count) < Job.Slots)
        Job.Rows.resize(static_cast<std::size_t>(Job.Count));
    // Set before the thread starts, so CollectBatch knows there is a job to wait for.
    Job.Sent = true;
    FPending = 0;
    FPendingBytes = 0;
    FDue = false;
    if (Beside) {
        try {
            // The lambda holds this and the job by reference; the job stays in FJob until
            // CollectBatch, Finish or the destructor joins it.
            Job.Thread = std::thread([this, &Job] { RunBatch(Job); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the batch is written here.
        }
    }
    // Also the path when std::thread cannot be created and throws std::system_error.
    RunBatch(Job);
}

void TBatchOperateExecutor::RunBatch(TBatchJob& Job)
{
    // Every exception is caught, because one leaving a thread's function ends the program; the
    // text goes to CollectBatch.
    try {
        Job.Result = ExecuteWithinAllowance(Job.Rows, static_cast<std::size_t>(Job.Count), Job.Allowance,
                                            Job.Unwritten);
    } catch (const std::exception& E) {
        Job.WholeBatchError = E.what();
    } catch (...) {
        Job.WholeBatchError = "unknown error";
    }
}

TRefusedRows TBatchOperateExecutor::Refused() const
{
    TRefusedRows Rows;
    Rows.CurrentRecord = false;
    Rows.Count = FFailedCount;
    Rows.BadRecords = FBadRecords;
    Rows.ErrorText = GetErrorText();
    Rows.Unwritten = FUnwritten;
    return Rows;
}

TDBArrayResult TBatchOperateExecutor::ExecuteRows(const std::vector<std::vector<std::string>>& Rows)
{
    // Every row handed over is bound; SendBatch has already cut the job's Rows to Count.
    return FStatement->ExecuteArray(FParamNames, Rows);
}

TDBArrayResult TBatchOperateExecutor::ExecuteWithinAllowance(const std::vector<std::vector<std::string>>& Rows,
                                                             std::size_t Count, int32_t Allowance, int32_t& Unwritten)
{
    // A transaction already open is not this batch's to undo: the rows go in as they are.
    if (Allowance < 0 || FConnection->InTransaction())
        return ExecuteRows(Rows);
    // The batch gets a transaction of its own, so a refusal past the allowance can undo the rows
    // stored after it.
    FConnection->StartTransaction();
    try {
        TDBArrayResult Result = ExecuteRows(Rows);
        const std::size_t Allowed = static_cast<std::size_t>(Allowance);
        if (Result.Errors.size() > Allowed) {
            // For example, with Allowance 2 and refusals at rows 3, 7, 9 and 12, Passing is row 9:
            // rows 0 to 8 except 3 and 7 are stored again, the errors kept are 3, 7 and 9, and
            // with Count 20, Unwritten is 20 - 9 - 1 = 10.
            const std::size_t Passing = Result.Errors[Allowed].Row;
            FConnection->Rollback();
            FConnection->StartTransaction();
            // The rows before the passing refusal that were stored go in again, in their order;
            // the database is as it was before the batch, so they are stored as before.
            std::vector<std::vector<std::string>> Kept;
            std::vector<std::size_t> KeptAt;
            std::size_t NextError = 0;
            for (std::size_t r = 0; r < Passing; ++r) {
                // The skip walks the errors in step with r, so it takes the first Allowed refusals
                // to be in ascending row order.
                if (NextError < Allowed && Result.Errors[NextError].Row == r) {
                    ++NextError;
                    continue;
                }
                Kept.push_back(Rows[r]);
                KeptAt.push_back(r);
            }
            TDBArrayResult Again;
            if (!Kept.empty())
                Again = ExecuteRows(Kept);
            Result.Errors.resize(Allowed + 1);
            for (auto& E : Again.Errors) {
                // The rows of Again are numbered within Kept; KeptAt maps them back to their rows
                // in the batch.
                E.Row = KeptAt[E.Row];
                Result.Errors.push_back(E);
            }
            std::sort(Result.Errors.begin(), Result.Errors.end(),
                      [](const TDBRowError& A, const TDBRowError& B) { return A.Row < B.Row; });
            // After the rollback only the rows stored again count as affected.
            Result.RowsAffected = Again.RowsAffected;
            Unwritten = static_cast<int32_t>(Count - Passing - 1);
        }
        // A batch within the allowance is committed as it ran, with its refusals reported.
        FConnection->Commit();
        return Result;
    } catch (...) {
        try {
            // The rollback runs only when a transaction is still open and its own failure is
            // swallowed, so the original exception is rethrown.
            if (FConnection->InTransaction())
                FConnection->Rollback();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

void TBatchOperateExecutor::ExecuteBatch()
{
    // The report is cleared first, so it holds this batch's refusals alone.
    ClearReport();
    SendBatch(false);
    const std::string Message = CollectBatch();
    if (!Message.empty())
        throw EQuillError(Message);
}

std::string TBatchOperateExecutor::CollectBatch()
{
    // Nothing was sent since the last collection: there is nothing to wait for or report.
    if (!FJob || !FJob->Sent)
        return std::string();
    TBatchJob& Job = *FJob;
    if (Job.Thread.joinable())
        Job.Thread.join();
    Job.Sent = false;
    // Added, not assigned, because FlushPending may collect two batches into one report.
    FUnwritten += Job.Unwritten;

    std::vector<std::pair<std::size_t, std::string>> Failed;
    if (!Job.WholeBatchError.empty()) {
        // Nothing of the batch is known to be stored (the connection rolls its own transaction
        // back): every row is reported.
        for (std::size_t r = 0; r < static_cast<std::size_t>(Job.Count); ++r)
            Failed.emplace_back(r, Job.WholeBatchError);
    } else {
        for (const auto& E : Job.Result.Errors)
            Failed.emplace_back(E.Row, E.Message);
    }
    std::string Message;
    if (!Failed.empty()) {
        TLog::Logger().Debug("TBatchOperateExecutor.ExecureBatch \r\n" +
                             (Job.WholeBatchError.empty() ? Failed.front().second : Job.WholeBatchError));
        ReportFailedRows(Job, Failed);
        // For example, with LastRowIndex 999 and Count 500 the batch held rows 500 to 999,
        // reported as "rows 501 to 1000".
        const int64_t First = static_cast<int64_t>(Job.LastRowIndex) - Job.Count + 2;
        if (!Job.WholeBatchError.empty()) {
            Message = "Write error at rows " + IntToStr(First) + " to " + IntToStr(Job.LastRowIndex + 1) + ": " +
                      Job.WholeBatchError;
        } else {
            std::string Index;
            for (const auto& [Row, Text] : Failed)
                Index += " " + IntToStr(First + static_cast<int64_t>(Row));
            Message = "Write error at index: " + Index;
        }
    }
    // The slots the last, shorter batch gave up are given back.
    if (Job.Rows.size() < Job.Slots)
        Job.Rows.resize(Job.Slots, std::vector<std::string>(ColumnCount()));
    return Message;
}

void TBatchOperateExecutor::ReportFailedRows(const TBatchJob& Job,
                                             const std::vector<std::pair<std::size_t, std::string>>& Failed)
{
    const int64_t First = static_cast<int64_t>(Job.LastRowIndex) - Job.Count + 2;
    for (const auto& [Row, Message] : Failed) {
        // A row number outside the batch's slots is not reported.
        if (Row >= Job.Rows.size() || Row >= Job.SourceRows.size())
            continue;
        ++FFailedCount;
        std::vector<std::string> Source(Job.Rows[Row].size());
        for (std::size_t i = 0; i < Source.size(); ++i)
            Source[i] = Job.SourceKept[Row][i] ? Job.SourceRows[Row][i] : Job.Rows[Row][i];
        AddError(First + static_cast<int64_t>(Row), Message, LiteralRowSQL(Source));
        if (!FBadRecords.empty())
            FBadRecords += "\r\n";
        if (FSourceColumnMap.empty()) {
            FBadRecords += TBadFileCreator::FormatLine(Source);
        } else {
            // The bad-record file has the source's columns.
            std::vector<std::string> InSourceOrder;
            // Each entry gives the converted column for that source position; a negative or
            // out-of-range entry gives an empty field.
            for (const int32_t Column : FSourceColumnMap)
                InSourceOrder.push_back(Column >= 0 && static_cast<std::size_t>(Column) < Source.size()
                                            ? Source[static_cast<std::size_t>(Column)]
                                            : std::string());
            FBadRecords += TBadFileCreator::FormatLine(InSourceOrder);
        }
    }
}

} // namespace quill
