#include "db/postgres/UPostgresCopyExecutor.h"

#include <libpq-fe.h>

#include <algorithm>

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

TPostgresCopyExecutor::TPostgresCopyExecutor(const std::string& LoadType) : FLoadType(LoadType)
{
    const std::string L = LowerCase(Trim(LoadType));
    FMode = L == "update" ? TMode::Update : L == "upsert" ? TMode::Upsert : TMode::Insert;
}

TPostgresCopyExecutor::~TPostgresCopyExecutor()
{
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
        const std::string Create = "CREATE TEMPORARY TABLE " + FStage + " ON COMMIT DELETE ROWS AS SELECT " +
                                   Columns + ", 0::bigint AS " + RowNoColumn + " FROM " + Table + " WITH NO DATA";
        try {
            Conn.ExecSQL(Create);
        } catch (const std::exception& E) {
            throw EQuillError(Create + "\n" + E.what());
        }
        FStageCreated = true;
        TLog::Logger().Info("TPostgresCopyExecutor: " + FLoadType + " of " + Table + " by key " + K +
                            " through the staging table " + FStage + ", one set-based statement per batch");
        FCopySql = "COPY " + FStage + " (" + Columns + ", " + RowNoColumn + ") FROM STDIN";
        // The last row of a key wins, as it would row by row; a NULL key matches no row.
        const std::string Latest = "(SELECT DISTINCT ON (" + K + ") * FROM " + FStage + " WHERE " + K +
                                   " IS NOT NULL ORDER BY " + K + ", " + RowNoColumn + " DESC) s";
        const std::string Update =
            SetList.empty() ? std::string()
                            : "UPDATE " + Table + " AS t SET " + SetList + " FROM " + Latest + " WHERE t." + K + " = s." + K;
        FSetSql = Update;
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
    const std::size_t N = ColumnCount();
    const std::size_t Rows = static_cast<std::size_t>(FBatchSize);
    FRows.assign(Rows, std::vector<std::string>(N));
    FNulls.assign(Rows, std::vector<char>(N, 1));
    FSourceRows.assign(Rows, std::vector<std::string>(N));
    FSourceKept.assign(Rows, std::vector<char>(N, 0));
    FData.clear();
    FOffsets.assign(1, 0);
    FPending = 0;
    FRowIndex = -1;
    FFailedCount = 0;
    FBadRecords.clear();
    FErrors.clear();
}

void TPostgresCopyExecutor::Finish()
{
    DropStage();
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
    if (FPending >= static_cast<int32_t>(FRows.size()))
        return;
    const std::size_t R = static_cast<std::size_t>(FPending);
    // A column the row does not set is NULL, whatever an earlier batch left in the slot.
    for (auto& V : FRows[R])
        V.clear();
    std::fill(FNulls[R].begin(), FNulls[R].end(), 1);
    std::fill(FSourceKept[R].begin(), FSourceKept[R].end(), 0);
}

