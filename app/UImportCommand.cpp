/*
 * Turns the parameters of a one-line import into a TImportRequest, writes that request as the keys
 * of a session file's "Load" section, and loads such a file into a convert session through the
 * session object factory. FromParams checks every value and fills in the defaults: absolute paths,
 * the data mode, the table name and the load type. WriteSessionKeys has to write the file before
 * LoadImportSession reads it, and TPrivateTempFolder gives that file a place of its own. The file
 * also checks the parameter names against a fixed list and suggests the nearest known name by edit
 * distance.
 */
#include "app/UImportCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/USessionObjectFactory.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

// What a folder import reads when filter= is not given: the extensions of the RDF formats.
constexpr const char* DefaultFolderFilter = "*.ttl;*.n3;*.nt;*.nq;*.rdf;*.owl;*.xml;*.jsonld;*.json";
// WriteSessionKeys writes into this section, and LoadImportSession reads from it when the session
// names no section of its own.
constexpr const char* SessionSection = "Load";

// Only these three prefixes make the source a download; any other text is taken as a local file or
// folder.
bool IsUrlText(const std::string& Text)
{
    return StartsText("http://", Text) || StartsText("https://", Text) || StartsText("ftp://", Text);
}

// The URL's last path segment without its query; "a" when that is empty.
std::string UrlFileName(const std::string& Url)
{
    std::string Path = Url.substr(0, Url.find_first_of("?#"));
    const std::size_t Scheme = Path.find("://");
    if (Scheme != std::string::npos)
        Path = Path.substr(Scheme + 3);
    const std::size_t Slash = Path.rfind('/');
    std::string Name = Slash == std::string::npos ? std::string() : Path.substr(Slash + 1);
    return Name.empty() ? std::string("a") : Name;
}

// When absolute() fails, the path comes back as given; lexically_normal removes "." and ".."
// segments without touching the disk.
std::string AbsolutePath(const std::string& Path)
{
    std::error_code Error;
    const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
    return Error ? Path : Absolute.lexically_normal().string();
}

// Any other text, the empty one included, counts as no.
bool IsYes(const std::string& Value)
{
    return SameText(Value, "yes") || SameText(Value, "true") || Value == "1";
}

// Levenshtein distance kept in one row: Row[j] holds the distance between A's first i characters
// and B's first j characters, and Diagonal keeps the previous row's value at j-1. For example,
// "sesion" against "session" gives 1.
std::size_t EditDistance(const std::string& A, const std::string& B)
{
    std::vector<std::size_t> Row(B.size() + 1);
    for (std::size_t j = 0; j <= B.size(); ++j)
        Row[j] = j;
    for (std::size_t i = 1; i <= A.size(); ++i) {
        std::size_t Diagonal = Row[0];
        Row[0] = i;
        for (std::size_t j = 1; j <= B.size(); ++j) {
            const std::size_t Above = Row[j];
            const std::size_t Cost = A[i - 1] == B[j - 1] ? 0 : 1;
            Row[j] = std::min({Row[j] + 1, Row[j - 1] + 1, Diagonal + Cost});
            Diagonal = Above;
        }
    }
    return Row[B.size()];
}

} // namespace

bool TImportRequest::IsDataMode(const std::string& Value)
{
    // Trimmed and lower-cased, so "Relational" and " SPO " both match.
    const std::string Mode = LowerCase(Trim(Value));
    return Mode == "s-p-o" || Mode == "spo" || Mode == "relational";
}

