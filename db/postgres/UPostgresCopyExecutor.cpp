#include "db/postgres/UPostgresCopyExecutor.h"

#include <libpq-fe.h>

#include <algorithm>
#include <system_error>

#include "db/UBatchOperateExecutor.h"
#include "db/postgres/UPostgresConnection.h"
#include "engine/UBadFileCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

namespace {

constexpr const char* RowNoColumn = "quill_row_no";
// After a refused line the rest of a batch is sent in windows that start this small and double
// with every window that goes in, so that many refused rows do not send the batch again and again.
constexpr std::size_t FirstRetryWindow = 16;

uint64_t& StageCounter()
{
    static uint64_t Counter = 0;
    return Counter;
}

void AppendHex(std::string& Out, const std::string& Bytes)
{
    static const char Digits[] = "0123456789abcdef";
    // "\x" in the text format of COPY is "\\x".
    Out += "\\\\x";
    for (const char C : Bytes) {
        const auto B = static_cast<unsigned char>(C);
        Out += Digits[B >> 4];
        Out += Digits[B & 15];
    }
}

// Binary data (bytea) travels as hex; large texts (ftMemo) are texts like any other.
bool IsBinaryColumn(TFieldType Type)
{
    return Type == ftBlob || Type == ftOraBlob || Type == ftGraphic;
}

// Runs Work behind a savepoint: true when it went through; otherwise the savepoint is rolled
// back, the error kept, and false returned. A broken connection is raised.
template <typename TWork>
bool InSavepoint(TPostgresConnection& Pg, TWork Work, EPostgresError* Error)
{
    Pg.ExecSQL("SAVEPOINT quill_batch");
    try {
        Work();
        Pg.ExecSQL("RELEASE SAVEPOINT quill_batch");
        return true;
    } catch (const EPostgresError& E) {
        if (PQstatus(Pg.Handle()) != CONNECTION_OK)
            throw;
        Pg.ExecSQL("ROLLBACK TO SAVEPOINT quill_batch");
        Pg.ExecSQL("RELEASE SAVEPOINT quill_batch");
        if (Error != nullptr)
            *Error = E;
        return false;
    }
}

} // namespace

TPostgresCopyExecutor::TPostgresCopyExecutor(TLoadType LoadType) : FLoadType(LoadType)
{
    FMode = LoadType == TLoadType::Update   ? TMode::Update
            : LoadType == TLoadType::Upsert ? TMode::Upsert
                                            : TMode::Insert;
}

TPostgresCopyExecutor::~TPostgresCopyExecutor()
{
    JoinSender();
    try {
        // A run that ends early leaves its batch transaction open: it is rolled back before the
        // staging table can go.
        if (FStageCreated && FConnection != nullptr && FConnection->Connected() && FConnection->InTransaction())
            FConnection->Rollback();
        DropStage();
    } catch (...) {
        // A temporary table ends with the session anyway.
    }
}

TPostgresConnection& TPostgresCopyExecutor::Pg() const
{
    auto* Conn = dynamic_cast<TPostgresConnection*>(FConnection);
    if (Conn == nullptr)
        throw EQuillError("TPostgresCopyExecutor: the connection is not a Postgres connection");
    return *Conn;
}

