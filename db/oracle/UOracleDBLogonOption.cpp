/*
 * Holds the Oracle logon fields and moves them between the settings store, an ini section,
 * command-line parameters and a live connection. GetServerText builds the server text a connection
 * gets, either a TNS alias or host:port:SID, and ReadFromConnection splits that text back into
 * Server, Port and Database. The number of ":" in Database decides whether it already is a whole
 * direct address. Mode and the unicode choice travel as connection-specific options, mapped to and
 * from their cm* names.
 */
#include "db/oracle/UOracleDBLogonOption.h"

#include <algorithm>

#include "db/UDBConnection.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// Counts ":" anywhere in the text: "db:1521:ORCL" gives 2, a plain alias gives 0.
std::size_t ColonCount(const std::string& Text)
{
    return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), ':'));
}

// The Oracle-prefixed name wins when it is not blank after trimming; otherwise the generic name is
// used. Both are trimmed.
std::string FirstParam(const TNameValueList& Params, const char* Preferred, const char* Fallback)
{
    const std::string Value = Trim(Params.Value(Preferred));
    return Value.empty() ? Trim(Params.Value(Fallback)) : Value;
}

} // namespace

bool TOracleDBLogonOption::Validate()
{
    // Cleared first so a message from an earlier failed check does not remain. Only the first
    // missing field is reported.
    ErrorMessage.clear();
    if (Username.empty())
        ErrorMessage = "Please enter Username.";
    else if (Password.empty())
        ErrorMessage = "Please enter Password.";
    else if (Database.empty())
        ErrorMessage = "Please choose Access file.";
    return ErrorMessage.empty();
}

void TOracleDBLogonOption::LoadFromRegistry(const TSettingsStore& Store, const std::string& Name)
{
    // The base class loads its shared values first. This method does not read Password.
    TDBLogonOption::LoadFromRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    Username = Store.ReadString(Key, "Username");
    Protocol = Store.ReadString(Key, "Protocol");
    Server = Store.ReadString(Key, "Server");
    Port = Store.ReadString(Key, "Port");
    Database = Store.ReadString(Key, "Database");
    Mode = Store.ReadString(Key, "Mode");
}

void TOracleDBLogonOption::SaveToRegistry(TSettingsStore& Store, const std::string& Name) const
{
    TDBLogonOption::SaveToRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    Store.WriteString(Key, "Username", Username);
    Store.WriteString(Key, "Protocol", Protocol);
    Store.WriteString(Key, "Server", Server);
    Store.WriteString(Key, "Port", Port);
    Store.WriteString(Key, "Database", Database);
    Store.WriteString(Key, "Mode", Mode);
}

void TOracleDBLogonOption::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TDBLogonOption::LoadFromIni(Ini, Section);
    Username = Ini.ReadString(Section, "Username", "");
    Protocol = Ini.ReadString(Section, "Protocol", "");
    Server = Ini.ReadString(Section, "Server", "");
    // A missing port falls back to 1521, the same as the field's default; the other values fall
    // back to empty.
    Port = Ini.ReadString(Section, "Port", "1521");
    Database = Ini.ReadString(Section, "Database", "");
    Mode = Ini.ReadString(Section, "Mode", "");
}

void TOracleDBLogonOption::SaveToIni(TIniFile& Ini, const std::string& Section) const
{
    TDBLogonOption::SaveToIni(Ini, Section);
    Ini.WriteString(Section, "Username", Username);
    Ini.WriteString(Section, "Protocol", Protocol);
    Ini.WriteString(Section, "Server", Server);
    Ini.WriteString(Section, "Port", Port);
    Ini.WriteString(Section, "Database", Database);
    Ini.WriteString(Section, "Mode", Mode);
}

