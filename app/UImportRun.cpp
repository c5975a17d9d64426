// The one-line import of the command-line processor: import=, its preview and profile,
// save_session=, and the report of unknown parameter names.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/UConvertSessionCmdHandler.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UImportCommand.h"
#include "app/UProfile.h"
#include "app/UStderrLogAppender.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UDestTableCreator.h"
#include "db/UTableCreator.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

namespace {

// The same section name UImportCommand writes the import keys into.
constexpr const char* ImportSection = "Load";
// Longer values are cut in the preview, so that a row still fits a terminal line or two.
constexpr std::size_t PreviewCellLimit = 60;

// Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are not counted, so a cut
// never splits a character. Once the 61st character comes, "..." is added and reading stops; 70
// ASCII letters give the first 60 plus "...". Control characters and DEL become spaces, so a cell
// stays on one line.
std::string PreviewCell(const std::string& Value)
{
    std::string Cell;
    std::size_t Chars = 0;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        const auto C = static_cast<unsigned char>(Value[i]);
        if ((C & 0xC0) != 0x80 && ++Chars > PreviewCellLimit) {
            Cell += "...";
            break;
        }
        Cell += C < ' ' || C == 0x7f ? ' ' : static_cast<char>(C);
    }
    return Cell;
}

// The rows of every item of a source set, as the record loop reads them: Visit(names, values)
// per row until it answers false.
template <class TVisit>
void ReadSetRows(TSourceSetOptions& Set, TVisit&& Visit)
{
    const int32_t Count = Set.GetItemCount();
    for (int32_t Item = 0; Item < Count; ++Item) {
        // Each item is selected and prepared before its reader opens, and its reader is closed
        // before the next item, or before returning when Visit asked to stop.
        Set.ConfigItem(Item);
        TSourceOptions& Source = Set.ItemOptions();
        Source.PrepareConvert();
        TDataReader& Reader = Source.GetDataReader();
        Reader.Open();
        // When the count is known, the reader moves to record 1 and the loop also stops once the
        // record number passes Total. With an unknown count, HasNext alone ends the loop.
        const bool Known = !Reader.IsRecordCountUnknown();
        const int32_t Total = Known ? Reader.GetRecordCount() : 0;
        if (Known && Total > 0)
            Reader.GotoIndex(1);
        const int32_t Fields = Reader.GetFieldCount();
        // Field names are read again for each item, because items of a set may have different
        // fields.
        std::vector<std::string> Names(static_cast<std::size_t>(Fields));
        for (int32_t i = 0; i < Fields; ++i)
            Reader.GetFieldName(i, Names[static_cast<std::size_t>(i)]);
        std::vector<std::string> Values(Names.size());
        bool More = true;
        while (More && Reader.HasNext() && !(Known && Reader.GetRecNo() > Total)) {
            for (int32_t i = 0; i < Fields; ++i)
                Reader.FilteredValue(i, Values[static_cast<std::size_t>(i)]);
            More = Visit(Names, Values);
            Reader.Next();
        }
        Reader.Close();
        if (!More)
            return;
    }
}

} // namespace

TNameValueList TDBConvertCmdLineProcessor::LogonParams() const
{
    TNameValueList Params = FNamedParams;
    // mode= is shared: a data mode (S-P-O, SPO, Relational) is removed so that the logon never
    // sees it, while any other value stays as the logon mode.
    if (FPlan.Action == TCmdLinePlan::TAction::Import && TImportRequest::IsDataMode(Params.Value("mode")))
        Params.Delete("mode");
    return Params;
}

void TDBConvertCmdLineProcessor::ReportUnknownParams()
{
    // Each message goes to the logger, if there is one, and also straight to standard error at
    // warning level.
    const std::vector<std::string> Messages = UnknownParamMessages(FNamedParams);
    if (Messages.empty())
        return;
    // The standard error appender shows errors only; a slip of the pen is worth a warning there.
    TStderrLogAppender Stderr(FProgramName);
    Stderr.SetLevel(TLogLevel::Warn);
    for (const std::string& Message : Messages) {
        if (FLogger != nullptr)
            FLogger->Warn(Message);
        Stderr.Append(std::string(LogLevelTag(TLogLevel::Warn)) + Message);
    }
}