void TPostgresCopyExecutor::Prepare()
{
    if (FConnection == nullptr || FSqlCreator == nullptr || FFieldNames == nullptr)
        throw EQuillError("TPostgresCopyExecutor.Prepare: the writer did not hand over its query");
    TPostgresConnection& Conn = Pg();
    ReadFieldTypes();
    // Also refuses what the load type cannot run with (an update key missing from the columns),
    // with the messages of every kind.
    PrepareLiteralTemplate();
    const TDBHelper& Helper = FSqlCreator->Helper();
    const std::string Table = FSqlCreator->GetQuotedTableName();
    const std::string Columns = Helper.QuoteNameList(*FFieldNames);

    if (!IsSetBased()) {
        FCopySql = "COPY " + Table + " (" + Columns + ") FROM STDIN";
    } else {
        FSqlCreator->GetWriteSQL();
        const std::string KeyName = Trim(FSqlCreator->TableStruct()->UpdateKey());
        std::size_t Key = 0;
        while (Key < FFieldNames->size() && !SameText((*FFieldNames)[Key], KeyName))
            ++Key;
        if (Key == FFieldNames->size())
            throw EQuillError("The update key column \"" + KeyName + "\" is not one of the destination columns of " +
                              Table + ".");
        const std::string K = Helper.QuoteName((*FFieldNames)[Key]);
        FStage = Helper.QuoteName("quill_stage_" + std::to_string(++StageCounter()));
        std::string SetList, SourceList;
        for (std::size_t i = 0; i < FFieldNames->size(); ++i) {
            const std::string C = Helper.QuoteName((*FFieldNames)[i]);
            if (!SourceList.empty())
                SourceList += ", ";
            SourceList += "s." + C;
            if (i == Key)
                continue;
            if (!SetList.empty())
                SetList += ", ";
            SetList += C + " = s." + C;
        }
        // The staging table has the table's column types, so a value the column cannot take is
        // refused by COPY with its line, but none of its constraints: those are the table's to
        // check, in the statements below.
        const std::string Create = "CREATE TEMPORARY TABLE " + FStage + " ON COMMIT DELETE ROWS AS SELECT " + Columns +
                                   ", 0::bigint AS " + RowNoColumn + " FROM " + Table + " WITH NO DATA";
        try {
            Conn.ExecSQL(Create);
        } catch (const std::exception& E) {
            throw EQuillError(Create + "\n" + E.what());
        }
        FStageCreated = true;
        TLog::Logger().Info("TPostgresCopyExecutor: " + std::string(LoadTypeName(FLoadType)) + " of " + Table +
                            " by key " + K + " through the staging table " + FStage +
                            ", one set-based statement per batch");
        FCopySql = "COPY " + FStage + " (" + Columns + ", " + RowNoColumn + ") FROM STDIN";
        // The last row of a key wins, as it would row by row; a NULL key matches no row.
        const std::string Latest = "(SELECT DISTINCT ON (" + K + ") * FROM " + FStage + " WHERE " + K +
                                   " IS NOT NULL ORDER BY " + K + ", " + RowNoColumn + " DESC) s";
        FSetSql = SetList.empty()
                      ? std::string()
                      : "UPDATE " + Table + " AS t SET " + SetList + " FROM " + Latest + " WHERE t." + K + " = s." + K;
        FRowSql = SetList.empty() ? std::string()
                                  : "UPDATE " + Table + " AS t SET " + SetList + " FROM " + FStage + " s WHERE s." +
                                        RowNoColumn + " = $1 AND t." + K + " = s." + K;
        if (FMode == TMode::Upsert) {
            if (!FSetSql.empty())
                FSetSql += ";\n";
            FSetSql += "INSERT INTO " + Table + " (" + Columns + ") SELECT " + SourceList + " FROM " + Latest +
                       " WHERE NOT EXISTS (SELECT 1 FROM " + Table + " t WHERE t." + K + " = s." + K + ");\n" +
                       "INSERT INTO " + Table + " (" + Columns + ") SELECT " + SourceList + " FROM " + FStage +
                       " s WHERE s." + K + " IS NULL ORDER BY s." + RowNoColumn;
            FRowInsert = "INSERT INTO " + Table + " (" + Columns + ") SELECT " + SourceList + " FROM " + FStage +
                         " s WHERE s." + RowNoColumn + " = $1 AND NOT EXISTS (SELECT 1 FROM " + Table + " t WHERE t." +
                         K + " = s." + K + ")";
        }
    }

    FBatchSize = std::max<int32_t>(1, Helper.GetArrayBatchSize(TBatchOperateExecutor::CalcBatchSize(FFieldTypes)));
    FMaxBatchBytes = Helper.GetArrayBatchBytes();
    FPendingBytes = 0;
    JoinSender();
    FSent = false;
    FDue = false;
    InitBatch(FFilling);
    InitBatch(FSending);
    FPending = 0;
    FRowIndex = -1;
    FFailedCount = 0;
    FBadRecords.clear();
    FErrors.clear();
    FReportedIndexes.clear();
    FReportedRanges.clear();
}

