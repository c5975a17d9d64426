/*
 * Runs a script statement by statement on a lent connection. ExecuteCreate runs a table creator's
 * CREATE TABLE and then its index statements through the creator's executor.
 */
#include "db/UUniSqlExecutor.h"

#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlScript.h"
#include "db/UTableCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

bool TUniSqlExecutor::Execute(const std::string& ScriptText)
{
    TLog::Logger().Debug(ScriptText);
    // Both counters are reset before the connection check, so they describe this call even when it
    // fails at once.
    FSuccess = true;
    FStatementsRun = 0;
    if (FConnection == nullptr) {
        FSuccess = false;
        throw EQuillError("TUniSqlExecutor: no database connection");
    }
    for (const auto& Statement : SplitSqlScript(ScriptText)) {
        // Blank statements are skipped and not counted.
        if (Trim(Statement.Text).empty())
            continue;
        try {
            FConnection->ExecSQL(Statement.Text);
        } catch (const std::exception& E) {
            FSuccess = false;
            throw EQuillError(std::string(E.what()) + "\nLine " + IntToStr(Statement.Line) + ": " + Statement.Text);
        }
        ++FStatementsRun;
    }
    // Reaching this point means no statement failed, so the result is true.
    return FSuccess;
}

bool ExecuteCreate(TTableCreator& Creator)
{
    TSqlExecutor* Executor = Creator.Executor();
    if (Executor == nullptr)
        throw EQuillError("TTableCreator.ExecuteCreate: no SQL executor");
    Creator.BuildSql();
    Creator.BeforeExecute();
    const bool Created = Executor->Execute(Creator.GetCreateSql());
    // A false answer skips the indexes but still reaches AfterExecute; each index's own answer is
    // ignored, and a raise skips AfterExecute.
    if (Created)
        for (const auto& Index : Creator.GetIndexSqls())
            Executor->Execute(Index);
    Creator.AfterExecute();
    return Created;
}

} // namespace quill
