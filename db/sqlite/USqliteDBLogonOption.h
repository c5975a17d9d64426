#pragma once
// The Sqlite logon: Database is the database file (created when missing). No user or password
// is needed; a password given is kept and stored like any other, but not used.
#include "db/UDBLogonOption.h"

namespace quill {

class TSqliteDBLogonOption : public TDBLogonOption {
public:
    using TLogonOption::LoadFromIni;
    using TLogonOption::LoadFromRegistry;
    using TLogonOption::SaveToIni;
    using TLogonOption::SaveToRegistry;

    TSqliteDBLogonOption() = default;

    std::string Database;

    // An empty Database gives "Please choose the database file.".
    bool Validate() override;
    void LoadFromRegistry(const TSettingsStore& Store, const std::string& Name) override;
    void SaveToRegistry(TSettingsStore& Store, const std::string& Name) const override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    void SaveToIni(TIniFile& Ini, const std::string& Section) const override;
    // sqlite_database, else database.
    void LoadFromCmdParams(const TNameValueList& Params) override;
    // ' dbtype="Sqlite" database="<file>"': the kind travels along, since a command line
    // without it means Oracle.
    std::string GetCmdParamsText() const override;

    void ReadFromConnection(const TDBConnection& Connection) override;
    void WriteToConnection(TDBConnection& Connection) const override;
    std::string GetDBType() const override { return "Sqlite"; }
    std::unique_ptr<TDBLogonOption> Clone() const override { return std::make_unique<TSqliteDBLogonOption>(*this); }
};

} // namespace quill
