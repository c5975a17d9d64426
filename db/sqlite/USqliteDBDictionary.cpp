/*
 * Reads the Sqlite catalog's display name and primary keys through the dictionary's connection.
 */
#include "db/sqlite/USqliteDBDictionary.h"

#include "db/UDBConnection.h"

namespace quill {

std::string TSqliteDBDictionary::GetConnectionDisplayName() const
{
    return Connection().Database();
}

void TSqliteDBDictionary::GetPrimaryKeys(const std::string& Schema, const std::string& Table, TTableInfo& Info)
{
    // Each column flagged PrimaryKey is set to TruthTrue, so a composite key adds one name per
    // column.
    for (const auto& C : Connection().GetColumns(GetMetaName(Schema), GetMetaName(Table)))
        if (C.PrimaryKey)
            Info.PrimaryKeys.SetValue(C.Name, TruthTrue);
}

} // namespace quill
