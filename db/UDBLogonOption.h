#pragma once
// The logon settings of a database kind: the password part, the Unicode and SSH settings, and
// the kind's own values (TOracleDBLogonOption, TSqliteDBLogonOption). They are stored in the
// settings store (one subkey per saved logon under "Software\Parvane\" + kind + "List"), in INI
// sections of session and batch files, and read from command-line pairs; they are written into a
// TDBConnection before it opens and read back from it.
#include <memory>
#include <string>
#include <vector>

#include "db/ULogonOption.h"

namespace quill {

class TDBConnection;

class TDBLogonOption : public TLogonOption {
public:
    using TLogonOption::LoadFromIni;
    using TLogonOption::LoadFromRegistry;
    using TLogonOption::SaveToIni;
    using TLogonOption::SaveToRegistry;

    // "True"/"False" as stored ("0" when a settings-store entry lacks the value).
    std::string UseUnicode = "True";
    // A logon through an SSH tunnel; refused until the tunnel exists (TDBLogon).
    bool UseSSH = false;
    TSSHConnectionOption SSHOption;

    // --- overrides of TLogonOption ---
    std::string GetRegistryKey() const override;
    void LoadFromRegistry(const TSettingsStore& Store, const std::string& Name) override;
    void SaveToRegistry(TSettingsStore& Store, const std::string& Name) const override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    void SaveToIni(TIniFile& Ini, const std::string& Section) const override;
    std::string GetTypeName() const override { return GetDBType(); }
    // "DBType: <kind>, UseSSH: -1|0, UseUnicode: <as stored>"
    std::string GetDescription() const override;

    // --- virtual operations this class adds ---
    // The settings from and into a connection.
    virtual void ReadFromConnection(const TDBConnection& Connection) = 0;
    virtual void WriteToConnection(TDBConnection& Connection) const = 0;
    // "Oracle", "Sqlite".
    virtual std::string GetDBType() const = 0;
    // As ReadFromConnection and WriteToConnection; the SSH values would go to and come from the tunnel, which this
    // build does not have, so they stay as they are.
    virtual void AssignFromConnections(const TDBConnection& Connection) { ReadFromConnection(Connection); }
    virtual void AssignToConnections(TDBConnection& Connection) const { WriteToConnection(Connection); }
    // Hooks around a logon.
    virtual void PrepareConnection(TDBConnection& /*Connection*/) {}
    virtual void AfterLogon(TDBConnection& /*Connection*/) {}
    // User + "@", server + ":", port + ":" (when above 0), then the database, without a
    // trailing ":" ("scott@ORCL", "scott@dbhost:1521:ORCL").
    virtual std::string GetConnectionName(const TDBConnection& Connection) const;

    // A copy of the settings as an object of the same class.
    virtual std::unique_ptr<TDBLogonOption> Clone() const = 0;

protected:
    TDBLogonOption() = default;
    TDBLogonOption(const TDBLogonOption&) = default;
    TDBLogonOption& operator=(const TDBLogonOption&) = default;
};

// The saved logons of an option's kind, decoded, in store order ("LastTime" left out).
std::vector<std::string> GetSavedLogonNames(const TDBLogonOption& Option, const TSettingsStore& Store);
// The value naming the logon last used: "Last" + Side + "Server" (Side "Source" or "Dest" when
// an application has two different factories, else empty) in the list key.
std::string ReadLastLogonName(const TDBLogonOption& Option, const TSettingsStore& Store, const std::string& Side = "");
void WriteLastLogonName(const TDBLogonOption& Option, TSettingsStore& Store, const std::string& Name,
                        const std::string& Side = "");

} // namespace quill
