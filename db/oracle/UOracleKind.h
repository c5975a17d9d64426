#pragma once
// The Oracle kind: everything of it is made here (see TDBKind in db/UDBKinds.h).
#include "db/UDBKinds.h"

namespace quill {

class TOracleKind final : public TDBKind {
public:
    std::string Name() const override { return "Oracle"; }
    std::unique_ptr<TDBConnection> CreateConnection() const override;
    std::unique_ptr<TDBLogonOption> CreateLogonOption() const override;
    std::unique_ptr<TDBDictionary> CreateDictionary() const override;
    std::unique_ptr<TDBHelper> CreateHelper() const override;
    std::unique_ptr<TTableCreator> CreateTableCreator() const override;
    std::unique_ptr<TUniDBWriter> CreateWriter() const override;
    std::unique_ptr<TDateFormatParser> CreateDateFormatParser() const override;
    const TFieldTypeMapEntries& FieldTypeMapEntries() const override;
    // The aliases of the tnsnames.ora the client would read (TNS_ADMIN, ORACLE_HOME).
    std::vector<std::string> ServerAliases() const override;
    // "NLS_DATE_LANGUAGE" (TOracleSettings).
    std::vector<std::string> SettingNames() const override { return {"NLS_DATE_LANGUAGE"}; }
    std::string GetSetting(const std::string& Name) const override;
    void SetSetting(const std::string& Name, const std::string& Value) const override;
};

// The one Oracle kind of the table of kinds.
const TDBKind& OracleKind();

} // namespace quill
