#pragma once
// The Oracle catalog: schemas from ALL_USERS, columns, indexes and primary keys from the ALL_*
// views. Names are trimmed and lose enclosing double quotes (DequoteName), then are looked up as
// given, so lookups are case-sensitive. Names travel as bind values, never pasted into the text.
#include "db/UUniDBDictionary.h"

namespace quill {

// Trimmed; a name starting with a double quote loses its enclosing quotes and a doubled quote
// inside becomes one ("\"Sales\"" -> "Sales").
std::string DequoteName(const std::string& Name);

class TOracleDBDictionary : public TUniDBDictionary {
public:
    std::vector<std::string> GetSchemas() override;
    // "" on any error.
    std::string GetCurrentSchema() override;
    // column = bare DATA_TYPE, in column order.
    TNameValueList GetFieldDBTypes(const std::string& Schema, const std::string& Table) override;
    // FieldTypes in lower case with lengths ("varchar2(20)", "number(10,2)", "number(,)").
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& Schema, const std::string& Table) override;
    std::string ClassName() const override { return "TOracleDBDictionary"; }

    // The catalog statements. The table binds as :table_name, the schema as :owner; without a
    // schema the current schema is meant.
    static std::string SchemasSQL();
    static std::string CurrentSchemaSQL();
    static std::string FieldDBTypesSQL(bool WithSchema);
    static std::string TableColumnsSQL(bool WithSchema);
    static std::string TableIndexesSQL(bool WithSchema);
    static std::string PrimaryKeysSQL(bool WithSchema);

    // The type text of a column as GetTableInfo writes it.
    static std::string TypeText(const std::string& DataType, const std::string& CharLength,
                                const std::string& Precision, const std::string& Scale);
};

} // namespace quill