void TPostgresCopyExecutor::InitBatch(TBatch& Batch) const
{
    const std::size_t N = ColumnCount();
    const std::size_t Rows = static_cast<std::size_t>(FBatchSize);
    Batch.Rows.assign(Rows, std::vector<std::string>(N));
    Batch.Nulls.assign(Rows, std::vector<char>(N, 1));
    Batch.SourceRows.assign(Rows, std::vector<std::string>(N));
    Batch.SourceKept.assign(Rows, std::vector<char>(N, 0));
    Batch.Data.clear();
    Batch.Offsets.assign(1, 0);
    Batch.Count = 0;
    Batch.Failed.clear();
    Batch.WholeBatchError.clear();
    Batch.Note.clear();
}

void TPostgresCopyExecutor::Finish()
{
    JoinSender();
    DropStage();
}

void TPostgresCopyExecutor::JoinSender()
{
    if (FSender.joinable())
        FSender.join();
}

void TPostgresCopyExecutor::DropStage()
{
    if (!FStageCreated || FConnection == nullptr || !FConnection->Connected())
        return;
    FConnection->ExecSQL("DROP TABLE IF EXISTS " + FStage);
    FStageCreated = false;
    TLog::Logger().Info("TPostgresCopyExecutor: dropped the staging table " + FStage);
}

void TPostgresCopyExecutor::BeginRow()
{
    if (FDue)
        StartSending();
    if (FPending >= static_cast<int32_t>(FFilling.Rows.size()))
        return;
    const std::size_t R = static_cast<std::size_t>(FPending);
    // A column the row does not set is NULL, whatever an earlier batch left in the slot.
    for (auto& V : FFilling.Rows[R])
        V.clear();
    std::fill(FFilling.Nulls[R].begin(), FFilling.Nulls[R].end(), 1);
    std::fill(FFilling.SourceKept[R].begin(), FFilling.SourceKept[R].end(), 0);
}

void TPostgresCopyExecutor::SetValue(int32_t /*RowIndex*/, int32_t FieldIndex, const std::string& Text)
{
    try {
        if (FPending >= static_cast<int32_t>(FFilling.Rows.size()))
            throw EQuillError("the executor is not prepared");
        const std::size_t R = static_cast<std::size_t>(FPending);
        auto& Row = FFilling.Rows[R];
        if (FieldIndex < 0 || static_cast<std::size_t>(FieldIndex) >= Row.size())
            throw EQuillError("Column index " + IntToStr(FieldIndex) + " is out of range");
        const std::size_t I = static_cast<std::size_t>(FieldIndex);
        char& Kept = FFilling.SourceKept[R][I];
        Kept = 0;
        if (IsVerbatimColumn(I)) {
            // The value as it stands, an empty one as NULL (what ConvertValue does for such a
            // column), without the per-value type dispatch; the row's copy is its source text.
            Row[I] = Text;
            FFilling.Nulls[R][I] = Text.empty() ? 1 : 0;
            FPendingBytes += static_cast<int64_t>(Text.size());
            if (Text.empty()) {
                FFilling.SourceRows[R][I].clear();
                Kept = 1;
            }
            return;
        }
        if (!FPlainColumns[I]) {
            FFilling.SourceRows[R][I] = Text;
            Kept = 1;
        }
        bool Null = false;
        ConvertValue(FieldIndex, Text, Row[I], Null);
        FFilling.Nulls[R][I] = Null ? 1 : 0;
        FPendingBytes += static_cast<int64_t>(Row[I].size());
        if (Null && !Kept) {
            FFilling.SourceRows[R][I] = Text;
            Kept = 1;
        }
    } catch (const std::exception& E) {
        std::string Name;
        if (FFieldNames != nullptr && FieldIndex >= 0 && static_cast<std::size_t>(FieldIndex) < FFieldNames->size())
            Name = (*FFieldNames)[static_cast<std::size_t>(FieldIndex)];
        throw EQuillError("TPostgresCopyExecutor.SetValue " + Name + "\n" + E.what());
    }
}

