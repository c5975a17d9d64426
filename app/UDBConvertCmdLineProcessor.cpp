#include "app/UDBConvertCmdLineProcessor.h"

#include <filesystem>

#include "app/UConvertSessionCmdHandler.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDestTableCreator.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/UMyIniFile.h"
#include "sessions/USessionObjectFactory.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

bool IsExistingFile(const std::string& Path)
{
    std::error_code Error;
    return !Path.empty() && std::filesystem::is_regular_file(Path, Error);
}

// Lines as a text list reads them: CR LF, LF or CR end a line; a final line end adds no line.
std::vector<std::string> SplitTextLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::string Line;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char C = Text[i];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Line);
            Line.clear();
            if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            Line += C;
        }
    }
    if (!Line.empty())
        Lines.push_back(Line);
    return Lines;
}

} // namespace

bool TDBConvertCmdLineProcessor::Process()
{
    FSessionFile = TrimmedParam("session");
    if (!LogonDatabases())
        return false;
    FWorkspaceFile = TrimmedParam("workspace");
    if (!FWorkspaceFile.empty()) {
        RunWorkspace();
    } else if (!FSessionFile.empty()) {
        const TSessionRun Run = RunSession();
        if (Run != TSessionRun::NotRun)
            NoteRan(Run == TSessionRun::Succeeded);
    } else {
        static const std::pair<const char*, const char*> SqlParams[] = {
            {"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
        for (const auto& [Name, Target] : SqlParams) {
            FSqlFile = TrimmedParam(Name);
            if (!FSqlFile.empty()) {
                FSqlTarget = Target;
                break;
            }
        }
        if (!FSqlFile.empty())
            ExecuteSqlFile();
        else
            FLogger->Error("nothing to run: give workspace=, session=, source_sql=, dest_sql= or sql=.");
    }
    return true;
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const
{
    for (const std::string& P : FParams) {
        const std::size_t Eq = P.find('=');
        if (Eq == std::string::npos)
            continue;
        const std::string Name = LowerCase(P.substr(0, Eq));
        if (Name.find("database") != std::string::npos || Name.find("server") != std::string::npos)
            return true;
    }
    return false;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const std::string& Name) const
{
    if (FSessionFile.empty() || !IsExistingFile(FSessionFile))
        return false;
    try {
        const TMyIniFile Ini(FSessionFile);
        for (const std::string& Section : Ini.ReadSections())
            if (SameText(Section, Name))
                return true;
    } catch (const EQuillError&) {
        // an unreadable file has no sections
    }
    return false;
}

bool TDBConvertCmdLineProcessor::LogonDatabases()
{
    if (FSourceDBObjectFactory == nullptr && FDestDBObjectFactory == nullptr && !FDestFactoryProvider)
        return true;
    try {
        const bool HasParams = HasLogonParams();
        bool Result = false;
        if (FSourceDBObjectFactory != nullptr) {
            if (HasParams)
                Result = FSourceDBObjectFactory->GetDBLogon().LogonByCmdParams(FNamedParams);
            else if (SessionHasSection("SourceDB"))
                Result = FSourceDBObjectFactory->GetDBLogon().LogonByIni(FSessionFile, "SourceDB");
            else if (FDestDBObjectFactory == FSourceDBObjectFactory && SessionHasSection("TargetDB"))
                Result = FSourceDBObjectFactory->GetDBLogon().LogonByIni(FSessionFile, "TargetDB");
            else
                FLogger->Error("Can not logon Source DB, no cmd params, no ini values.");
            if (!Result)
                return false;
            if (FDestDBObjectFactory == FSourceDBObjectFactory)
                return Result;
        }
        if (FDestFactoryProvider) {
            const bool FromSession = !HasParams && SessionHasSection("TargetDB");
            FDestDBObjectFactory = FDestFactoryProvider(
                ResolveDestDBType(FNamedParams, FromSession ? FSessionFile : std::string(), "TargetDB"));
        }
        if (FDestDBObjectFactory != nullptr) {
            Result = false;
            if (HasParams)
                Result = FDestDBObjectFactory->GetDBLogon().LogonByCmdParams(FNamedParams);
            else if (SessionHasSection("TargetDB"))
                Result = FDestDBObjectFactory->GetDBLogon().LogonByIni(FSessionFile, "TargetDB");
            else
                FLogger->Error("Can not logon Target DB, no cmd params, no ini values.");
        }
        return Result;
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return false;
    }
}

void TDBConvertCmdLineProcessor::RunWorkspace()
{
    if (!IsExistingFile(FWorkspaceFile)) {
        FLogger->Error("workspace file: " + FWorkspaceFile + " not exists.");
        return;
    }
    FLogger->Info(FWorkspaceFile);
    std::vector<std::string> Lines;
    try {
        Lines = SplitTextLines(LoadTextFile(FWorkspaceFile));
    } catch (const EQuillError& E) {
        FLogger->Error(E.what());
        return;
    }
    NoteRan(true);
    for (const std::string& Line : Lines) {
        FSessionFile = Line;
        if (RunSession() != TSessionRun::Succeeded)
            NoteFailed();
    }
}

TDBConvertCmdLineProcessor::TSessionRun TDBConvertCmdLineProcessor::RunSession()
{
    if (!IsExistingFile(FSessionFile)) {
        FLogger->Error("session file: " + FSessionFile + " not exists.");
        return TSessionRun::NotRun;
    }
    FLogger->Info(FSessionFile);
    if (FSessionObjectFactory == nullptr || !FSessionObjectFactory->IsSessionFile(FSessionFile)) {
        FLogger->Error("invalid session file: " + FSessionFile);
        return TSessionRun::NotRun;
    }
    // A session that cannot be loaded (a broken file, a missing table) is reported and the
    // next line of a workspace still runs. A source that cannot be read fails its item only.
    try {
        if (SameText(TrimmedParam("create_table"), "yes") && !CreateMissingDestTable())
            return TSessionRun::NotRun;
        TConvertSessionCmdHandler Handler(*FSessionObjectFactory);
        return Handler.Execute(FSessionFile, FLogFile) ? TSessionRun::Succeeded : TSessionRun::Failed;
    } catch (const ESourceError& E) {
        FLogger->Error(E.what());
        return TSessionRun::Failed;
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return TSessionRun::NotRun;
    }
}

bool TDBConvertCmdLineProcessor::CreateMissingDestTable()
{
    if (FDestDBObjectFactory == nullptr) {
        FLogger->Error("create_table: there is no destination database.");
        return false;
    }
    std::string Table;
    try {
        std::string Section = TConvertTypeOptions::GetSessionSection(FSessionFile);
        if (Section.empty())
            Section = "Load";
        const TMyIniFile Ini(FSessionFile);
        if (Ini.ReadString(Section, "SaveTo", "") == "SQL File")
            return true;
        std::string Schema = Ini.ReadString(Section, "DestSchema", Ini.ReadString(Section, "Schema", ""));
        Table = Trim(Ini.ReadString(Section, "DestTable", Ini.ReadString(Section, "Table", "")));
        if (Table.empty()) {
            FLogger->Error("create_table: the session names no destination table: " + FSessionFile);
            return false;
        }
        for (const std::string& Existing : FDestDBObjectFactory->GetDBDictionary().GetTables(Schema)) {
            if (SameText(Existing, Table)) {
                FLogger->Info("create_table: table " + Table + " exists.");
                return true;
            }
        }
        std::string SourceType = Ini.ReadString(Section, "SourceType", "");
        auto* Factory = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory);
        if (Factory == nullptr)
            throw EQuillError("create_table: the session factory makes no source options.");
        TDestTableCreator Creator(*FDestDBObjectFactory);
        Creator.SetSchema(Schema);
        // Kept until the table is created: the creator reads from them.
        std::unique_ptr<TSourceOptions> Source;
        std::unique_ptr<TSourceSetOptions> SourceSet;
        try {
            if (TConvertTypeOptions::IsSetType(SourceType)) {
                // Many files into one table: the table holds the columns of all of them.
                TConvertTypeOptions ConvertType;
                ConvertType.LoadFromFile(FSessionFile, Section);
                SourceSet = Factory->NewSourceSetOptions(ConvertType);
                SourceSet->LoadFromFile(FSessionFile, Section);
                Creator.ProposeTableForSet(*SourceSet);
            } else {
                Source = Factory->NewSourceOptions(SourceType.empty() ? "Rdf" : SourceType);
                Source->LoadFromFile(FSessionFile, Section);
                Creator.SetSourceOptions(Source.get());
                Creator.ProposeTable();
            }
        } catch (const std::exception& E) {
            throw ESourceError("create_table: " + Table + ": " + E.what());
        }
        Creator.SetTableName(Table);
        bool Created = false;
        try {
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
        FLogger->Error("create_table: " + (Table.empty() ? std::string() : Table + ": ") + E.what());
        return false;
    }
}

void TDBConvertCmdLineProcessor::ExecuteSqlFile()
{
    TDBObjectFactory* Factory = nullptr;
    if (FSqlTarget == "source")
        Factory = FSourceDBObjectFactory;
    else if (FSqlTarget == "dest")
        Factory = FDestDBObjectFactory;
    else
        Factory = FSourceDBObjectFactory != nullptr ? FSourceDBObjectFactory : FDestDBObjectFactory;
    if (Factory == nullptr) {
        FLogger->Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
        return;
    }
    FLogger->Info("start execute sql.");
    TUniSqlExecutor Executor(&Factory->GetConnection());
    bool Read = false;
    try {
        const std::string Text = LoadTextFile(FSqlFile);
        Read = true;
        FLogger->Info(Text);
        Executor.Execute(Text);
        NoteRan(true);
    } catch (const std::exception& E) {
        FLogger->Error(std::string("exception: ") + E.what());
        if (Read)
            NoteRan(false);
    }
    FLogger->Info("end execute sql.");
}

} // namespace quill