void TOracleDBLogonOption::LoadFromCmdParams(const TNameValueList& Params)
{
    Username = FirstParam(Params, "oracle_username", "username");
    Password = FirstParam(Params, "oracle_password", "password");
    Database = FirstParam(Params, "oracle_database", "database");
    const std::string OraMode = Trim(Params.Value("oracle_mode"));
    // A value from oracle_mode is lower-cased, but one from mode is kept as given;
    // WriteToConnection compares in lower case either way.
    Mode = OraMode.empty() ? Trim(Params.Value("mode")) : LowerCase(OraMode);
    const std::string OraUnicode = Trim(Params.Value("oracle_unicode"));
    UseUnicode = OraUnicode.empty() ? Trim(Params.Value("unicode")) : LowerCase(OraUnicode);
    // With neither parameter given, UseUnicode becomes "False".
    if (UseUnicode.empty())
        UseUnicode = "False";
    // A TNS alias goes through the client by that alias; only host:port:SID is direct.
    Protocol = ColonCount(Database) >= 2 ? ProtocolTCP : ProtocolOCI;
}

std::string TOracleDBLogonOption::GetCmdParamsText() const
{
    // The database is written as the server text, so a TCP/IP logon comes out as host:port:SID.
    // LoadFromCmdParams sees the two ":" in it and picks TCP/IP again.
    return " oracle_username=\"" + Username + "\" oracle_password=\"" + Password + "\" oracle_database=\"" +
           GetServerText() + "\" oracle_mode=\"" + Mode + "\" oracle_unicode=\"" + UseUnicode + "\"";
}

std::string TOracleDBLogonOption::GetServerText() const
{
    // The text is already a whole address, so Server and Port are not added.
    if (ColonCount(Database) >= 2)
        return Database;
    // Without a host there is nothing to connect to directly: "::alias" would only fail, so
    // the alias is used through the client instead.
    if (Protocol == ProtocolOCI || Trim(Server).empty())
        return Database;
    // Server "db", Port "1521" and Database "ORCL" give "db:1521:ORCL".
    return Server + ":" + Port + ":" + Database;
}

void TOracleDBLogonOption::WriteToConnection(TDBConnection& Connection) const
{
    Connection.SetUsername(Username);
    Connection.SetPassword(Password);
    const std::string ServerText = GetServerText();
    Connection.SetServer(ServerText);
    // Only a direct address sets Direct, which IsLoaderUsable reads; for an alias, Direct is left
    // as it was.
    if (ColonCount(ServerText) >= 2)
        Connection.SpecificOptions().SetValue("Direct", "True");
    Connection.SpecificOptions().SetValue("UseUnicode", UseUnicode);
    // CharLength is "1" only when UseUnicode is "true" in any case, and "0" for anything else,
    // including empty.
    Connection.SpecificOptions().SetValue("CharLength", LowerCase(UseUnicode) == "true" ? "1" : "0");
    const std::string M = LowerCase(Mode);
    // Any other mode, such as "normal" or empty, becomes cmNormal.
    Connection.SpecificOptions().SetValue("ConnectMode", M == "sysdba"    ? "cmSysDBA"
                                                         : M == "sysoper" ? "cmSysOper"
                                                                          : "cmNormal");
}

void TOracleDBLogonOption::ReadFromConnection(const TDBConnection& Connection)
{
    Username = Connection.Username();
    Password = Connection.Password();
    const std::string& Text = Connection.Server();
    // A text with no ":" is an alias; Server and Port keep their earlier values.
    if (Text.find(':') == std::string::npos) {
        Protocol = ProtocolOCI;
        Database = Text;
    } else {
        Protocol = ProtocolTCP;
        const std::size_t First = Text.find(':');
        const std::size_t Second = Text.find(':', First + 1);
        Server = Text.substr(0, First);
        // "db:1521" gives Port 1521 and an empty Database; "db:1521:ORCL" gives Port 1521 and
        // Database ORCL. Everything after the second ":" goes to Database.
        if (Second == std::string::npos) {
            Port = Text.substr(First + 1);
            Database.clear();
        } else {
            Port = Text.substr(First + 1, Second - First - 1);
            Database = Text.substr(Second + 1);
        }
    }
    const std::string ConnectMode = Connection.SpecificOptions().Value("ConnectMode");
    // The mode comes back in lower case, and any unknown name becomes "normal".
    Mode = ConnectMode == "cmSysDBA" ? "sysdba" : ConnectMode == "cmSysOper" ? "sysoper" : "normal";
    // Taken as stored, so it may be empty.
    UseUnicode = Connection.SpecificOptions().Value("UseUnicode");
}

} // namespace quill