bool TDBConvertCmdLineProcessor::SaveImportSession(const TImportRequest& Request)
{
    const std::string& File = Request.SaveSession;
    // The backup is taken before WriteSessionKeys replaces the file. The logon goes into its
    // "TargetDB" section only afterwards, because WriteSessionKeys removes the file first. Any
    // exception makes the save fail with false.
    try {
        BackupSessionFile(File);
        Request.WriteSessionKeys(File);
        if (FDestDBObjectFactory != nullptr) {
            TDBLogonOption& Option = FDestDBObjectFactory->GetDBLogon().LogonOption();
            TNameValueList Params = LogonParams();
            // A database file named relative to where this run started must still be found by
            // a scheduled run that starts elsewhere.
            if (SameText(FDestDBObjectFactory->GetDBType(), "Sqlite"))
                for (const char* Name : {"sqlite_database", "database"}) {
                    // Both spellings of the database name are made absolute; ":memory:" is no file
                    // path and stays as given.
                    const std::string Value = Trim(Params.Value(Name));
                    if (!Value.empty() && Value != ":memory:")
                        Params.SetValue(Name, std::filesystem::absolute(Value).lexically_normal().string());
                }
            Option.LoadFromCmdParams(Params);
            Option.SaveToIni(File, "TargetDB");
        }
    } catch (const std::exception& E) {
        FLogger->Error("save_session: " + std::string(E.what()));
        return false;
    }
    FLogger->Info("Session saved to " + File);
    return true;
}

int TDBConvertCmdLineProcessor::RunImport()
{
    TImportRequest Request;
    try {
        // The checks run in order (parameters, session factory, source, save_session name, logon,
        // saving) and each failure returns ExitNothingRan before anything is imported.
        Request = TImportRequest::FromParams(FNamedParams);
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return ExitNothingRan;
    }
    auto* Factory = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory);
    if (Factory == nullptr) {
        FLogger->Error("import: the session factory makes no sessions.");
        return ExitNothingRan;
    }
    // URLs are fetched later, and a folder was already found as a directory, so only a single
    // local file is checked here.
    if (!Request.IsUrl && !Request.IsFolder && !std::filesystem::exists(Request.Source)) {
        FLogger->Error("import: " + Request.Source + " not exists.");
        return ExitNothingRan;
    }
    if (!Request.SaveSession.empty() && !FSessionObjectFactory->IsSessionFile(Request.SaveSession)) {
        FLogger->Error("save_session: " + Request.SaveSession + " is no session file name: this import is saved as " +
                       (Request.IsFolder ? "*.rin." : "*.rif."));
        return ExitNothingRan;
    }
    // Preview and profile write nothing, so they skip the database logon.
    const bool WritesNothing = Request.PreviewRows > 0 || Request.Profile;
    if (!WritesNothing && !LogonDatabases())
        return ExitNothingRan;
    if (!Request.SaveSession.empty() && !SaveImportSession(Request))
        return ExitNothingRan;

    // Temp lives until this method returns, so the session file it holds is there for the whole
    // run and is removed afterwards.
    const TPrivateTempFolder Temp;
    // The extension is the one save_session= requires for this kind of import.
    const std::string SessionFile = Temp.Path() + (Request.IsFolder ? "/import.rin" : "/import.rif");
    const std::string Name = "import " + Request.Source;
    try {
        Request.WriteSessionKeys(SessionFile);
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return ExitNothingRan;
    }
    FLogger->Info(Name);
    if (WritesNothing)
        return ShowImport(Request, SessionFile);
    // As RunSession runs a session file.
    try {
        const TIniFile Ini(SessionFile);
        // The destination table is created before the session is loaded and run.
        if (FPlan.CreateTable && !CreateMissingDestTable(Ini))
            return ExitNothingRan;
        std::unique_ptr<TConvertSession> Session;
        try {
            Session = LoadImportSession(*Factory, Ini);
        } catch (const ESourceError& E) {
            FLogger->Error(Name + ", " + E.what());
            return ExitPartly;
        }
        TConvertSessionCmdHandler Handler(*FSessionObjectFactory);
        // ExitSucceeded only when the session reports that it ran fully.
        return Handler.ExecuteSession(std::move(Session), SessionFile, Name, FLogFile) ? ExitSucceeded : ExitPartly;
    } catch (const ESourceError& E) {
        FLogger->Error(E.what());
        return ExitPartly;
    } catch (const std::exception& E) {
        FLogger->Error(E.what());
        return ExitNothingRan;
    }
}