void TPostgresCopyExecutor::WriteRow(int32_t RowIndex)
{
    if (FPending >= static_cast<int32_t>(FFilling.Rows.size()))
        throw EQuillError("TPostgresCopyExecutor: the executor is not prepared");
    FRowIndex = RowIndex;
    const std::size_t R = static_cast<std::size_t>(FPending);
    if (R == 0) {
        FFilling.Data.clear();
        FFilling.Offsets.assign(1, 0);
        FFilling.FirstRow = static_cast<int64_t>(RowIndex) + 1;
    }
    std::string& Line = FFilling.Data;
    const auto& Values = FFilling.Rows[R];
    const auto& Nulls = FFilling.Nulls[R];
    for (std::size_t i = 0; i < Values.size(); ++i) {
        if (i > 0)
            Line += '\t';
        if (Nulls[i])
            Line += "\\N";
        else if (IsBinaryColumn(FFieldTypes[i]))
            AppendHex(Line, Values[i]);
        else
            AppendCopyText(Line, Values[i]);
    }
    if (IsSetBased()) {
        Line += '\t';
        Line += std::to_string(R);
    }
    Line += '\n';
    FFilling.Offsets.push_back(Line.size());
    ++FPending;
    if (FPending >= FBatchSize || (FMaxBatchBytes > 0 && FPendingBytes >= FMaxBatchBytes))
        SendBeside();
}

void TPostgresCopyExecutor::FlushPending()
{
    // The batch in flight and the last rows are reported together: the caller flushes once.
    ClearReport();
    CollectSent();
    if (FPending > 0) {
        SpendReportedRefusals();
        ExecuteBatch();
    }
    RaiseReported();
}

void TPostgresCopyExecutor::ExecuteBatch()
{
    FFilling.Count = static_cast<std::size_t>(FPending);
    FFilling.Allowance = FRefusalsToAllow;
    FPending = 0;
    FPendingBytes = 0;
    StoreBatch(FFilling);
    FUnwritten += FFilling.Unwritten;
    ReportFailedRows(FFilling);
    FFilling.Count = 0;
}

void TPostgresCopyExecutor::ClearReport()
{
    FFailedCount = 0;
    FUnwritten = 0;
    FErrors.clear();
    FBadRecords.clear();
}

void TPostgresCopyExecutor::SendBeside()
{
    FDue = true;
    ClearReport();
    CollectSent();
    RaiseReported();
    StartSending();
}

void TPostgresCopyExecutor::StartSending()
{
    std::swap(FFilling, FSending);
    FSending.Count = static_cast<std::size_t>(FPending);
    FSending.Allowance = FRefusalsToAllow;
    FPending = 0;
    FPendingBytes = 0;
    FDue = false;
    FSent = true;
    try {
        FSender = std::thread([this] { StoreBatch(FSending); });
    } catch (const std::system_error&) {
        // No thread to be had: the batch is stored here.
        StoreBatch(FSending);
    }
}

void TPostgresCopyExecutor::CollectSent()
{
    if (!FSent)
        return;
    JoinSender();
    FSent = false;
    const int32_t FailedBefore = FFailedCount;
    FUnwritten += FSending.Unwritten;
    ReportFailedRows(FSending);
    const int32_t Failed = FFailedCount - FailedBefore;
    FSending.Count = 0;
    if (RefusalsPassedAllowance(FSending.Allowance, Failed, FSending.Unwritten)) {
        // The run ends at this refusal: the rows filled meanwhile were read after it.
        FUnwritten += FPending;
        FPending = 0;
        FPendingBytes = 0;
        FDue = false;
    }
}

void TPostgresCopyExecutor::CopyRows(const TBatch& Batch, std::size_t Lo, std::size_t Hi) const
{
    Pg().CopyIn(FCopySql, Batch.Data.data() + Batch.Offsets[Lo], Batch.Offsets[Hi] - Batch.Offsets[Lo]);
}