// The order matters: IsUrl and IsFolder must be known before DownloadFile and the default table,
// and ClassType before DataMode.
TImportRequest TImportRequest::FromParams(const TNameValueList& Params)
{
    auto Param = [&Params](const char* Name) { return Trim(Params.Value(Name)); };
    TImportRequest R;
    R.Source = Param("import");
    if (R.Source.empty())
        throw EQuillError("import: no source given (import=FILE, FOLDER or URL).");
    R.IsUrl = IsUrlText(R.Source);
    if (R.IsUrl) {
        R.DownloadFile = Param("download_to");
        R.DownloadFile = R.DownloadFile.empty() ? GetAppDataFolder("Quillmore") + UrlFileName(R.Source)
                                                : AbsolutePath(R.DownloadFile);
    } else {
        std::error_code Error;
        // The error_code overload makes a missing or unreadable path count as no folder instead of
        // throwing; such a file is then refused later by the caller's exists() check.
        R.IsFolder = std::filesystem::is_directory(R.Source, Error);
        R.Source = AbsolutePath(R.Source);
    }
    R.Filter = Param("filter");
    // The default is set for single files too, but only a folder writes Filter into the session.
    if (R.Filter.empty())
        R.Filter = DefaultFolderFilter;
    R.Recursive = IsYes(Param("recursive"));

    R.ClassType = Param("class");
    const std::string Mode = Param("mode");
    // An explicit data mode wins. Otherwise class= decides: class=schema:Person without mode=
    // gives Relational, and no class gives S-P-O.
    if (IsDataMode(Mode))
        R.DataMode = SameText(Mode, "relational") ? "Relational" : "S-P-O";
    else
        R.DataMode = R.ClassType.empty() ? "S-P-O" : "Relational";

    R.Table = Param("table");
    if (R.Table.empty()) {
        if (R.IsFolder)
            throw EQuillError("import: a folder is imported into one table; name it with table=.");
        // As the table proposal names it: the class in the relational mode, else the file.
        const std::size_t Local = R.ClassType.find_last_of(":/#");
        if (R.DataMode == "Relational" && !R.ClassType.empty())
            R.Table = Local == std::string::npos ? R.ClassType : R.ClassType.substr(Local + 1);
        else
            R.Table = ExtractFileNameNoExt(R.IsUrl ? R.DownloadFile : R.Source);
    }
    R.Schema = Param("schema");

    // Empty keeps the default Append, and the name is lower-cased before the lookup.
    const std::string LoadType = LowerCase(Param("load_type"));
    if (!LoadType.empty()) {
        const std::optional<TLoadType> Found = FindLoadType(LoadType);
        if (!Found)
            throw EQuillError("load_type: '" + LoadType + "' is none of append, replace, update, upsert.");
        R.LoadType = *Found;
    }
    R.Key = Param("key");
    // Checked only after both load_type= and key= are read, so the order of the parameters on the
    // command line does not matter.
    if (IsKeyedLoadType(R.LoadType) && R.Key.empty())
        throw EQuillError("load_type=" + LowerCase(LoadTypeName(R.LoadType)) +
                          " needs key= (the key column, several separated by \",\").");
    R.SqlFile = Param("sql_file");
    if (!R.SqlFile.empty())
        R.SqlFile = AbsolutePath(R.SqlFile);

    const std::string Errors = Param("errors");
    if (!Errors.empty()) {
        // Text that is not a number falls back to -1 and is refused, as are negative numbers; the
        // upper bound keeps the cast to int in range. errors=0 is accepted.
        const long long Value = StrToIntDef(Errors, -1);
        if (Value < 0 || Value > 2147483647)
            throw EQuillError("errors: '" + Errors + "' is no number of errors to allow.");
        R.ErrorsToAllow = static_cast<int>(Value);
    }
    R.SaveSession = Param("save_session");

    const std::string Preview = Param("preview");
    if (!Preview.empty()) {
        // Zero is refused here as well, so preview=0 is an error rather than "no preview".
        const long long Rows = StrToIntDef(Preview, -1);
        if (Rows <= 0 || Rows > 1000000)
            throw EQuillError("preview: '" + Preview + "' is no number of rows.");
        R.PreviewRows = static_cast<int>(Rows);
    }
    R.Profile = IsYes(Param("profile"));
    return R;
}

std::string TImportRequest::ConvertType() const
{
    return IsFolder ? "RdfSetToTable" : "RdfToTable";
}

void TImportRequest::WriteSessionKeys(const std::string& FileName) const
{
    std::error_code Error;
    // Removing the file first keeps keys of an earlier file with the same name from surviving; a
    // missing file only sets Error, which is ignored.
    std::filesystem::remove(FileName, Error);
    TIniFile Ini(FileName);
    const char* S = SessionSection;
    Ini.WriteString(S, "ConvertType", ConvertType());
    Ini.WriteString(S, "SourceType", IsFolder ? "RdfSet" : "Rdf");
    Ini.WriteString(S, "DestType", "Table");
    if (IsFolder) {
        Ini.WriteString(S, "DataFolder", Source);
        Ini.WriteBool(S, "Recursive", Recursive);
        Ini.WriteString(S, "Filter", Filter);
        Ini.WriteBool(S, "MoveFiles", false);
    } else if (IsUrl) {
        // For a URL, SourceFile is the local download target and SourceUrl the address it is
        // fetched from.
        Ini.WriteString(S, "SourceFile", DownloadFile);
        Ini.WriteString(S, "SourceUrl", Source);
    } else {
        Ini.WriteString(S, "SourceFile", Source);
    }
    // A folder's item options read their keys only from files that have this one.
    Ini.WriteBool(S, "MapColumns", false);
    Ini.WriteString(S, "RdfDataMode", DataMode);
    Ini.WriteString(S, "RdfClassType", ClassType);
    Ini.WriteString(S, "DestSchema", Schema);
    Ini.WriteString(S, "DestTable", Table);
    // The load type is stored as its enum's integer value.
    Ini.WriteInteger(S, "LoadType", static_cast<int>(LoadType));
    // UpdateKey is written only for keyed load types, which FromParams has already made sure have
    // a key.
    if (IsKeyedLoadType(LoadType))
        Ini.WriteString(S, "UpdateKey", Key);
    if (SqlFile.empty()) {
        Ini.WriteString(S, "SaveTo", "Database Table");
    } else {
        Ini.WriteString(S, "SaveTo", "SQL File");
        Ini.WriteString(S, "SaveToSqlFile", SqlFile);
    }
    Ini.WriteInteger(S, "ErrorsToAllow", ErrorsToAllow);
    UpdateSessionIniFile(Ini);
}

