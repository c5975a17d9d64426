/*
 * Turns the parsed parameters into a TCmdLinePlan, logs on the database factories lent to it, and
 * runs the one planned command. Each command gives ExitSucceeded, ExitPartly or ExitNothingRan,
 * which NoteStatus records for ExitCode. The plan chooses its action by precedence (workspace,
 * session, import, SQL script) and reads the session file once, sharing that reading with the
 * logon, create_table and the session run. A workspace runs its lines as sessions; a session may
 * first create its missing destination table and then goes to TConvertSessionCmdHandler; an SQL
 * file runs through TUniSqlExecutor on the connection its target names.
 */
#include "app/UDBConvertCmdLineProcessor.h"

#include <filesystem>

#include "app/UConvertSessionCmdHandler.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDestSchemaOptions.h"
#include "db/UDestTableCreator.h"
#include "db/UDestTableOptions.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "platform/UIniFile.h"
#include "sessions/USessionObjectFactory.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

bool IsExistingFile(const std::string& Path)
{
    // The error_code overload gives false for a missing or unreadable path instead of raising.
    std::error_code Error;
    return !Path.empty() && std::filesystem::is_regular_file(Path, Error);
}

} // namespace

bool TCmdLinePlan::NamesCommandLineLogon(const TNameValueList& Params)
{
    for (const auto& [Name, Value] : Params.Items()) {
        const std::string Lower = LowerCase(Name);
        // Names are lowered first, so "Source_Database" or "SERVER" both count as a command-line
        // logon.
        if (Lower.find("database") != std::string::npos || Lower.find("server") != std::string::npos)
            return true;
    }
    return false;
}

TCmdLinePlan TCmdLinePlan::FromParams(const TNameValueList& Params)
{
    // Every value read through Param is trimmed by TrimParamValue.
    auto Param = [&Params](const char* Name) { return TrimParamValue(Params.Value(Name)); };
    TCmdLinePlan Plan;
    Plan.WorkspaceFile = Param("workspace");
    Plan.SessionFile = Param("session");
    // The order is the precedence: with both source_sql= and sql=, source_sql wins and its target
    // is Source; when none is given SqlFile ends empty.
    static const std::pair<const char*, TSqlTarget> SqlParams[] = {
        {"source_sql", TSqlTarget::Source}, {"dest_sql", TSqlTarget::Dest}, {"sql", TSqlTarget::Check}};
    for (const auto& [Name, Target] : SqlParams) {
        Plan.SqlFile = Param(Name);
        if (!Plan.SqlFile.empty()) {
            Plan.SqlTarget = Target;
            break;
        }
    }
    Plan.ImportSource = Param("import");
    // One action only: with both session= and import=, the run is a Session.
    if (!Plan.WorkspaceFile.empty())
        Plan.Action = TAction::Workspace;
    else if (!Plan.SessionFile.empty())
        Plan.Action = TAction::Session;
    else if (!Plan.ImportSource.empty())
        Plan.Action = TAction::Import;
    else if (!Plan.SqlFile.empty())
        Plan.Action = TAction::SqlScript;
    // Only "yes", in any case, turns it on; "true" or "1" leave it off.
    Plan.CreateTable = SameText(Param("create_table"), "yes");
    Plan.LogonByParams = NamesCommandLineLogon(Params);

    // The session file's logon sections, read once.
    std::string SessionDBType;
    // Only an existing regular file is read; the flags are set when a section of that name
    // appears, in any case.
    if (IsExistingFile(Plan.SessionFile)) {
        try {
            Plan.SessionIni = std::make_shared<const TIniFile>(Plan.SessionFile);
            const TIniFile& Ini = *Plan.SessionIni;
            for (const std::string& Section : Ini.ReadSections()) {
                Plan.SessionHasSourceDB = Plan.SessionHasSourceDB || SameText(Section, "SourceDB");
                Plan.SessionHasTargetDB = Plan.SessionHasTargetDB || SameText(Section, "TargetDB");
            }
            if (Plan.SessionHasTargetDB)
                SessionDBType = Ini.ReadString("TargetDB", "DBType", "");
        } catch (const EQuillError&) {
            // an unreadable file has no sections
        }
    }
    // The session's DBType is ignored when the logon comes from the parameters; dbtype= is passed
    // as given, without TrimParamValue.
    Plan.DestDBKind = DecideDestDBType(Params.Value("dbtype"), Plan.LogonByParams ? std::string() : SessionDBType);
    return Plan;
}

