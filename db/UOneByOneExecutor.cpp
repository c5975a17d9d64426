/*
 * Writes rows one at a time through prepared statements. The caller first hands over the
 * connection (SetQuery, which also makes the provider's helper), then calls Prepare once, then for
 * each row BeginRow, SetValue for each column and WriteRow, and finally Finish. FRow and FRowNull
 * carry the current row from SetValue to WriteRow, and FStatements holds each prepared statement
 * with the column that feeds each of its parameters. Transactions are used only when the helper
 * supports them, and they are committed every FBatchSize rows.
 */
#include "db/UOneByOneExecutor.h"

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "db/USqlScript.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TOneByOneExecutor::TOneByOneExecutor() = default;

TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(TDBConnection& Connection)
{
    TDBWriteExecutor::SetQuery(Connection);
    FHelper = CreateDBHelper(Connection.ProviderName());
}

bool TOneByOneExecutor::UseTransactions() const
{
    // False until SetQuery has created a helper.
    return FHelper && FHelper->SupportsTransactions();
}

void TOneByOneExecutor::Prepare()
{
    if (FConnection == nullptr || !FHelper || FSqlCreator == nullptr || FFieldNames == nullptr)
        throw EQuillError("TOneByOneExecutor.Prepare: the writer did not hand over its query");
    FDateLog.clear();
    FProvider = LowerCase(FConnection->ProviderName());
    FBatchSize = FHelper->GetCommitCount();
    // A commit count of zero or less becomes 1, so the modulo in WriteRow never divides by zero
    // and every row commits.
    if (FBatchSize <= 0)
        FBatchSize = 1;
    const std::string Unicode = FConnection->SpecificOptions().Value("UseUnicode");
    // " TRUE " and " 1 " both turn Unicode on; "yes" gives 0 from StrToIntDef and leaves it off.
    FUseUnicode = SameText(Trim(Unicode), "true") || StrToIntDef(Trim(Unicode), 0) != 0;
    FFailedCount = 0;
    FErrors.clear();
    FBadRecords.clear();
    // -1 means no row has been written yet.
    FRowIndex = -1;

    ReadFieldTypes();
    PrepareLiteralTemplate();
    FSQL = FSqlCreator->GetWriteSQL();
    try {
        // A transaction left open by an earlier run on this connection is not this run's.
        if (UseTransactions() && FConnection->InTransaction()) {
            TLog::Logger().Debug("TOneByOneExecutor.Prepare: rolling back an open transaction");
            FConnection->Rollback();
        }
        FStatements.clear();
        const auto& ParamNames = FSqlCreator->ParamNames();
        // Each statement of the write SQL is prepared on its own and run in script order for every
        // row.
        for (const auto& Part : SplitSqlScript(FSQL)) {
            TBoundStatement Bound;
            Bound.Statement = FConnection->Prepare(Part.Text);
            for (const auto& Name : Bound.Statement->ParamNames()) {
                // ParamNames.size() is the "no match" sentinel. Names match without regard to
                // case, and the last match wins; with ParamNames {"ID", "Name"}, the parameter
                // "name" gets column 1.
                std::size_t Column = ParamNames.size();
                for (std::size_t i = 0; i < ParamNames.size(); ++i)
                    if (SameText(ParamNames[i], Name))
                        Column = i;
                if (Column == ParamNames.size())
                    throw EQuillError("Parameter '" + Name + "' belongs to no destination column");
                Bound.Statement->SetParamType(Name, ParamTypeOf(FFieldTypes[Column]));
                Bound.Params.emplace_back(Name, Column);
            }
            FStatements.push_back(std::move(Bound));
        }
        if (FStatements.empty())
            throw EQuillError("No statement to run");
        if (UseTransactions())
            FConnection->StartTransaction();
    } catch (const std::exception& E) {
        // Statements prepared before the failure are dropped, and the message is prefixed with the
        // whole SQL so the failing statement can be found.
        FStatements.clear();
        throw EQuillError(FSQL + "\n" + E.what());
    }
    // Sized only after the statements are bound; every column starts as NULL.
    FRow.assign(ColumnCount(), std::string());
    FRowNull.assign(ColumnCount(), true);
}

void TOneByOneExecutor::BeginRow()
{
    for (auto& V : FRow)
        V.clear();
    // A column that gets no SetValue in this row is bound as NULL.
    FRowNull.assign(FRow.size(), true);
}

void TOneByOneExecutor::SetValue(int32_t /*RowIndex*/, int32_t FieldIndex, const std::string& Text)
{
    try {
        if (FieldIndex < 0 || static_cast<std::size_t>(FieldIndex) >= FRow.size())
            throw EQuillError("Column index " + IntToStr(FieldIndex) + " is out of range");
        const std::size_t I = static_cast<std::size_t>(FieldIndex);
        bool Null = false;
        // ConvertValue yields both the text to bind and whether the value is NULL.
        ConvertValue(FieldIndex, Text, FRow[I], Null);
        FRowNull[I] = Null;
    } catch (const std::exception& E) {
        std::string Name;
        // The message names the column only when the index is valid; for an out-of-range index the
        // name stays empty.
        if (FFieldNames != nullptr && FieldIndex >= 0 && static_cast<std::size_t>(FieldIndex) < FFieldNames->size())
            Name = (*FFieldNames)[static_cast<std::size_t>(FieldIndex)];
        throw EQuillError("TOneByOneExecutor.SetValue " + Name + "\n" + E.what());
    }
}

void TOneByOneExecutor::WriteRow(int32_t RowIndex)
{
    FRowIndex = RowIndex;
    std::string Error;
    try {
        // Parameters are bound again for every statement, so a statement run after a failure never
        // sees a value left over from an earlier row.
        for (auto& Bound : FStatements) {
            for (const auto& [Name, Column] : Bound.Params) {
                if (FRowNull[Column])
                    Bound.Statement->SetParamNull(Name);
                else
                    Bound.Statement->SetParam(Name, FRow[Column]);
            }
            Bound.Statement->Execute();
        }
    } catch (const std::exception& E) {
        // The error is caught rather than left to propagate, so the commit check below still runs
        // for a failed row.
        Error = E.what();
        if (Error.empty())
            Error = "Unknown error";
    }
    // A failed row counts towards the transaction like any other, so commits stay every
    // FBatchSize rows.
    if (UseTransactions() && (static_cast<int64_t>(RowIndex) + 1) % FBatchSize == 0) {
        FConnection->Commit();
        FConnection->StartTransaction();
    }
    if (!Error.empty()) {
        // The collected date values are logged only for the first rows, up to index 20, and only
        // once, because the log is cleared after it is written.
        if (RowIndex <= 20 && !FDateLog.empty()) {
            TLog::Logger().Error("In TUniDBWriter.Write, All Date: " + FDateLog);
            FDateLog.clear();
        }
        throw EQuillError(FSQL + "\n" + Error);
    }
    // Cleared after a good row, so the next row's date log starts empty.
    FDateLog.clear();
}

void TOneByOneExecutor::Finish()
{
    try {
        // Commits only a transaction that is still open on a live connection, so calling Finish
        // after a failed Prepare does not raise an error of its own.
        if (UseTransactions() && FConnection != nullptr && FConnection->Connected() && FConnection->InTransaction())
            FConnection->Commit();
    } catch (...) {
        // The statements and the date log are released even when the commit fails, and the
        // commit's own exception is then rethrown.
        FStatements.clear();
        FDateLog.clear();
        throw;
    }
    FStatements.clear();
    FDateLog.clear();
}

} // namespace quill
