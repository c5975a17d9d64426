/*
 * Moves a Postgres logon between saved settings, INI sections, command-line parameters and a
 * connection, and checks it. Username, server, port and database are extra fields on top of the
 * base logon. The port is kept as text throughout. PortNumber makes it a number only for checking
 * and for the connection: an empty port means the connection's default port.
 */
#include "db/postgres/UPostgresDBLogonOption.h"

#include "db/UDBConnection.h"
#include "db/postgres/UPostgresConnection.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// Gives the trimmed value of the Postgres-specific name, or, when that is empty or blank, the
// trimmed value of the general one. For example, postgres_port="" and port=" 6543 " give "6543".
std::string FirstParam(const TNameValueList& Params, const char* Preferred, const char* Fallback)
{
    const std::string Value = Trim(Params.Value(Preferred));
    return Value.empty() ? Trim(Params.Value(Fallback)) : Value;
}

// An empty or blank port gives the default port. Any other text must be a number from 1 to 65535,
// or the result is -1. For example, "70000" gives -1, and so does "abc", since StrToIntDef falls
// back to the -1 it is given.
int PortNumber(const std::string& Port)
{
    const std::string P = Trim(Port);
    if (P.empty())
        return TPostgresConnection::DefaultPort;
    const long long Value = StrToIntDef(P, -1);
    return Value >= 1 && Value <= 65535 ? static_cast<int>(Value) : -1;
}

} // namespace

bool TPostgresDBLogonOption::Validate()
{
    // Cleared first so that a passing check leaves no stale message. Only the first failing field
    // is reported, tested in the order user, database, port.
    ErrorMessage.clear();
    if (Trim(Username).empty())
        ErrorMessage = "Please enter Username.";
    else if (Trim(Database).empty())
        ErrorMessage = "Please enter Database.";
    else if (PortNumber(Port) < 0)
        ErrorMessage = "Please enter a valid Port.";
    return ErrorMessage.empty();
}

void TPostgresDBLogonOption::LoadFromRegistry(const TSettingsStore& Store, const std::string& Name)
{
    // The base part of the logon is loaded first. The Postgres fields follow under the same key.
    TDBLogonOption::LoadFromRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    Username = Store.ReadString(Key, "Username");
    Server = Store.ReadString(Key, "Server");
    Port = Store.ReadString(Key, "Port");
    // A logon saved without a port still shows 5432.
    if (Trim(Port).empty())
        Port = "5432";
    Database = Store.ReadString(Key, "Database");
}

void TPostgresDBLogonOption::SaveToRegistry(TSettingsStore& Store, const std::string& Name) const
{
    TDBLogonOption::SaveToRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    Store.WriteString(Key, "Username", Username);
    Store.WriteString(Key, "Server", Server);
    Store.WriteString(Key, "Port", Port);
    Store.WriteString(Key, "Database", Database);
}

void TPostgresDBLogonOption::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TDBLogonOption::LoadFromIni(Ini, Section);
    Username = Ini.ReadString(Section, "Username", "");
    Server = Ini.ReadString(Section, "Server", "");
    Port = Ini.ReadString(Section, "Port", "5432");
    Database = Ini.ReadString(Section, "Database", "");
}

void TPostgresDBLogonOption::SaveToIni(TIniFile& Ini, const std::string& Section) const
{
    TDBLogonOption::SaveToIni(Ini, Section);
    Ini.WriteString(Section, "Username", Username);
    Ini.WriteString(Section, "Server", Server);
    Ini.WriteString(Section, "Port", Port);
    Ini.WriteString(Section, "Database", Database);
}

void TPostgresDBLogonOption::LoadFromCmdParams(const TNameValueList& Params)
{
    // Only the fields named here are set. The base class's LoadFromCmdParams is not called.
    Server = FirstParam(Params, "postgres_server", "server");
    Port = FirstParam(Params, "postgres_port", "port");
    // FirstParam has trimmed the value already, so a blank port also falls back to 5432.
    if (Port.empty())
        Port = "5432";
    Database = FirstParam(Params, "postgres_database", "database");
    Username = FirstParam(Params, "postgres_username", "username");
    // A password is taken as given: blanks may belong to it.
    Password = Params.Value("postgres_password");
    if (Password.empty())
        Password = Params.Value("password");
}

std::string TPostgresDBLogonOption::GetCmdParamsText() const
{
    return " dbtype=\"Postgres\" server=\"" + Server + "\" port=\"" + Port + "\" database=\"" + Database +
           "\" username=\"" + Username + "\" password=\"" + Password + "\"";
}

void TPostgresDBLogonOption::WriteToConnection(TDBConnection& Connection) const
{
    Connection.SetUsername(Username);
    Connection.SetPassword(Password);
    Connection.SetServer(Server);
    // PortNumber gives the default port for an empty port and -1 for an invalid one. This method
    // does not validate.
    Connection.SetPort(PortNumber(Port));
    Connection.SetDatabase(Database);
}

void TPostgresDBLogonOption::ReadFromConnection(const TDBConnection& Connection)
{
    Username = Connection.Username();
    Password = Connection.Password();
    Server = Connection.Server();
    // A connection with no port set (0 or less) reads back as the default port, so a later
    // WriteToConnection gets a usable number.
    Port = IntToStr(Connection.Port() > 0 ? Connection.Port() : TPostgresConnection::DefaultPort);
    Database = Connection.Database();
}

std::string TPostgresDBLogonOption::GetConnectionName(const TDBConnection& Connection) const
{
    // An empty server (the local socket) is shown as localhost. For example, user app, no server,
    // port 6543 and database sales give "app@localhost:6543:sales".
    const std::string Host = Connection.Server().empty() ? std::string("localhost") : Connection.Server();
    return Connection.Username() + "@" + Host + ":" +
           IntToStr(Connection.Port() > 0 ? Connection.Port() : TPostgresConnection::DefaultPort) + ":" +
           Connection.Database();
}

} // namespace quill