void TDBConvertCmdLineProcessor::MakePlan()
{
    FPlan = TCmdLinePlan::FromParams(FNamedParams);
    // Unknown names are reported after the plan is made, and the run goes on.
    ReportUnknownParams();
}

void TDBConvertCmdLineProcessor::NoteStatus(int Status)
{
    // ExitNothingRan records nothing; any other status records a run, a successful one only for
    // ExitSucceeded.
    if (Status != ExitNothingRan)
        NoteRan(Status == ExitSucceeded);
}

bool TDBConvertCmdLineProcessor::Process()
{
    // An import logs on itself: a preview or profile writes nothing and needs no database.
    if (FPlan.Action == TCmdLinePlan::TAction::Import) {
        // Returns true whatever the import's status; that status reaches ExitCode through
        // NoteStatus.
        NoteStatus(RunImport());
        return true;
    }
    // A failed logon ends processing before any command; the None case is reached only after a
    // successful logon.
    if (!LogonDatabases())
        return false;
    switch (FPlan.Action) {
    case TCmdLinePlan::TAction::Workspace: NoteStatus(RunWorkspace(FPlan.WorkspaceFile)); break;
    case TCmdLinePlan::TAction::Session: NoteStatus(RunSession(FPlan.SessionFile)); break;
    case TCmdLinePlan::TAction::SqlScript: NoteStatus(ExecuteSqlFile(FPlan.SqlFile, FPlan.SqlTarget)); break;
    case TCmdLinePlan::TAction::Import: break;
    case TCmdLinePlan::TAction::None:
        FLogger->Error("nothing to run: give workspace=, session=, import=, source_sql=, dest_sql= or sql=.");
        break;
    }
    return true;
}

bool TDBConvertCmdLineProcessor::LogonDatabases()
{
    // With no factory lent there is nothing to log on to, and commands that need a database report
    // it themselves.
    if (FSourceDBObjectFactory == nullptr && FDestDBObjectFactory == nullptr)
        return true;
    const std::string& SessionFile = FPlan.SessionFile;
    // The plan's reading of the file when there is one; otherwise the logon reads it and reports
    // why it cannot.
    auto LogonByIni = [&](TDBObjectFactory& Factory, const char* Section) {
        return FPlan.SessionIni ? Factory.GetDBLogon().LogonByIni(*FPlan.SessionIni, Section)
                                : Factory.GetDBLogon().LogonByIni(SessionFile, Section);
    };
    try {
        const bool HasParams = FPlan.LogonByParams;
        bool Result = false;
        // The source tries the parameters, then its SourceDB section, then TargetDB when it is
        // also the destination.
        if (FSourceDBObjectFactory != nullptr) {
            if (HasParams)
                Result = FSourceDBObjectFactory->GetDBLogon().LogonByCmdParams(LogonParams());
            else if (FPlan.SessionHasSourceDB)
                Result = LogonByIni(*FSourceDBObjectFactory, "SourceDB");
            else if (FDestDBObjectFactory == FSourceDBObjectFactory && FPlan.SessionHasTargetDB)
                Result = LogonByIni(*FSourceDBObjectFactory, "TargetDB");
            else
                FLogger->Error("Can not logon Source DB, no cmd params, no ini values.");
            // A failed source logon stops before the destination is tried.
            if (!Result)
                return false;
            // One shared factory: its single logon covers both sides.
            if (FDestDBObjectFactory == FSourceDBObjectFactory)
                return Result;
        }
        if (FDestDBObjectFactory != nullptr) {
            // Reset so that the destination's logon alone decides the result.
            Result = false;
            if (HasParams)
                Result = FDestDBObjectFactory->GetDBLogon().LogonByCmdParams(LogonParams());
            else if (FPlan.SessionHasTargetDB)
                Result = LogonByIni(*FDestDBObjectFactory, "TargetDB");
            else
                FLogger->Error("Can not logon Target DB, no cmd params, no ini values.");
        }
        return Result;
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return false;
    }
}

