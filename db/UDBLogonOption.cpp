/*
 * Extends the base logon option with UseUnicode, UseSSH and the SSH settings. It stores them in
 * two places, the settings store under one key per kind and INI sections, after the base class has
 * stored its own values. The SSH fields are read or written only when UseSSH is set, and on every
 * load they are reset first. The functions at the end list the saved logons under the kind's key
 * and read or write the name of the last logon there.
 */
#include "db/UDBLogonOption.h"

#include "db/UDBConnection.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrings.h"

namespace quill {

std::string TDBLogonOption::GetRegistryKey() const
{
    std::string Kind = GetDBType();
    // Provider names with a space or a suffix are mapped to the key's kind part; any other name,
    // such as "Oracle", is used as it is, giving a key ending "OracleList".
    if (Kind == "PostgreSQL")
        Kind = "Postgres";
    else if (Kind == "SQL Server")
        Kind = "SqlServer";
    return "Software\\Parvane\\" + Kind + "List";
}

void TDBLogonOption::LoadFromRegistry(const TSettingsStore& Store, const std::string& Name)
{
    TLogonOption::LoadFromRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    // A stored 1 gives "True" and a stored 0 gives "False"; a missing value gives "0", which
    // SaveToRegistry later writes as 0 because only "True" counts as set.
    UseUnicode = Store.ValueExists(Key, "UseUnicode")
                     ? (Store.ReadInteger(Key, "UseUnicode", 0) != 0 ? "True" : "False")
                     : "0";
    UseSSH = Store.ReadInteger(Key, "UseSSH", 0) != 0;
    // Reset so SSH values from an earlier load do not survive a logon without SSH.
    SSHOption = TSSHConnectionOption();
    if (UseSSH) {
        SSHOption.SSHHost = Store.ReadString(Key, "SSHHost");
        // 22 is the port used when none is stored.
        SSHOption.SSHPort = static_cast<int32_t>(Store.ReadInteger(Key, "SSHPort", 22));
        SSHOption.SSHUserName = Store.ReadString(Key, "SSHUserName");
        SSHOption.SSHSavePassword = Store.ReadInteger(Key, "SSHSavePassword", 0) != 0;
        SSHOption.SSHPasswordEncrypted = Store.ReadInteger(Key, "SSHPasswordEncrypted", 0) != 0;
        // The stored text is decoded or taken as it is according to the flag read just above.
        SSHOption.SSHPassword = ReadStoredPassword(Store.ReadString(Key, "SSHPassword"),
                                                   SSHOption.SSHPasswordEncrypted);
    }
}

void TDBLogonOption::SaveToRegistry(TSettingsStore& Store, const std::string& Name) const
{
    TLogonOption::SaveToRegistry(Store, Name);
    const std::string Key = LogonKey(Name);
    Store.WriteInteger(Key, "UseUnicode", SameText(UseUnicode, "True") ? 1 : 0);
    Store.WriteInteger(Key, "UseSSH", UseSSH ? 1 : 0);
    if (UseSSH) {
        Store.WriteString(Key, "SSHHost", SSHOption.SSHHost);
        Store.WriteInteger(Key, "SSHPort", SSHOption.SSHPort);
        Store.WriteString(Key, "SSHUserName", SSHOption.SSHUserName);
        Store.WriteInteger(Key, "SSHSavePassword", SSHOption.SSHSavePassword ? 1 : 0);
        // Always 1, because the value written is StoredPassword's form, which the load path reads
        // back with that flag set.
        Store.WriteInteger(Key, "SSHPasswordEncrypted", 1);
        // Without SSHSavePassword an empty password is stored, so a later load gives an empty
        // password.
        Store.WriteString(Key, "SSHPassword",
                          SSHOption.SSHSavePassword ? StoredPassword(SSHOption.SSHPassword) : std::string());
    }
}

void TDBLogonOption::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TLogonOption::LoadFromIni(Ini, Section);
    // Unlike the settings store, a missing INI value means "True".
    UseUnicode = Ini.ReadString(Section, "UseUnicode", "True");
    UseSSH = Ini.ReadBool(Section, "UseSSH", false);
    SSHOption = TSSHConnectionOption();
    if (UseSSH) {
        SSHOption.SSHHost = Ini.ReadString(Section, "SSHHost", "");
        SSHOption.SSHPort = static_cast<int32_t>(Ini.ReadInteger(Section, "SSHPort", 22));
        SSHOption.SSHUserName = Ini.ReadString(Section, "SSHUserName", "");
        SSHOption.SSHSavePassword = Ini.ReadBool(Section, "SSHSavePassword", false);
        SSHOption.SSHPasswordEncrypted = Ini.ReadBool(Section, "SSHPasswordEncrypted", false);
        SSHOption.SSHPassword = ReadStoredPassword(Ini.ReadString(Section, "SSHPassword", ""),
                                                   SSHOption.SSHPasswordEncrypted);
    }
}