std::unique_ptr<TConvertSession> LoadImportSession(TConvertSessionObjectFactory& Factory, const TIniFile& Ini)
{
    const std::string& FileName = Ini.FileName();
    std::unique_ptr<TConvertTypeOptions> ConvertType = TConvertTypeOptions::CreateFromSessionFile(Ini);
    if (!ConvertType)
        throw EQuillError("import: no session section in " + FileName);
    std::unique_ptr<TConvertSession> Session = Factory.NewSession(std::move(ConvertType));
    // The session's own section name is preferred when it has one.
    const std::string Section = Session->Section().empty() ? std::string(SessionSection) : Session->Section();
    // As TConvertSession::LoadFromFile reads a session file, without entering the file in the
    // list of recent sessions.
    for (const auto& Model : Session->Models()) {
        // Errors of the source set model are raised again as ESourceError so that callers can tell
        // an unreadable source apart from other failures. ESourceError is caught first so it
        // passes through unwrapped, and errors of any other model go on unchanged.
        try {
            Model->LoadFromIni(Ini, Section);
            Model->Refresh();
        } catch (const ESourceError&) {
            throw;
        } catch (const std::exception& E) {
            if (Model.get() == &Session->SourceSet())
                throw ESourceError(E.what());
            throw;
        }
    }
    return Session;
}

TPrivateTempFolder::TPrivateTempFolder()
{
    const char* Tmp = std::getenv("TMPDIR");
    // TMPDIR is used when it is set and not empty, else /tmp; mkdtemp replaces the trailing XXXXXX
    // in place and creates the folder readable only by its owner.
    std::string Pattern = std::string(Tmp != nullptr && *Tmp != '\0' ? Tmp : "/tmp") + "/quillmore-XXXXXX";
    if (::mkdtemp(Pattern.data()) == nullptr)
        throw EInOutError("Can not create a temporary folder in " + Pattern.substr(0, Pattern.rfind('/')));
    FPath = Pattern;
}

TPrivateTempFolder::~TPrivateTempFolder()
{
    std::error_code Error;
    // The error_code overload keeps the destructor from throwing; if removal fails, the folder
    // stays.
    std::filesystem::remove_all(FPath, Error);
}

const std::vector<std::string>& KnownParamNames()
{
    // A function-local static, built once on the first call.
    static const std::vector<std::string> Names = {
        // actions
        "workspace", "session", "import", "source_sql", "dest_sql", "sql",
        // the run
        "logfile", "create_table",
        // the logon (names with "database" or "server" are known besides)
        "dbtype", "username", "password", "mode", "unicode", "oracle_username", "oracle_password", "oracle_mode",
        "oracle_unicode", "database", "port", "postgres_username", "postgres_password", "postgres_port",
        // the import
        "download_to", "filter", "recursive", "class", "table", "schema", "load_type", "key", "sql_file", "errors",
        "save_session", "preview", "profile"};
    return Names;
}

bool IsKnownParamName(const std::string& Name)
{
    const std::string Lower = LowerCase(Name);
    // A substring test on the lower-cased name, so names such as "sqlite_database" count as known
    // without being listed.
    if (Lower.find("database") != std::string::npos || Lower.find("server") != std::string::npos)
        return true;
    const auto& Names = KnownParamNames();
    return std::find(Names.begin(), Names.end(), Lower) != Names.end();
}

std::string ClosestParamName(const std::string& Name)
{
    const std::string Lower = LowerCase(Name);
    std::string Best;
    std::size_t BestDistance = 0;
    for (const std::string& Known : KnownParamNames()) {
        const std::size_t Distance = EditDistance(Lower, Known);
        // Only a strictly smaller distance replaces Best, so on a tie the name earlier in the list
        // wins.
        if (Best.empty() || Distance < BestDistance) {
            Best = Known;
            BestDistance = Distance;
        }
    }
    // A slip of a letter or two; a third of a long name.
    const std::size_t Allowed = std::max<std::size_t>(2, Lower.size() / 3);
    // For example, "sesion" has 6 letters, so Allowed is max(2, 2) = 2; its distance to "session"
    // is 1, so "session" is suggested. A one-letter name would need a distance below 1, so it
    // never gets a suggestion.
    return !Best.empty() && BestDistance <= Allowed && BestDistance < Lower.size() ? Best : std::string();
}

std::vector<std::string> UnknownParamMessages(const TNameValueList& Params)
{
    std::vector<std::string> Messages;
    // Messages follow the order of Params.Items().
    for (const auto& [Name, Value] : Params.Items()) {
        if (IsKnownParamName(Name))
            continue;
        std::string Text = "Unknown parameter '" + Name + "'";
        const std::string Closest = ClosestParamName(Name);
        if (!Closest.empty())
            Text += " (did you mean '" + Closest + "'?)";
        Messages.push_back(Text);
    }
    return Messages;
}

} // namespace quill