int TDBConvertCmdLineProcessor::RunWorkspace(const std::string& WorkspaceFile)
{
    if (!IsExistingFile(WorkspaceFile)) {
        FLogger->Error("workspace file: " + WorkspaceFile + " not exists.");
        return ExitNothingRan;
    }
    FLogger->Info(WorkspaceFile);
    std::string Text;
    try {
        Text = LoadTextFile(WorkspaceFile);
    } catch (const EQuillError& E) {
        FLogger->Error(E.what());
        return ExitNothingRan;
    }
    int Status = ExitSucceeded;
    std::string_view View;
    // Each line is a session path; the extension test trims it, but RunSession gets the line as
    // read.
    for (std::size_t Pos = 0; NextLine(Text, Pos, View);) {
        const std::string Line(View);
        // The window opens an SQL file of its workspace in an SQL window; there is nothing to
        // run of it here.
        if (SameText(std::filesystem::path(Trim(Line)).extension().string(), ".sql")) {
            FLogger->Info("workspace line " + Line + ": an SQL file, opened in the window only; skipped.");
            continue;
        }
        // Any session not ending ExitSucceeded, including one whose file is missing, makes the
        // whole ExitPartly: three sessions with one missing give ExitPartly, and a workspace
        // without lines gives ExitSucceeded.
        if (RunSession(Line) != ExitSucceeded)
            Status = ExitPartly;
    }
    return Status;
}

int TDBConvertCmdLineProcessor::RunSession(const std::string& SessionFile)
{
    if (!IsExistingFile(SessionFile)) {
        FLogger->Error("session file: " + SessionFile + " not exists.");
        return ExitNothingRan;
    }
    FLogger->Info(SessionFile);
    // A missing session factory is treated like a file that is not a session file.
    if (FSessionObjectFactory == nullptr || !FSessionObjectFactory->IsSessionFile(SessionFile)) {
        FLogger->Error("invalid session file: " + SessionFile);
        return ExitNothingRan;
    }
    // A session that cannot be loaded (a broken file, a missing table) is reported and the
    // next line of a workspace still runs. A source that cannot be read fails its item only.
    try {
        // Read once for the whole run: the plan's reading for its own session file.
        std::shared_ptr<const TIniFile> Ini = SessionFile == FPlan.SessionFile && FPlan.SessionIni
                                                  ? FPlan.SessionIni
                                                  : std::make_shared<const TIniFile>(SessionFile);
        // A table that was needed and not created means the session does not run.
        if (FPlan.CreateTable && !CreateMissingDestTable(*Ini))
            return ExitNothingRan;
        TConvertSessionCmdHandler Handler(*FSessionObjectFactory);
        // The handler's false means the session ran but not every item succeeded.
        return Handler.Execute(*Ini, FLogFile) ? ExitSucceeded : ExitPartly;
    } catch (const ESourceError& E) {
        FLogger->Error(E.what());
        return ExitPartly;
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return ExitNothingRan;
    }
}

