/*
 * Proposes destination column types: each source column's field type name goes through the type
 * map chosen for the kind, the kind's helper may then adjust the list, and both lists are logged
 * at debug level.
 */
#include "db/UTableCreateHelper.h"

#include "db/UDBHelper.h"
#include "logging/ULog.h"

namespace quill {

void TTableCreateHelper::MapFieldTypes(const TNameValueList& FieldTypes, const std::string& DBKind,
                                       const TDBHelper* Helper)
{
    FFieldTypeMap.SelectDBKind(DBKind);
    TLog::Logger().Debug("Source DB Type: Query");
    TLog::Logger().Debug(FieldTypes.Text());
    // Cleared first, so a second call replaces the earlier proposal instead of adding to it.
    FMappedColumns.Clear();
    for (const auto& [Name, TypeName] : FieldTypes.Items())
        FMappedColumns.Add(Name, FFieldTypeMap.GetDBType(TypeName));
    if (Helper != nullptr)
        Helper->AddFieldTypes(FMappedColumns);
    TLog::Logger().Debug("Dest DB Type: " + DBKind);
    TLog::Logger().Debug(FMappedColumns.Text());
}

} // namespace quill