void TPostgresCopyExecutor::CopyRange(TBatch& Batch, std::size_t Lo, std::size_t Hi) const
{
    TPostgresConnection& Conn = Pg();
    std::size_t Window = Hi - Lo;
    while (Lo < Hi) {
        const std::size_t End = std::min(Hi, Lo + Window);
        EPostgresError Error("", "");
        if (InSavepoint(
                Conn, [&] { CopyRows(Batch, Lo, End); }, &Error)) {
            Lo = End;
            Window = std::min(Hi - Lo, Window * 2);
            continue;
        }
        const int64_t Line = Error.CopyLine();
        if (Line >= 1 && static_cast<std::size_t>(Line) <= End - Lo) {
            const std::size_t Bad = Lo + static_cast<std::size_t>(Line) - 1;
            if (Bad > Lo)
                CopyRange(Batch, Lo, Bad);
            Batch.Failed.emplace_back(Bad, Error.what());
            Lo = Bad + 1;
        } else if (End - Lo == 1) {
            Batch.Failed.emplace_back(Lo, Error.what());
            Lo = End;
        } else {
            // Refused without naming a line (a constraint checked at the end of the COPY):
            // halves until the refused rows are found.
            const std::size_t Mid = Lo + (End - Lo) / 2;
            CopyRange(Batch, Lo, Mid);
            CopyRange(Batch, Mid, End);
            Lo = End;
        }
        Window = std::max<std::size_t>(1, std::min(Hi - Lo, FirstRetryWindow));
    }
}

void TPostgresCopyExecutor::ApplyStage(TBatch& Batch, std::size_t N) const
{
    TPostgresConnection& Conn = Pg();
    EPostgresError Error("", "");
    if (InSavepoint(
            Conn, [&] { Conn.ExecSQL(FSetSql); }, &Error))
        return;
    Batch.Note = "TPostgresCopyExecutor: the batch was refused as a whole (" + std::string(Error.what()) +
                 "); it is applied row by row";
    std::vector<char> Skip(N, 0);
    for (const auto& F : Batch.Failed)
        Skip[F.first] = 1;
    for (std::size_t r = 0; r < N; ++r) {
        if (Skip[r])
            continue;
        const std::string No = std::to_string(r);
        EPostgresError RowError("", "");
        const bool Ok = InSavepoint(
            Conn,
            [&] {
                if (!FRowSql.empty())
                    Conn.ExecParams(FRowSql, {No.c_str()});
                if (!FRowInsert.empty())
                    Conn.ExecParams(FRowInsert, {No.c_str()});
            },
            &RowError);
        if (!Ok)
            Batch.Failed.emplace_back(r, RowError.what());
    }
    std::sort(Batch.Failed.begin(), Batch.Failed.end());
}

void TPostgresCopyExecutor::StoreRows(TBatch& Batch, std::size_t N) const
{
    TPostgresConnection& Conn = Pg();
    EPostgresError Error("", "");
    // The first attempt sends the rows as they are; only a refusal costs savepoints.
    if (!InSavepoint(
            Conn, [&] { CopyRows(Batch, 0, N); }, &Error)) {
        const int64_t Line = Error.CopyLine();
        if (Line >= 1 && static_cast<std::size_t>(Line) <= N) {
            const std::size_t Bad = static_cast<std::size_t>(Line) - 1;
            if (Bad > 0)
                CopyRange(Batch, 0, Bad);
            Batch.Failed.emplace_back(Bad, Error.what());
            if (Bad + 1 < N)
                CopyRange(Batch, Bad + 1, N);
        } else {
            CopyRange(Batch, 0, N);
        }
    }
    if (IsSetBased())
        ApplyStage(Batch, N);
    std::sort(Batch.Failed.begin(), Batch.Failed.end());
}

