#include "db/UBatchOperateExecutor.h"

#include <algorithm>

#include "db/UDBConnection.h"
#include "engine/UBadFileCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TBatchOperateExecutor::TBatchOperateExecutor() = default;

TBatchOperateExecutor::~TBatchOperateExecutor() = default;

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
    ReadFieldTypes();
    PrepareLiteralTemplate();
    FSQL = FSqlCreator->GetWriteSQL();
    try {
        FStatement = FConnection->Prepare(FSQL);
        FParamNames = FSqlCreator->ParamNames();
        for (std::size_t i = 0; i < FParamNames.size(); ++i)
            FStatement->SetParamType(FParamNames[i], ParamTypeOf(FFieldTypes[i]));
    } catch (const std::exception& E) {
        FStatement.reset();
        throw EQuillError(FSQL + "\n" + E.what());
    }
    FBatchSize = std::max<int32_t>(1, FSqlCreator->Helper().GetArrayBatchSize(CalcBatchSize(FFieldTypes)));
    FMaxBatchBytes = FSqlCreator->Helper().GetArrayBatchBytes();
    FPendingBytes = 0;
    const std::size_t Columns = ColumnCount();
    FRows.assign(static_cast<std::size_t>(FBatchSize), std::vector<std::string>(Columns));
    FSourceRows.assign(static_cast<std::size_t>(FBatchSize), std::vector<std::string>(Columns));
    FSourceKept.assign(static_cast<std::size_t>(FBatchSize), std::vector<char>(Columns, 0));
    FPending = 0;
    FRowIndex = -1;
    FFailedCount = 0;
    FBadRecords.clear();
    FErrors.clear();
}

void TBatchOperateExecutor::BeginRow()
{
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
        char& Kept = FSourceKept[static_cast<std::size_t>(FPending)][I];
        Kept = 0;
        if (IsVerbatimColumn(I)) {
            // The value as it stands, an empty one as NULL (what ConvertValue does for such a
            // column), without the per-value type dispatch; the row's copy is its source text.
            Row[I] = Text;
            FPendingBytes += static_cast<int64_t>(Text.size());
            if (Text.empty()) {
                FSourceRows[static_cast<std::size_t>(FPending)][I].clear();
                Kept = 1;
            }
            return;
        }
        bool Null = false;
        if (!FPlainColumns[I]) {
            FSourceRows[static_cast<std::size_t>(FPending)][I] = Text;
            Kept = 1;
        }
        ConvertValue(FieldIndex, Text, Row[I], Null);
        FPendingBytes += static_cast<int64_t>(Row[I].size());
        if (Null && !Kept) {
            FSourceRows[static_cast<std::size_t>(FPending)][I] = Text;
            Kept = 1;
        }
    } catch (const std::exception& E) {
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
    if (FPending >= FBatchSize || (FMaxBatchBytes > 0 && FPendingBytes >= FMaxBatchBytes))
        ExecuteBatch(FPending);
}

void TBatchOperateExecutor::FlushPending()
{
    if (FPending > 0)
        ExecuteBatch(FPending);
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
    return FStatement->ExecuteArray(FParamNames, Rows);
}

