#pragma once
// The proposal of a new destination table: the schema, the table name, and one column per
// source column with the column type the destination kind's type map gives for its inferred
// field type.
#include <string>

#include "db/UDBKinds.h"
#include "platform/UNameValueList.h"
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

class TDBHelper;

class TTableCreateHelper {
public:
    std::string FSchemaName;
    std::string FTableName;
    // column = proposed column type, in source column order
    TNameValueList FMappedColumns;
    TDelphiFieldTypeMap FFieldTypeMap = CreateFieldTypeMap();

    // FieldTypes holds column = field type member name ("ftString"). Each column gets the
    // type map's type for the kind (DefaultFieldType for strings when set); the kind's helper
    // (when given) may then adjust the list. Logged at debug level.
    void MapFieldTypes(const TNameValueList& FieldTypes, const std::string& DBKind, const TDBHelper* Helper = nullptr);
};

} // namespace quill