bool TDBConvertCmdLineProcessor::CreateMissingDestTable(const TIniFile& Ini)
{
    const std::string& SessionFile = Ini.FileName();
    if (FDestDBObjectFactory == nullptr) {
        FLogger->Error("create_table: there is no destination database.");
        return false;
    }
    std::string Table;
    try {
        // A session without a section of its own uses "Load".
        std::string Section = TConvertTypeOptions::GetSessionSection(Ini);
        if (Section.empty())
            Section = "Load";
        // The keys are read by the options that own them, as the session's load reads them.
        TDestTableOptions Dest;
        Dest.LoadFromIni(Ini, Section);
        // Output going to an SQL file needs no table.
        if (Dest.FSaveTo == SaveToSqlFile)
            return true;
        TDestSchemaOptions DestSchema;
        DestSchema.LoadFromIni(Ini, Section);
        const std::string Schema = DestSchema.FDestSchema;
        Table = Trim(Dest.FDestTable);
        if (Table.empty()) {
            FLogger->Error("create_table: the session names no destination table: " + SessionFile);
            return false;
        }
        // An existing table of that name in the schema, in any case, is kept as it is.
        for (const std::string& Existing : FDestDBObjectFactory->GetDBDictionary().GetTables(Schema)) {
            if (SameText(Existing, Table)) {
                FLogger->Info("create_table: table " + Table + " exists.");
                return true;
            }
        }
        TConvertTypeOptions ConvertType;
        ConvertType.LoadFromIni(Ini, Section);
        const std::string SourceType = ConvertType.SourceType;
        auto* Factory = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory);
        if (Factory == nullptr)
            throw EQuillError("create_table: the session factory makes no source options.");
        TDestTableCreator Creator(*FDestDBObjectFactory);
        Creator.SetSchema(Schema);
        // Kept until the table is created: the creator reads from them.
        std::unique_ptr<TSourceOptions> Source;
        std::unique_ptr<TSourceSetOptions> SourceSet;
        try {
            // A set source proposes one table holding the columns of all its files.
            if (TConvertTypeOptions::IsSetType(SourceType)) {
                // Many files into one table: the table holds the columns of all of them.
                SourceSet = Factory->NewSourceSetOptions(ConvertType);
                SourceSet->LoadFromIni(Ini, Section);
                Creator.ProposeTableForSet(*SourceSet);
            } else {
                // A session naming no source type is read as "Rdf".
                Source = Factory->NewSourceOptions(SourceType.empty() ? "Rdf" : SourceType);
                Source->LoadFromIni(Ini, Section);
                Creator.SetSourceOptions(Source.get());
                Creator.ProposeTable();
            }
        } catch (const std::exception& E) {
            // A failure reading the source becomes ESourceError, rethrown below, so RunSession
            // counts the session as partly run rather than as nothing ran.
            throw ESourceError("create_table: " + Table + ": " + E.what());
        }
        Creator.SetTableName(Table);
        bool Created = false;
        try {
            // The proposed SQL text is logged on success and on both kinds of failure.
            Created = Creator.CreateProposedTable();
        } catch (const std::exception& E) {
            FLogger->Info(Creator.GetSqlText());
            FLogger->Error("Table create failed. " + std::string(E.what()));
            return false;
        }
        FLogger->Info(Creator.GetSqlText());
        if (!Created) {
            FLogger->Error("Table create failed.");
            return false;
        }
        FLogger->Info("Table created.");
        return true;
    } catch (const ESourceError&) {
        throw;
    } catch (const std::exception& E) {
        // The table name prefixes the message only once it has been read.
        FLogger->Error("create_table: " + (Table.empty() ? std::string() : Table + ": ") + E.what());
        return false;
    }
}

int TDBConvertCmdLineProcessor::ExecuteSqlFile(const std::string& SqlFile, TCmdLinePlan::TSqlTarget SqlTarget)
{
    TDBObjectFactory* Factory = nullptr;
    // Source and Dest use only their side; Check prefers the source and falls back to the
    // destination.
    if (SqlTarget == TCmdLinePlan::TSqlTarget::Source)
        Factory = FSourceDBObjectFactory;
    else if (SqlTarget == TCmdLinePlan::TSqlTarget::Dest)
        Factory = FDestDBObjectFactory;
    else
        Factory = FSourceDBObjectFactory != nullptr ? FSourceDBObjectFactory : FDestDBObjectFactory;
    if (Factory == nullptr) {
        FLogger->Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
        return ExitNothingRan;
    }
    FLogger->Info("start execute sql.");
    TUniSqlExecutor Executor(&Factory->GetConnection());
    // NothingRan until the file is loaded, Partly once execution starts, Succeeded only when
    // Execute returns: an unreadable file gives ExitNothingRan, a failing statement ExitPartly.
    int Status = ExitNothingRan;
    try {
        const std::string Text = LoadTextFile(SqlFile);
        Status = ExitPartly;
        FLogger->Info(Text);
        Executor.Execute(Text);
        Status = ExitSucceeded;
    } catch (const std::exception& E) {
        FLogger->Error(std::string("exception: ") + E.what());
    }
    // Logged whether or not the script succeeded.
    FLogger->Info("end execute sql.");
    return Status;
}

} // namespace quill