TDBArrayResult TBatchOperateExecutor::ExecuteWithinAllowance(std::size_t Count)
{
    // A transaction already open is not this batch's to undo: the rows go in as they are.
    if (FRefusalsToAllow < 0 || FConnection->InTransaction())
        return ExecuteRows(FRows);
    FConnection->StartTransaction();
    try {
        TDBArrayResult Result = ExecuteRows(FRows);
        const std::size_t Allowed = static_cast<std::size_t>(FRefusalsToAllow);
        if (Result.Errors.size() > Allowed) {
            const std::size_t Passing = Result.Errors[Allowed].Row;
            FConnection->Rollback();
            FConnection->StartTransaction();
            // The rows before the passing refusal that were stored go in again, in their order;
            // the database is as it was before the batch, so they are stored as before.
            std::vector<std::vector<std::string>> Kept;
            std::vector<std::size_t> KeptAt;
            std::size_t NextError = 0;
            for (std::size_t r = 0; r < Passing; ++r) {
                if (NextError < Allowed && Result.Errors[NextError].Row == r) {
                    ++NextError;
                    continue;
                }
                Kept.push_back(FRows[r]);
                KeptAt.push_back(r);
            }
            TDBArrayResult Again;
            if (!Kept.empty())
                Again = ExecuteRows(Kept);
            Result.Errors.resize(Allowed + 1);
            for (auto& E : Again.Errors) {
                E.Row = KeptAt[E.Row];
                Result.Errors.push_back(E);
            }
            std::sort(Result.Errors.begin(), Result.Errors.end(),
                      [](const TDBRowError& A, const TDBRowError& B) { return A.Row < B.Row; });
            Result.RowsAffected = Again.RowsAffected;
            FUnwritten = static_cast<int32_t>(Count - Passing - 1);
        }
        FConnection->Commit();
        return Result;
    } catch (...) {
        try {
            if (FConnection->InTransaction())
                FConnection->Rollback();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

void TBatchOperateExecutor::ExecuteBatch(int32_t Count)
{
    FFailedCount = 0;
    FUnwritten = 0;
    FErrors.clear();
    FBadRecords.clear();
    FPending = 0;
    FPendingBytes = 0;
    if (!FStatement)
        throw EQuillError("TBatchOperateExecutor: the executor is not prepared");

    // The last batch of a run is shorter: hand over only its rows, then give the slots back.
    const std::size_t Full = FRows.size();
    const std::size_t N = static_cast<std::size_t>(Count);
    if (N < Full)
        FRows.resize(N);
    TDBArrayResult Result;
    std::string WholeBatchError;
    try {
        Result = ExecuteWithinAllowance(N);
    } catch (const std::exception& E) {
        WholeBatchError = E.what();
    }
    if (N < Full)
        FRows.resize(Full, std::vector<std::string>(ColumnCount()));

    std::vector<std::pair<std::size_t, std::string>> Failed;
    if (!WholeBatchError.empty()) {
        // Nothing of the batch is known to be stored (the connection rolls its own transaction
        // back): every row is reported.
        for (std::size_t r = 0; r < N; ++r)
            Failed.emplace_back(r, WholeBatchError);
    } else {
        for (const auto& E : Result.Errors)
            Failed.emplace_back(E.Row, E.Message);
    }
    if (Failed.empty())
        return;
    TLog::Logger().Debug("TBatchOperateExecutor.ExecureBatch \r\n" +
                         (WholeBatchError.empty() ? Failed.front().second : WholeBatchError));
    ReportFailedRows(Count, Failed);
    if (!WholeBatchError.empty()) {
        const int64_t First = static_cast<int64_t>(FRowIndex) - Count + 2;
        throw EQuillError("Write error at rows " + IntToStr(First) + " to " + IntToStr(FRowIndex + 1) + ": " +
                          WholeBatchError);
    }
    std::string Index;
    const int64_t First = static_cast<int64_t>(FRowIndex) - Count + 2;
    for (const auto& [Row, Message] : Failed)
        Index += " " + IntToStr(First + static_cast<int64_t>(Row));
    throw EQuillError("Write error at index: " + Index);
}

void TBatchOperateExecutor::ReportFailedRows(int32_t Count,
                                             const std::vector<std::pair<std::size_t, std::string>>& Failed)
{
    const int64_t First = static_cast<int64_t>(FRowIndex) - Count + 2;
    for (const auto& [Row, Message] : Failed) {
        if (Row >= FSourceRows.size())
            continue;
        ++FFailedCount;
        std::vector<std::string> Source(FRows[Row].size());
        for (std::size_t i = 0; i < Source.size(); ++i)
            Source[i] = FSourceKept[Row][i] ? FSourceRows[Row][i] : FRows[Row][i];
        AddError(First + static_cast<int64_t>(Row), Message, LiteralRowSQL(Source));
        if (!FBadRecords.empty())
            FBadRecords += "\r\n";
        if (FSourceColumnMap.empty()) {
            FBadRecords += TBadFileCreator::FormatLine(Source);
        } else {
            // The bad-record file has the source's columns.
            std::vector<std::string> InSourceOrder;
            for (const int32_t Column : FSourceColumnMap)
                InSourceOrder.push_back(Column >= 0 && static_cast<std::size_t>(Column) < Source.size()
                                            ? Source[static_cast<std::size_t>(Column)]
                                            : std::string());
            FBadRecords += TBadFileCreator::FormatLine(InSourceOrder);
        }
    }
}

} // namespace quill
