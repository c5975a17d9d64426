/*
 * Stores the Sqlite logon's database file path beside the base option's values in the settings
 * store and INI files. It also reads the path from command parameters and copies it to and from a
 * connection. The path is the only value this kind adds.
 */
#include "db/sqlite/USqliteDBLogonOption.h"

#include "db/UDBConnection.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"

namespace quill {

bool TSqliteDBLogonOption::Validate()
{
    // A path of only blanks counts as empty, and success clears the message so no earlier error
    // remains.
    ErrorMessage = Trim(Database).empty() ? "Please choose the database file." : "";
    return ErrorMessage.empty();
}

void TSqliteDBLogonOption::LoadFromRegistry(const TSettingsStore& Store, const std::string& Name)
{
    // Base values first, then Database under the same key; the INI pair below keeps the same
    // order.
    TDBLogonOption::LoadFromRegistry(Store, Name);
    Database = Store.ReadString(LogonKey(Name), "Database");
}

void TSqliteDBLogonOption::SaveToRegistry(TSettingsStore& Store, const std::string& Name) const
{
    TDBLogonOption::SaveToRegistry(Store, Name);
    Store.WriteString(LogonKey(Name), "Database", Database);
}

void TSqliteDBLogonOption::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TDBLogonOption::LoadFromIni(Ini, Section);
    Database = Ini.ReadString(Section, "Database", "");
}

void TSqliteDBLogonOption::SaveToIni(TIniFile& Ini, const std::string& Section) const
{
    TDBLogonOption::SaveToIni(Ini, Section);
    Ini.WriteString(Section, "Database", Database);
}

void TSqliteDBLogonOption::LoadFromCmdParams(const TNameValueList& Params)
{
    // Both names are trimmed, and sqlite_database wins when both are given; no user is read.
    Database = Trim(Params.Value("sqlite_database"));
    if (Database.empty())
        Database = Trim(Params.Value("database"));
    Password = Trim(Params.Value("password"));
}

std::string TSqliteDBLogonOption::GetCmdParamsText() const
{
    // The leading space lets the text be appended to other parameters: "/tmp/a.db" gives '
    // dbtype="Sqlite" database="/tmp/a.db"'.
    return " dbtype=\"Sqlite\" database=\"" + Database + "\"";
}

void TSqliteDBLogonOption::ReadFromConnection(const TDBConnection& Connection)
{
    Database = Connection.Database();
}

void TSqliteDBLogonOption::WriteToConnection(TDBConnection& Connection) const
{
    Connection.SetDatabase(Database);
}

} // namespace quill
