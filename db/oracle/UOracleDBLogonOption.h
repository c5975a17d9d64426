#pragma once
// The Oracle logon: through the client by TNS alias ("OCI Connect") or to host, port and SID
// ("TCP/IP Connect"), as a normal user or SYSDBA/SYSOPER.
#include "db/UDBLogonOption.h"

namespace quill {

inline constexpr const char* ProtocolOCI = "OCI Connect";
inline constexpr const char* ProtocolTCP = "TCP/IP Connect";

class TOracleDBLogonOption : public TDBLogonOption {
public:
    using TLogonOption::LoadFromIni;
    using TLogonOption::LoadFromRegistry;
    using TLogonOption::SaveToIni;
    using TLogonOption::SaveToRegistry;

    TOracleDBLogonOption() = default;

    std::string Username;
    std::string Protocol = ProtocolOCI;
    std::string Server;
    std::string Port = "1521";
    // The TNS alias (OCI) or the SID (TCP/IP); a text with two ":" is a whole host:port:SID.
    std::string Database;
    // "Normal", "SYSDBA", "SYSOPER" (or lower-case forms).
    std::string Mode = "Normal";

    // Empty user, password, database give "Please enter Username.", "Please enter Password.",
    // "Please choose Access file.".
    bool Validate() override;
    void LoadFromRegistry(const TSettingsStore& Store, const std::string& Name) override;
    void SaveToRegistry(TSettingsStore& Store, const std::string& Name) const override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    void SaveToIni(TIniFile& Ini, const std::string& Section) const override;
    // oracle_username / username, oracle_password / password, oracle_database / database,
    // oracle_mode / mode, oracle_unicode / unicode. A database without two ":" is a TNS alias
    // and is connected through the client ("OCI Connect"); host:port:SID is connected directly.
    void LoadFromCmdParams(const TNameValueList& Params) override;
    // ' oracle_username="…" oracle_password="…" oracle_database="<server text>" oracle_mode="…"
    // oracle_unicode="…"' (the password in plain text: the caller masks it for display).
    std::string GetCmdParamsText() const override;

    void ReadFromConnection(const TDBConnection& Connection) override;
    void WriteToConnection(TDBConnection& Connection) const override;
    std::string GetDBType() const override { return "Oracle"; }
    std::unique_ptr<TDBLogonOption> Clone() const override { return std::make_unique<TOracleDBLogonOption>(*this); }

    // The server text a connection gets: Database when it holds two or more ":"; the alias
    // (Database) for "OCI Connect" or when no server is given; else Server:Port:Database.
    std::string GetServerText() const;
};

} // namespace quill