void TPostgresCopyExecutor::SetValue(int32_t /*RowIndex*/, int32_t FieldIndex, const std::string& Text)
{
    try {
        if (FPending >= static_cast<int32_t>(FRows.size()))
            throw EQuillError("the executor is not prepared");
        const std::size_t R = static_cast<std::size_t>(FPending);
        auto& Row = FRows[R];
        if (FieldIndex < 0 || static_cast<std::size_t>(FieldIndex) >= Row.size())
            throw EQuillError("Column index " + IntToStr(FieldIndex) + " is out of range");
        const std::size_t I = static_cast<std::size_t>(FieldIndex);
        char& Kept = FSourceKept[R][I];
        Kept = 0;
        if (!FPlainColumns[I]) {
            FSourceRows[R][I] = Text;
            Kept = 1;
        }
        bool Null = false;
        ConvertValue(FieldIndex, Text, Row[I], Null);
        FNulls[R][I] = Null ? 1 : 0;
        FPendingBytes += static_cast<int64_t>(Row[I].size());
        if (Null && !Kept) {
            FSourceRows[R][I] = Text;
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
    if (FPending >= static_cast<int32_t>(FRows.size()))
        throw EQuillError("TPostgresCopyExecutor: the executor is not prepared");
    FRowIndex = RowIndex;
    const std::size_t R = static_cast<std::size_t>(FPending);
    if (R == 0) {
        FData.clear();
        FOffsets.assign(1, 0);
    }
    std::string& Line = FData;
    for (std::size_t i = 0; i < FRows[R].size(); ++i) {
        if (i > 0)
            Line += '\t';
        if (FNulls[R][i])
            Line += "\\N";
        else if (IsBinaryColumn(FFieldTypes[i]))
            AppendHex(Line, FRows[R][i]);
        else
            AppendCopyText(Line, FRows[R][i]);
    }
    if (IsSetBased()) {
        Line += '\t';
        Line += std::to_string(R);
    }
    Line += '\n';
    FOffsets.push_back(FData.size());
    ++FPending;
    if (FPending >= FBatchSize || (FMaxBatchBytes > 0 && FPendingBytes >= FMaxBatchBytes))
        ExecuteBatch(FPending);
}

void TPostgresCopyExecutor::FlushPending()
{
    if (FPending > 0)
        ExecuteBatch(FPending);
}

void TPostgresCopyExecutor::CopyRows(std::size_t Lo, std::size_t Hi)
{
    Pg().CopyIn(FCopySql, FData.data() + FOffsets[Lo], FOffsets[Hi] - FOffsets[Lo]);
}

void TPostgresCopyExecutor::CopyRange(std::size_t Lo, std::size_t Hi, TFailures& Failed)
{
    TPostgresConnection& Conn = Pg();
    std::size_t Window = Hi - Lo;
    while (Lo < Hi) {
        const std::size_t End = std::min(Hi, Lo + Window);
        EPostgresError Error("", "");
        if (InSavepoint(Conn, [&] { CopyRows(Lo, End); }, &Error)) {
            Lo = End;
            Window = std::min(Hi - Lo, Window * 2);
            continue;
        }
        const int64_t Line = Error.CopyLine();
        if (Line >= 1 && static_cast<std::size_t>(Line) <= End - Lo) {
            const std::size_t Bad = Lo + static_cast<std::size_t>(Line) - 1;
            if (Bad > Lo)
                CopyRange(Lo, Bad, Failed);
            Failed.emplace_back(Bad, Error.what());
            Lo = Bad + 1;
        } else if (End - Lo == 1) {
            Failed.emplace_back(Lo, Error.what());
            Lo = End;
        } else {
            // Refused without naming a line (a constraint checked at the end of the COPY):
            // halves until the refused rows are found.
            const std::size_t Mid = Lo + (End - Lo) / 2;
            CopyRange(Lo, Mid, Failed);
            CopyRange(Mid, End, Failed);
            Lo = End;
        }
        Window = std::max<std::size_t>(1, std::min(Hi - Lo, FirstRetryWindow));
    }
}

void TPostgresCopyExecutor::ApplyStage(std::size_t Count, TFailures& Failed)
{
    TPostgresConnection& Conn = Pg();
    EPostgresError Error("", "");
    if (InSavepoint(Conn, [&] { Conn.ExecSQL(FSetSql); }, &Error))
        return;
    TLog::Logger().Info("TPostgresCopyExecutor: the batch was refused as a whole (" + std::string(Error.what()) +
                        "); it is applied row by row");
    std::vector<char> Refused(Count, 0);
    for (const auto& F : Failed)
        Refused[F.first] = 1;
    for (std::size_t r = 0; r < Count; ++r) {
        if (Refused[r])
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
            Failed.emplace_back(r, RowError.what());
    }
    std::sort(Failed.begin(), Failed.end());
}

void TPostgresCopyExecutor::ExecuteBatch(int32_t Count)
{
    FFailedCount = 0;
    FErrors.clear();
    FBadRecords.clear();
    FPending = 0;
    FPendingBytes = 0;
    TPostgresConnection& Conn = Pg();
    const std::size_t N = static_cast<std::size_t>(Count);

    TFailures Failed;
    std::string WholeBatchError;
    try {
        Conn.StartTransaction();
        EPostgresError Error("", "");
        // The first attempt sends the batch as it is; only a refusal costs savepoints.
        if (!InSavepoint(Conn, [&] { CopyRows(0, N); }, &Error)) {
            const int64_t Line = Error.CopyLine();
            if (Line >= 1 && static_cast<std::size_t>(Line) <= N) {
                const std::size_t Bad = static_cast<std::size_t>(Line) - 1;
                if (Bad > 0)
                    CopyRange(0, Bad, Failed);
                Failed.emplace_back(Bad, Error.what());
                if (Bad + 1 < N)
                    CopyRange(Bad + 1, N, Failed);
            } else {
                CopyRange(0, N, Failed);
            }
        }
        if (IsSetBased())
            ApplyStage(N, Failed);
        Conn.Commit();
    } catch (const std::exception& E) {
        WholeBatchError = E.what();
        try {
            if (Conn.Connected() && Conn.InTransaction())
                Conn.Rollback();
        } catch (...) {
            // The first error is the one worth reporting.
        }
    }

    if (!WholeBatchError.empty()) {
        // Nothing of the batch is stored: every row is reported.
        Failed.clear();
        for (std::size_t r = 0; r < N; ++r)
            Failed.emplace_back(r, WholeBatchError);
    }
    // The texts stay until the failed rows are reported; the slots are reused.
    FData.clear();
    FOffsets.assign(1, 0);
    if (Failed.empty())
        return;
    TLog::Logger().Debug("TPostgresCopyExecutor.ExecuteBatch \r\n" +
                         (WholeBatchError.empty() ? Failed.front().second : WholeBatchError));
    ReportFailedRows(Count, Failed);
    const int64_t First = static_cast<int64_t>(FRowIndex) - Count + 2;
    if (!WholeBatchError.empty())
        throw EQuillError("Write error at rows " + IntToStr(First) + " to " + IntToStr(FRowIndex + 1) + ": " +
                          WholeBatchError);
    std::string Index;
    for (const auto& [Row, Message] : Failed)
        Index += " " + IntToStr(First + static_cast<int64_t>(Row));
    throw EQuillError("Write error at index: " + Index);
}

void TPostgresCopyExecutor::ReportFailedRows(int32_t Count, const TFailures& Failed)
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