// Builds only the source set from the temporary session file, with no full session and no writing.
// The destination factory is still needed, because its table creator names the columns and chooses
// their types.
int TDBConvertCmdLineProcessor::ShowImport(const TImportRequest& Request, const std::string& SessionFile)
{
    auto* Factory = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory);
    if (FDestDBObjectFactory == nullptr || Factory == nullptr) {
        FLogger->Error("import: there is no destination kind to show the rows for.");
        return ExitNothingRan;
    }
    try {
        const TIniFile Ini(SessionFile);
        TConvertTypeOptions ConvertType;
        ConvertType.LoadFromIni(Ini, ImportSection);
        std::unique_ptr<TSourceSetOptions> Set = Factory->NewSourceSetOptions(ConvertType);
        try {
            Set->LoadFromIni(Ini, ImportSection);
        } catch (const std::exception& E) {
            // Any error while the set loads its keys counts as a source error.
            throw ESourceError(E.what());
        }
        if (Set->GetItemCount() <= 0)
            throw ESourceError("There is no source file in " + Request.Source);

        // Named as create_table=yes would name the columns.
        TDestTableCreator Creator(*FDestDBObjectFactory);
        Creator.SetSchema(Request.Schema);
        std::map<std::string, std::string> DestNames;
        // Caches each source name's normalized destination name. The returned reference stays
        // valid, because inserting into a std::map does not move existing elements.
        auto DestName = [&](const std::string& Source) -> const std::string& {
            auto It = DestNames.find(Source);
            if (It == DestNames.end())
                It = DestNames.emplace(Source, Creator.Creator().NormalizeFieldName(Source)).first;
            return It->second;
        };

        if (Request.PreviewRows > 0) {
            std::vector<std::string> Header;
            std::vector<std::vector<std::string>> Rows;
            // Columns are gathered as rows come. The header starts from the first row's names, a
            // later new name is appended, and earlier rows are padded with empty cells. Two source
            // names that normalize to the same name share a column, and the later value wins.
            ReadSetRows(*Set, [&](const std::vector<std::string>& Names, const std::vector<std::string>& Values) {
                if (Header.empty())
                    for (const std::string& N : Names)
                        Header.push_back(DestName(N));
                std::vector<std::string> Row(Header.size());
                for (std::size_t i = 0; i < Names.size(); ++i) {
                    const std::string& Column = DestName(Names[i]);
                    auto At = std::find(Header.begin(), Header.end(), Column);
                    if (At == Header.end()) {
                        Header.push_back(Column);
                        for (auto& Earlier : Rows)
                            Earlier.resize(Header.size());
                        Row.resize(Header.size());
                        At = Header.end() - 1;
                    }
                    Row[static_cast<std::size_t>(At - Header.begin())] = PreviewCell(Values[i]);
                }
                Rows.push_back(std::move(Row));
                // Asks the reader to stop once PreviewRows rows are held; with preview=5, the
                // fifth row returns false.
                return static_cast<int>(Rows.size()) < Request.PreviewRows;
            });
            std::cout << "Preview of " << Request.Source << " into " << Request.Table << " (" << Request.DataMode
                      << (Request.ClassType.empty() ? std::string() : ", class " + Request.ClassType) << "): first "
                      << Rows.size() << " rows\n"
                      << FormatTextTable(Header, Rows) << std::flush;
        }

        if (Request.Profile) {
            // The proposal create_table=yes would make of the same session.
            if (Request.IsFolder) {
                // A folder gets one table proposed over all its items; a single file is proposed
                // from the set's item options.
                Creator.ProposeTableForSet(*Set);
            } else {
                Creator.SetSourceOptions(&Set->ItemOptions());
                Creator.ProposeTable();
            }
            // Set after proposing, so the table= name replaces the proposed one.
            Creator.SetTableName(Request.Table);
            std::unique_ptr<TTableInfo> Info = Creator.GetProposedTableInfo();
            Info->TableName = Trim(Info->TableName);
            std::map<std::string, std::string> Types;
            // Mapped columns and proposed field names are paired by position. DestNames is
            // overwritten with the proposal's names, so the profile shows the names
            // create_table=yes would use.
            const auto& Mapped = Creator.Helper().FMappedColumns;
            for (std::size_t i = 0; i < Mapped.Count() && i < Info->FieldNames.size(); ++i) {
                DestNames[Mapped.NameAt(i)] = Info->FieldNames[i];
                Types[Info->FieldNames[i]] = Info->FieldTypes.Value(Info->FieldNames[i]);
            }
            std::string SqlText;
            // No SQL is built when the proposal has no columns.
            if (!Info->FieldNames.empty()) {
                Creator.Creator().SetTableInfo(Info.get());
                Creator.Creator().BuildSql();
                SqlText = Creator.Creator().GetSqlText();
            }

            TRowsProfile Profile;
            // The profile reads every row of every item, with no preview limit.
            ReadSetRows(*Set,
                        [&Profile](const std::vector<std::string>& Names, const std::vector<std::string>& Values) {
                            Profile.AddRow(Names, Values);
                            return true;
                        });
            std::vector<std::vector<std::string>> Rows;
            bool Estimated = false;
            for (const TColumnProfile& Column : Profile.Columns()) {
                // The "~" note is printed when any column's distinct count is an estimate.
                Estimated = Estimated || Column.Distinct().IsEstimate();
                const std::string& Name = DestName(Column.Name());
                const auto Type = Types.find(Name);
                Rows.push_back({Name, Type == Types.end() ? std::string() : Type->second,
                                std::to_string(Column.MaxLength()), std::to_string(Column.Empty()),
                                (Column.Distinct().IsEstimate() ? "~" : "") + std::to_string(Column.Distinct().Count()),
                                Column.Format()});
            }
            std::cout << "Profile of " << Request.Source << " (" << Request.DataMode
                      << (Request.ClassType.empty() ? std::string() : ", class " + Request.ClassType)
                      << "): " << Profile.Rows() << " rows, " << Profile.Columns().size() << " columns, for "
                      << FDestDBObjectFactory->GetDBType() << "\n"
                      << FormatTextTable({"Column", "Type", "Max length", "Empty", "Distinct", "Format"}, Rows)
                      << (Estimated ? "(\"~\": estimated)\n" : "") << "\n"
                      << "create_table=yes runs:\n"
                      << SqlText << (SqlText.empty() || SqlText.back() == '\n' ? "" : "\n") << std::flush;
        }
        return ExitSucceeded;
    } catch (const ESourceError& E) {
        // Here both source errors and other errors give ExitPartly.
        FLogger->Error("import " + Request.Source + ", " + E.what());
        return ExitPartly;
    } catch (const std::exception& E) {
        FLogger->Error("import " + Request.Source + ", " + E.what());
        return ExitPartly;
    }
}

} // namespace quill
