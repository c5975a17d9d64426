#pragma once
// The command line of the database conversion: logs on to the destination (logon parameters,
// else the session file's "TargetDB" section), then runs a workspace, one session, or an SQL
// script file. With create_table=yes a session's missing destination table is created from the
// source first.
#include <memory>
#include <string>

#include "app/UCmdLineProcessor.h"
#include "platform/UNameValueList.h"

namespace quill {

class TDBObjectFactory;
class TIniFile;
struct TImportRequest;

// What one command-line run does, decided once from its parameters and the logon sections of the
// session file before any database object is built.
struct TCmdLinePlan {
    enum class TAction { None, Workspace, Session, SqlScript, Import };
    TAction Action = TAction::None;
    std::string WorkspaceFile;
    // session=; also where a workspace run without logon parameters logs on.
    std::string SessionFile;
    std::string SqlFile;
    // import=: a file, folder or URL imported without a session file (after session=).
    std::string ImportSource;
    // Where the SQL script runs: Source (source_sql=), Dest (dest_sql=) or Check (sql=: the
    // source, else the destination).
    enum class TSqlTarget { Check, Source, Dest };
    TSqlTarget SqlTarget = TSqlTarget::Check;
    bool CreateTable = false;
    // Parameters whose names contain "database" or "server" mean a logon by the command line;
    // otherwise the session file's sections are used.
    bool LogonByParams = false;
    // The session file as read once for the whole run (its logon, create_table and the session
    // itself); null when there is none or it could not be read.
    std::shared_ptr<const TIniFile> SessionIni;
    bool SessionHasSourceDB = false;
    bool SessionHasTargetDB = false;
    // The normalised destination kind: dbtype=, else the DBType of the session's TargetDB section
    // (when the logon comes from there), else "Oracle".
    std::string DestDBKind;

    // The plan of parsed name=value parameters (names without regard to case).
    static TCmdLinePlan FromParams(const TNameValueList& Params);
    // Whether parameters of these names mean a logon by the command line.
    static bool NamesCommandLineLogon(const TNameValueList& Params);
};

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    // Both lent; either may be absent. Set after ParseParams, since the plan decides their kinds.
    void SetSourceDBObjectFactory(TDBObjectFactory* Factory) { FSourceDBObjectFactory = Factory; }
    void SetDestDBObjectFactory(TDBObjectFactory* Factory) { FDestDBObjectFactory = Factory; }

    const TCmdLinePlan& Plan() const { return FPlan; }

    bool Process() override;
    void MakePlan() override;

    bool LogonDatabases();

    // The commands of a run. Each takes its arguments and gives its exit status: ExitSucceeded,
    // ExitPartly (it ran, not everything succeeded) or ExitNothingRan.
    int RunWorkspace(const std::string& WorkspaceFile);
    // ExitNothingRan when the file is missing, not a session file, or could not be loaded or
    // prepared.
    int RunSession(const std::string& SessionFile);
    int ExecuteSqlFile(const std::string& SqlFile, TCmdLinePlan::TSqlTarget SqlTarget);
    // import=: the session the parameters describe (app/UImportCommand.h), run as its session
    // file would run; with preview= or profile= its rows are shown instead and nothing is
    // written (no logon either). save_session= writes the session file first.
    int RunImport();

    TDBObjectFactory* DestDBObjectFactory() const { return FDestDBObjectFactory; }

private:
    // create_table=yes: the session's destination table, created from its source when missing.
    // False when it was missing and could not be created.
    bool CreateMissingDestTable(const TIniFile& Session);
    // The parameters the logon reads: mode= is left out when it names an import's data mode.
    TNameValueList LogonParams() const;
    // Unknown parameter names, reported before the logon; the run goes on.
    void ReportUnknownParams();
    // save_session=: the request's session keys and the logon as [TargetDB]. False when the
    // file could not be written.
    bool SaveImportSession(const TImportRequest& Request);
    // preview= and profile= of an import whose session keys are in SessionFile.
    int ShowImport(const TImportRequest& Request, const std::string& SessionFile);
    // Records a command's exit status for ExitCode.
    void NoteStatus(int Status);

    TCmdLinePlan FPlan;
    TDBObjectFactory* FSourceDBObjectFactory = nullptr;
    TDBObjectFactory* FDestDBObjectFactory = nullptr;
};

} // namespace quill