void TDBLogonOption::SaveToIni(TIniFile& Ini, const std::string& Section) const
{
    TLogonOption::SaveToIni(Ini, Section);
    Ini.WriteString(Section, "UseUnicode", UseUnicode);
    Ini.WriteBool(Section, "UseSSH", UseSSH);
    Ini.WriteString(Section, "DBType", GetDBType());
    if (UseSSH) {
        Ini.WriteString(Section, "SSHHost", SSHOption.SSHHost);
        Ini.WriteInteger(Section, "SSHPort", SSHOption.SSHPort);
        Ini.WriteString(Section, "SSHUserName", SSHOption.SSHUserName);
        Ini.WriteBool(Section, "SSHSavePassword", SSHOption.SSHSavePassword);
        Ini.WriteBool(Section, "SSHPasswordEncrypted", true);
        Ini.WriteString(Section, "SSHPassword", StoredPassword(SSHOption.SSHPassword));
    }
}

std::string TDBLogonOption::GetDescription() const
{
    // UseSSH appears as "-1" or "0".
    return "DBType: " + GetDBType() + ", UseSSH: " + (UseSSH ? "-1" : "0") + ", UseUnicode: " + UseUnicode;
}

std::string TDBLogonOption::GetConnectionName(const TDBConnection& Connection) const
{
    // For user "scott", server "db", port 1521 and database "ORCL" this builds
    // "scott@db:1521:ORCL".
    std::string Name;
    if (!Connection.Username().empty())
        Name += Connection.Username() + "@";
    if (!Connection.Server().empty())
        Name += Connection.Server() + ":";
    if (Connection.Port() > 0)
        Name += IntToStr(Connection.Port()) + ":";
    Name += Connection.Database();
    // With an empty database, "scott@db:1521:" loses its one trailing colon. If the name holds
    // only "scott@", nothing is removed.
    if (!Name.empty() && Name.back() == ':')
        Name.pop_back();
    return Name;
}

std::vector<std::string> GetSavedLogonNames(const TDBLogonOption& Option, const TSettingsStore& Store)
{
    std::vector<std::string> Names;
    // Each key under the kind's key is one saved logon, except "LastTime"; the names are decoded
    // as the base class encodes them.
    for (const auto& Key : Store.GetKeyNames(Option.GetRegistryKey()))
        if (!SameText(Key, "LastTime"))
            Names.push_back(TLogonOption::DecodeRegistryName(Key));
    return Names;
}

std::string ReadLastLogonName(const TDBLogonOption& Option, const TSettingsStore& Store, const std::string& Side)
{
    // The value is named "Last" + Side + "Server" under the same kind key that GetSavedLogonNames
    // lists.
    return Store.ReadString(Option.GetRegistryKey(), "Last" + Side + "Server");
}

void WriteLastLogonName(const TDBLogonOption& Option, TSettingsStore& Store, const std::string& Name,
                        const std::string& Side)
{
    Store.WriteString(Option.GetRegistryKey(), "Last" + Side + "Server", Name);
}

} // namespace quill
