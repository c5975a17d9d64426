#pragma once
// The Sqlite catalog: sqlite_master and the table_info, index_list and index_info pragmas
// through TSqliteConnection. Sqlite has no schemas: the schema list is empty and a schema given
// is ignored.
#include "db/UUniDBDictionary.h"

namespace quill {

class TSqliteDBDictionary : public TUniDBDictionary {
public:
    // The database file.
    std::string GetConnectionDisplayName() const override;
    std::vector<std::string> GetSchemas() override { return {}; }
    std::string GetCurrentSchema() override { return std::string(); }
    void GetPrimaryKeys(const std::string& Schema, const std::string& Table, TTableInfo& Info) override;
    std::string ClassName() const override { return "TSqliteDBDictionary"; }
};

} // namespace quill