void TPostgresCopyExecutor::StoreBatch(TBatch& Batch) const
{
    // Nothing here raises: what happened is kept in Batch, for ReportFailedRows.
    Batch.Failed.clear();
    Batch.WholeBatchError.clear();
    Batch.Note.clear();
    Batch.Unwritten = 0;
    const std::size_t N = Batch.Count;
    TPostgresConnection* Conn = nullptr;
    try {
        Conn = &Pg();
        if (!IsSetBased()) {
            // Most batches are stored by one COPY, which commits by itself: two round trips
            // instead of six, which counts through a tunnel. A refused COPY leaves nothing
            // behind, and the batch goes again below, in a transaction with the retries.
            try {
                CopyRows(Batch, 0, N);
                return;
            } catch (const EPostgresError&) {
                if (PQstatus(Conn->Handle()) != CONNECTION_OK)
                    throw;
            }
        }
        Conn->StartTransaction();
        StoreRows(Batch, N);
        if (Batch.Allowance >= 0 && Batch.Failed.size() > static_cast<std::size_t>(Batch.Allowance)) {
            // The refusal that passes the allowance ends the run: the batch is undone and only
            // the rows before that refusal are stored again (the table is as it was before the
            // batch, so they meet the same fate as before).
            const auto Passing = Batch.Failed[static_cast<std::size_t>(Batch.Allowance)];
            Conn->Rollback();
            Conn->StartTransaction();
            Batch.Failed.clear();
            if (Passing.first > 0)
                StoreRows(Batch, Passing.first);
            Batch.Failed.push_back(Passing);
            Batch.Unwritten = static_cast<int32_t>(N - Passing.first - 1);
        }
        Conn->Commit();
    } catch (const std::exception& E) {
        Batch.WholeBatchError = E.what();
    } catch (...) {
        Batch.WholeBatchError = "unknown error";
    }
    if (Batch.WholeBatchError.empty())
        return;
    try {
        if (Conn != nullptr && Conn->Connected() && Conn->InTransaction())
            Conn->Rollback();
    } catch (...) {
        // The first error is the one worth reporting.
    }
    // Nothing of the batch is stored: every row is reported.
    Batch.Failed.clear();
    Batch.Unwritten = 0;
    for (std::size_t r = 0; r < N; ++r)
        Batch.Failed.emplace_back(r, Batch.WholeBatchError);
}

void TPostgresCopyExecutor::ReportFailedRows(const TBatch& Batch)
{
    if (!Batch.Note.empty())
        TLog::Logger().Info(Batch.Note);
    if (Batch.Failed.empty())
        return;
    TLog::Logger().Debug("TPostgresCopyExecutor.ExecuteBatch \r\n" +
                         (Batch.WholeBatchError.empty() ? Batch.Failed.front().second : Batch.WholeBatchError));
    if (!Batch.WholeBatchError.empty())
        FReportedRanges += (FReportedRanges.empty() ? "" : "; ") + IntToStr(Batch.FirstRow) + " to " +
                           IntToStr(Batch.FirstRow + static_cast<int64_t>(Batch.Count) - 1) + ": " +
                           Batch.WholeBatchError;
    for (const auto& [Row, Message] : Batch.Failed) {
        if (Row >= Batch.Count)
            continue;
        ++FFailedCount;
        const int64_t RowNo = Batch.FirstRow + static_cast<int64_t>(Row);
        if (Batch.WholeBatchError.empty())
            FReportedIndexes += " " + IntToStr(RowNo);
        std::vector<std::string> Source(Batch.Rows[Row].size());
        for (std::size_t i = 0; i < Source.size(); ++i)
            Source[i] = Batch.SourceKept[Row][i] ? Batch.SourceRows[Row][i] : Batch.Rows[Row][i];
        AddError(RowNo, Message, LiteralRowSQL(Source));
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

TRefusedRows TPostgresCopyExecutor::Refused() const
{
    TRefusedRows Rows;
    Rows.CurrentRecord = false;
    Rows.Count = FFailedCount;
    Rows.BadRecords = FBadRecords;
    Rows.ErrorText = GetErrorText();
    Rows.Unwritten = FUnwritten;
    return Rows;
}

void TPostgresCopyExecutor::RaiseReported()
{
    if (FReportedIndexes.empty() && FReportedRanges.empty())
        return;
    std::string Message;
    if (!FReportedRanges.empty())
        Message = "Write error at rows " + FReportedRanges;
    if (!FReportedIndexes.empty())
        Message += (Message.empty() ? "" : "\n") + std::string("Write error at index: ") + FReportedIndexes;
    FReportedIndexes.clear();
    FReportedRanges.clear();
    throw EQuillError(Message);
}

} // namespace quill
