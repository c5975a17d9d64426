/*
 * Reads the Oracle catalog for the dictionary. Each table lookup dequotes the schema and table
 * names and picks a statement text that either binds :owner or compares the owner with the
 * session's current schema. It then prepares that statement on the connection and binds the names.
 * GetTableInfo runs three such lookups in turn (columns, indexes, primary keys), all filling one
 * TTableInfo. GetCurrentSchema turns a failure into an empty text.
 */
#include "db/oracle/UOracleDBDictionary.h"

#include "db/UDBConnection.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// The session's current schema as an SQL expression, pasted into a statement in place of the
// :owner bind when no schema is given.
constexpr const char* CurrentSchema = "SYS_CONTEXT('USERENV','CURRENT_SCHEMA')";

// Binds :owner only for a non-empty schema, because statements built with WithSchema false carry
// no :owner placeholder; callers must decide WithSchema from the same owner text they pass here.
std::unique_ptr<TDBStatement> PrepareLookup(TDBConnection& Conn, const std::string& SQL, const std::string& Schema,
                                            const std::string& Table)
{
    auto Stmt = Conn.Prepare(SQL);
    Stmt->SetParam("table_name", Table);
    if (!Schema.empty())
        Stmt->SetParam("owner", Schema);
    return Stmt;
}

} // namespace

// For example, a name of two spaces, "A""B" in quotes, then two spaces is trimmed, loses both
// outer quotes to give A""B, and ends as A"B. A missing closing quote is tolerated ("Sales without
// one gives Sales). An unquoted name is only trimmed, never upper-cased.
std::string DequoteName(const std::string& Name)
{
    const std::string T = Trim(Name);
    if (T.empty() || T.front() != '"')
        return T;
    std::string Inner = T.substr(1);
    if (!Inner.empty() && Inner.back() == '"')
        Inner.pop_back();
    return StringReplaceAll(Inner, "\"\"", "\"");
}

std::string TOracleDBDictionary::SchemasSQL()
{
    // 'PUBLIC' is joined by union all so it is listed alongside the users, and order by 1 sorts
    // the merged list by name.
    return "select username from sys.all_users  union all  select 'PUBLIC' username from dual  order by 1";
}

std::string TOracleDBDictionary::CurrentSchemaSQL()
{
    return "select SYS_CONTEXT('USERENV','CURRENT_SCHEMA') CURRENT_SCHEMA from dual";
}

std::string TOracleDBDictionary::FieldDBTypesSQL(bool WithSchema)
{
    return std::string("SELECT COLUMN_NAME,DATA_TYPE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name ") +
           (WithSchema ? " and OWNER=:owner " : std::string(" and OWNER=") + CurrentSchema + " ") +
           " order by COLUMN_ID";
}

std::string TOracleDBDictionary::TableColumnsSQL(bool WithSchema)
{
    return std::string("SELECT COLUMN_NAME,DATA_TYPE,CHAR_LENGTH,DATA_PRECISION,DATA_SCALE, NULLABLE, DATA_DEFAULT "
                       "FROM ALL_TAB_COLUMNS WHERE TABLE_NAME=:table_name ") +
           (WithSchema ? " and OWNER=:owner " : std::string(" and OWNER=") + CurrentSchema + " ") +
           " order by COLUMN_ID";
}

std::string TOracleDBDictionary::TableIndexesSQL(bool WithSchema)
{
    return std::string("SELECT c.column_name, i.index_name, i.uniqueness FROM all_ind_columns c, all_indexes i "
                       "where c.index_owner=i.owner and c.index_name=i.index_name and c.table_name=i.table_name "
                       "and i.TABLE_NAME=:table_name ") +
           (WithSchema ? " and i.TABLE_OWNER=:owner " : std::string(" and i.TABLE_OWNER=") + CurrentSchema + " ") +
           " order by i.index_name, c.column_position";
}

std::string TOracleDBDictionary::PrimaryKeysSQL(bool WithSchema)
{
    return std::string("SELECT cols.column_name FROM all_constraints cons, all_cons_columns cols "
                       "WHERE cons.constraint_type = 'P' AND cons.constraint_name = cols.constraint_name "
                       "AND cons.table_name = cols.table_name AND cons.owner = cols.owner "
                       "AND cons.table_name=:table_name ") +
           (WithSchema ? "AND cons.owner=:owner " : std::string("AND cons.owner=") + CurrentSchema + " ");
}

