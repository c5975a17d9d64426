/*
 * Runs one load per BeforeWork..AfterWork pair. BeforeWork checks the setup and builds the
 * executor for the chosen write type. It hands that executor the SQL creator, field names, source
 * map, refusal limit and connection, then readies the key lookup, the statements and the table.
 * Rows then pass through BeginRecord, SetValue and Write to that executor. A failure at either end
 * drops the executor, rolling back an open transaction, and releases the key lookup before the
 * error goes on.
 */
#include "db/UUniDBWriter.h"

#include "db/UBatchOperateExecutor.h"
#include "db/UDBConnection.h"
#include "db/UOneByOneExecutor.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

TUniDBWriter::TUniDBWriter() = default;

TUniDBWriter::~TUniDBWriter()
{
    // DropExecutor can roll back, and a destructor must not let that error escape.
    try {
        DropExecutor();
    } catch (...) {
        // Nothing to report to at destruction.
    }
}

const char* WriteTypeName(TWriteType Type)
{
    return Type == TWriteType::BatchOperate ? "batch_operate" : "one_by_one";
}

std::unique_ptr<TDBWriteExecutor> TUniDBWriter::CreateExecutor(TWriteType WriteType) const
{
    // Every value other than BatchOperate yields the row-by-row strategy.
    if (WriteType == TWriteType::BatchOperate)
        return std::make_unique<TBatchOperateExecutor>();
    return std::make_unique<TOneByOneExecutor>();
}

TDBWriteExecutor& TUniDBWriter::RequireExecutor()
{
    // Row calls made before BeforeWork, after AfterWork or after an aborted start raise here
    // instead of reaching a null executor.
    if (!FExecutor)
        throw EQuillError("TUniDBWriter: the writer is not started (BeforeWork)");
    return *FExecutor;
}

void TUniDBWriter::DropExecutor()
{
    if (!FExecutor)
        return;
    // The executor is freed first, then the rollback runs, and only on a live connection with an
    // open transaction; without an executor nothing happens, so a second call is harmless.
    FExecutor.reset();
    if (FConnection != nullptr && FConnection->Connected() && FConnection->InTransaction())
        FConnection->Rollback();
}

void TUniDBWriter::PrepareTable()
{
    if (GetLoadType() != TLoadType::Replace)
        return;
    // A failed TRUNCATE is only logged; only a failed DELETE is raised, with its statement ahead
    // of the database message.
    try {
        FConnection->ExecSQL(FSqlCreator.GetTruncateSQL());
        return;
    } catch (const std::exception& E) {
        // No right to truncate, or a kind without TRUNCATE: DELETE does the same, slower.
        TLog::Logger().Debug(std::string("TUniDBWriter.PrepareTable, truncate failed: ") + E.what());
    }
    const std::string Delete = FSqlCreator.GetDeleteSQL();
    try {
        FConnection->ExecSQL(Delete);
    } catch (const std::exception& E) {
        throw EQuillError(Delete + "\n" + E.what());
    }
}

void TUniDBWriter::BeforeWork()
{
    FRowCount = 0;
    FAborted = false;
    // A run that failed without reaching AfterWork may have left an executor and a key lookup
    // behind; both are cleared before any check.
    DropExecutor();
    ReleaseKeyLookup(); // what a run that ended without AfterWork left
    if (GetFieldNames().empty())
        throw EQuillError("FieldNames is not init.");
    if (FConnection == nullptr)
        throw EQuillError("TUniDBWriter: no database connection");
    CheckBeforeWork();
    // A CheckBeforeWork that sets FAborted without raising ends the start here with no executor,
    // so later row calls raise in RequireExecutor.
    if (FAborted)
        return;

    FSqlCreator.PrepareColumns();
    FWriteType = ChooseWriteType();
    FExecutor = CreateExecutor(FWriteType);
    FExecutor->SetSqlCreator(FSqlCreator);
    FExecutor->SetFieldNames(GetFieldNames());
    FExecutor->SetSourceColumnMap(FSourceColumnMap);
    FExecutor->SetRefusalsToAllow(FRefusalsToAllow);
    FExecutor->SetQuery(*FConnection);
    try {
        // Without a load type no key lookup is made.
        const std::optional<TLoadType> LoadType = GetLoadType();
        if (LoadType && IsKeyedLoadType(*LoadType))
            PrepareKeyLookup();
        FExecutor->Prepare();
        PrepareTable();
        AfterPrepareTable();
    } catch (...) {
        // Each cleanup step is guarded on its own so that the original error is the one rethrown.
        try {
            DropExecutor();
        } catch (...) {
            // The first error is the one to report.
        }
        try {
            ReleaseKeyLookup();
        } catch (...) {
        }
        throw;
    }
}

void TUniDBWriter::AfterWork()
{
    if (FExecutor) {
        try {
            // On a failed Finish the executor is dropped with a rollback and AfterFinish is
            // skipped; on success the executor is freed without any rollback.
            FExecutor->Finish();
        } catch (...) {
            try {
                DropExecutor();
            } catch (...) {
            }
            try {
                ReleaseKeyLookup();
            } catch (...) {
            }
            throw;
        }
        FExecutor.reset();
    }
    // Also reached when the start aborted and made no executor, so the key lookup is released and
    // AfterFinish still runs.
    ReleaseKeyLookup();
    AfterFinish();
}

void TUniDBWriter::BeginRecord()
{
    RequireExecutor().BeginRow();
}

void TUniDBWriter::SetValue(int32_t Index, const std::string& Value)
{
    // FRowCount is the number the next Write will take, so every value of a row carries that row's
    // number.
    RequireExecutor().SetValue(FRowCount, Index, Value);
}

void TUniDBWriter::Write()
{
    TDBWriteExecutor& Executor = RequireExecutor();
    // The row is used up whether or not it was stored: the next row must not take its number
    // (a batch would otherwise be counted from a stale position).
    const int32_t Row = FRowCount++;
    // Example: rows 0, 1 and 2 are written; if row 1 raises, FRowCount is already 2, and the next
    // row takes 2.
    Executor.WriteRow(Row);
}

TWriteType TUniDBWriter::ArrayOrRowWriteType()
{
    if (FSqlCreator.HasBinaryLob())
        return TWriteType::OneByOne;
    const std::optional<TLoadType> LoadType = GetLoadType();
    // An absent load type compares unequal to both and gets row by row, as do the keyed load
    // types.
    return LoadType == TLoadType::Append || LoadType == TLoadType::Replace ? TWriteType::BatchOperate
                                                                           : TWriteType::OneByOne;
}

TRefusedRows TUniDBWriter::Refused()
{
    // Once AfterWork has freed the executor, the refusals of that run are no longer available
    // here.
    return FExecutor ? FExecutor->Refused() : TRefusedRows();
}

void TUniDBWriter::SetRefusalsToAllow(int32_t Count)
{
    // Kept for the next executor and passed on to the current one; until it is set the value is
    // -1.
    FRefusalsToAllow = Count;
    if (FExecutor)
        FExecutor->SetRefusalsToAllow(Count);
}

void TUniDBWriter::SetSourceColumnMap(const std::vector<int32_t>& Map)
{
    FSourceColumnMap = Map;
    if (FExecutor)
        FExecutor->SetSourceColumnMap(Map);
}

void TUniDBWriter::Flush()
{
    if (FExecutor)
        FExecutor->FlushPending();
}

void TUniDBWriter::GetDesc(std::string& Text)
{
    Text = FTableStruct != nullptr ? "To Table: " + FSqlCreator.GetQuotedTableName() : std::string();
}

} // namespace quill
