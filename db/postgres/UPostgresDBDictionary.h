#pragma once
// The Postgres catalog (pg_catalog) through TPostgresConnection: the schemas the user may use,
// the current schema of the session's search path, tables, views, columns, keys and indexes.
#include "db/UUniDBDictionary.h"

namespace quill {

class TPostgresDBDictionary : public TUniDBDictionary {
public:
    // user@server:port/database
    std::string GetConnectionDisplayName() const override;
    std::vector<std::string> GetSchemas() override;
    std::string GetCurrentSchema() override;
    void GetPrimaryKeys(const std::string& Schema, const std::string& Table, TTableInfo& Info) override;
    std::string ClassName() const override { return "TPostgresDBDictionary"; }
};

} // namespace quill
