#pragma once
// The Postgres logon: server (host name or address; empty for the local socket), port (5432),
// database, user name and password. Saved logons live under "Software\Parvane\PostgresList";
// INI sections carry DBType=Postgres; the stored password is enciphered as every logon's is.
#include "db/UDBLogonOption.h"

namespace quill {

class TPostgresDBLogonOption : public TDBLogonOption {
public:
    using TLogonOption::LoadFromIni;
    using TLogonOption::LoadFromRegistry;
    using TLogonOption::SaveToIni;
    using TLogonOption::SaveToRegistry;

    TPostgresDBLogonOption() = default;

    std::string Username;
    std::string Server;
    std::string Port = "5432";
    std::string Database;

    // An empty user or database gives "Please enter Username." or "Please enter Database."; a
    // port that is no number from 1 to 65535 gives "Please enter a valid Port.". A password may
    // be empty: the server may trust the user, or libpq find it in the user's password file.
    bool Validate() override;
    void LoadFromRegistry(const TSettingsStore& Store, const std::string& Name) override;
    void SaveToRegistry(TSettingsStore& Store, const std::string& Name) const override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    void SaveToIni(TIniFile& Ini, const std::string& Section) const override;
    // postgres_server / server, postgres_port / port, postgres_database / database,
    // postgres_username / username, postgres_password / password.
    void LoadFromCmdParams(const TNameValueList& Params) override;
    // ' dbtype="Postgres" server="…" port="…" database="…" username="…" password="…"' (the
    // password in plain text: the caller masks it for display). The kind travels along, since
    // a command line without it means Oracle.
    std::string GetCmdParamsText() const override;

    void ReadFromConnection(const TDBConnection& Connection) override;
    void WriteToConnection(TDBConnection& Connection) const override;
    std::string GetDBType() const override { return "Postgres"; }
    // user@server:port:database ("app@db.example.org:5432:sales").
    std::string GetConnectionName(const TDBConnection& Connection) const override;
    std::unique_ptr<TDBLogonOption> Clone() const override { return std::make_unique<TPostgresDBLogonOption>(*this); }
};

} // namespace quill
