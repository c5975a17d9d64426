#pragma once
// Runs SQL script texts on a connection: the script is cut into statements (SplitSqlScript) and
// they run in order; the first failing statement stops the script and raises its error, with
// the database's message and the statement's line. The connection is lent and stays open.
#include <string>

#include "db/USqlExecutor.h"

namespace quill {

class TDBConnection;
class TTableCreator;

class TUniSqlExecutor : public TSqlExecutor {
public:
    TUniSqlExecutor() = default;
    explicit TUniSqlExecutor(TDBConnection* Connection) : FConnection(Connection) {}

    void SetConnection(TDBConnection* Connection) { FConnection = Connection; }
    TDBConnection* Connection() const { return FConnection; }

    // True when every statement ran (an empty script runs nothing and succeeds); raises
    // EQuillError at the first failing statement, whose predecessors stay done.
    bool Execute(const std::string& ScriptText) override;
    // Whether the last Execute ran to its end.
    bool Succeeded() const { return FSuccess; }
    // Statements run by the last Execute.
    int StatementsRun() const { return FStatementsRun; }

private:
    TDBConnection* FConnection = nullptr;
    bool FSuccess = false;
    int FStatementsRun = 0;
};

// Builds the table creator's statements and runs them through its executor: the CREATE TABLE,
// and only when that succeeded the index statements in order. Returns the CREATE TABLE run's
// answer; an execution error passes to the caller (the table may then exist without some of
// its indexes). Raises EQuillError when the creator has no executor.
bool ExecuteCreate(TTableCreator& Creator);

} // namespace quill