// For example, NUMBER with precision 10 and scale 2 gives number(10,2), and empty precision and
// scale give number(,). Any type containing "char" (varchar2, nchar) gets the character length,
// while others such as date stay bare.
std::string TOracleDBDictionary::TypeText(const std::string& DataType, const std::string& CharLength,
                                          const std::string& Precision, const std::string& Scale)
{
    const std::string Type = LowerCase(DataType);
    if (Type == "number")
        return "number(" + Precision + "," + Scale + ")";
    if (Type.find("char") != std::string::npos)
        return Type + "(" + CharLength + ")";
    return Type;
}

std::vector<std::string> TOracleDBDictionary::GetSchemas()
{
    auto Q = Connection().OpenQuery(SchemasSQL());
    std::vector<std::string> Schemas;
    while (Q->Fetch())
        Schemas.push_back(Q->AsText(0));
    return Schemas;
}

std::string TOracleDBDictionary::GetCurrentSchema()
{
    try {
        auto Q = Connection().OpenQuery(CurrentSchemaSQL());
        // No row gives an empty text, and spaces around the name are trimmed.
        return Q->Fetch() ? Trim(Q->AsText(0)) : std::string();
    } catch (const EQuillError& E) {
        TLog::Logger().Debug("TOracleDBDictionary.GetCurrentSchema: " + std::string(E.what()));
        return std::string();
    }
}

TNameValueList TOracleDBDictionary::GetFieldDBTypes(const std::string& Schema, const std::string& Table)
{
    const std::string Owner = DequoteName(Schema);
    // Whether the owner is empty chooses both the statement text and whether :owner is bound,
    // keeping the two in step.
    auto Stmt = PrepareLookup(Connection(), FieldDBTypesSQL(!Owner.empty()), Owner, DequoteName(Table));
    auto Q = Stmt->Open();
    TNameValueList Types;
    while (Q->Fetch())
        Types.Add(Q->AsText(0), Q->AsText(1));
    return Types;
}

std::unique_ptr<TTableInfo> TOracleDBDictionary::GetTableInfo(const std::string& Schema, const std::string& Table)
{
    TLog::Logger().Info("TOracleDBDictionary.GetTableInfo: " + Schema + "." + Table);
    auto Info = std::make_unique<TTableInfo>();
    Info->SchemaName = Schema;
    Info->TableName = Table;
    const std::string Owner = DequoteName(Schema);
    const std::string Name = DequoteName(Table);
    // Decided once, so all three lookups filter the owner the same way.
    const bool WithSchema = !Owner.empty();
    {
        auto Stmt = PrepareLookup(Connection(), TableColumnsSQL(WithSchema), Owner, Name);
        auto Q = Stmt->Open();
        while (Q->Fetch()) {
            const std::string Column = Q->AsText(0);
            Info->FieldNames.push_back(Column);
            Info->FieldTypes.SetValue(Column, TypeText(Q->AsText(1), Q->AsText(2), Q->AsText(3), Q->AsText(4)));
            // NULLABLE "N" marks the column not null; any other value marks it as nullable.
            Info->NotNulls.SetValue(Column, Q->AsText(5) == "N" ? TruthTrue : TruthFalse);
            Info->Defaults.SetValue(Column, Q->AsText(6));
            // Each column starts as "No" here; the index pass writes its entries under index names
            // in this same list.
            Info->IndexTypes.SetValue(Column, "No");
        }
    }
    {
        auto Stmt = PrepareLookup(Connection(), TableIndexesSQL(WithSchema), Owner, Name);
        auto Q = Stmt->Open();
        while (Q->Fetch()) {
            const std::string Column = Q->AsText(0);
            const std::string Index = Q->AsText(1);
            // Rows arrive ordered by index name and column position, so index IX on columns A then
            // B collects "A,B".
            const std::string Existing = Info->IndexColumns.Value(Index);
            Info->IndexColumns.SetValue(Index, Existing.empty() ? Column : Existing + "," + Column);
            // Any uniqueness other than "UNIQUE" is recorded as "NON_UNIQUE".
            Info->IndexTypes.SetValue(Index, Q->AsText(2) == "UNIQUE" ? "UNIQUE" : "NON_UNIQUE");
        }
    }
    {
        auto Stmt = PrepareLookup(Connection(), PrimaryKeysSQL(WithSchema), Owner, Name);
        auto Q = Stmt->Open();
        while (Q->Fetch())
            Info->PrimaryKeys.SetValue(Q->AsText(0), TruthTrue);
    }
    return Info;
}

} // namespace quill
