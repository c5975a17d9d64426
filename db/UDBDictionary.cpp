/*
 * Answers catalog questions for the base dictionary from the connection's column and index lists,
 * turning them into type texts, TTableInfo name-value lists and unique keys. Names pass through
 * GetMetaName before they reach the catalog. The connection and helper accessors raise EQuillError
 * when unset. GetTableInfo fills the per-column lists first, then primary keys, then index facts.
 */
#include "db/UDBDictionary.h"

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

// The type text of a catalog column: decimal and numeric with precision and scale, the
// character and binary variable types with their length, others bare.
std::string ColumnTypeText(const TDBColumnInfo& C)
{
    // Compared lower-cased so the catalog's spelling does not matter, while the result keeps the
    // original case: DECIMAL with precision 10 and scale 2 gives "DECIMAL(10,2)", and with scale
    // -1 gives "DECIMAL(10)".
    const std::string Lower = LowerCase(C.DataType);
    if ((Lower == "decimal" || Lower == "numeric") && C.DataPrecision >= 0)
        return C.DataType + "(" + IntToStr(C.DataPrecision) + (C.DataScale >= 0 ? "," + IntToStr(C.DataScale) : "") +
               ")";
    static const char* const LengthTypes[] = {"varchar",    "nvarchar",  "char",      "nchar",
                                              "vargraphic", "varbinary", "character", "varying character",
                                              "nvarchar2",  "varchar2"};
    // A length type with DataLength 20 gives "VARCHAR2(20)"; a length of -1, or any other type,
    // falls through to the bare type name.
    for (const char* T : LengthTypes)
        if (Lower == T && C.DataLength >= 0)
            return C.DataType + "(" + IntToStr(C.DataLength) + ")";
    return C.DataType;
}

} // namespace

TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetHelper(std::unique_ptr<TDBHelper> Helper)
{
    FHelper = std::move(Helper);
}

TDBConnection& TDBDictionary::Connection() const
{
    if (FConnection == nullptr)
        throw EQuillError(ClassName() + ": no connection");
    return *FConnection;
}

const TDBHelper& TDBDictionary::Helper() const
{
    if (!FHelper)
        throw EQuillError(ClassName() + ": no database helper");
    return *FHelper;
}

void TDBDictionary::GetIndexes(const std::string& Schema, const std::string& Table, TTableInfo& Info)
{
    for (const auto& Index : Connection().GetIndexes(GetMetaName(Schema), GetMetaName(Table))) {
        Info.IndexTypes.SetValue(Index.Name, Index.Unique ? "UNIQUE" : "NON_UNIQUE");
        for (const auto& Column : Index.Columns) {
            // Each column is appended to what the index already has, so an index IX over A then B
            // ends as "A,B".
            const std::string Existing = Info.IndexColumns.Value(Index.Name);
            Info.IndexColumns.SetValue(Index.Name, Existing.empty() ? Column : Existing + "," + Column);
        }
    }
}

// The base leaves PrimaryKeys empty; only a kind that overrides this fills it.
void TDBDictionary::GetPrimaryKeys(const std::string& /*Schema*/, const std::string& /*Table*/, TTableInfo& /*Info*/) {}

TNameValueList TDBDictionary::GetFieldDBTypes(const std::string& Schema, const std::string& Table)
{
    TLog::Logger().Info("TDBDictionary.GetDBFieldTypes: " + Schema + "." + Table);
    TNameValueList Types;
    for (const auto& C : Connection().GetColumns(GetMetaName(Schema), GetMetaName(Table)))
        Types.Add(C.Name, ColumnTypeText(C));
    return Types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& Schema, const std::string& Table)
{
    auto Info = std::make_unique<TTableInfo>();
    Info->SchemaName = Schema;
    Info->TableName = Table;
    for (const auto& C : Connection().GetColumns(GetMetaName(Schema), GetMetaName(Table))) {
        Info->FieldNames.push_back(C.Name);
        Info->FieldTypes.Add(C.Name, ColumnTypeText(C));
        // NotNulls holds the truth texts inverted from Nullable.
        Info->NotNulls.Add(C.Name, C.Nullable ? TruthFalse : TruthTrue);
        Info->Defaults.Add(C.Name, C.Default);
        // Every column starts as "No" under its own name; GetIndexes later adds entries keyed by
        // index name to the same list.
        Info->IndexTypes.Add(C.Name, "No");
    }
    GetPrimaryKeys(Schema, Table, *Info);
    GetIndexes(Schema, Table, *Info);
    return Info;
}

std::vector<std::string> TDBDictionary::GetUniqueKeys(const std::string& Schema, const std::string& Table)
{
    TTableInfo Info;
    GetIndexes(Schema, Table, Info);
    std::vector<std::string> Keys;
    for (const auto& [Index, Type] : Info.IndexTypes.Items()) {
        const std::string Columns = Info.IndexColumns.Value(Index);
        // Only single-column unique indexes count: a column list with a comma, such as "A,B", is
        // skipped.
        if (Type == "UNIQUE" && !Columns.empty() && Columns.find(',') == std::string::npos)
            Keys.push_back(Columns);
    }
    return Keys;
}

std::string TDBDictionary::GetDropTableSQL(const std::string& Schema, const std::string& Table) const
{
    return "drop table " + Helper().QuoteTableName(Schema, Table);
}

std::string TDBDictionary::GetSelectAllSQL(const std::string& Schema, const std::string& Table) const
{
    return "select * from " + Helper().QuoteTableName(Schema, Table);
}

std::string TDBDictionary::GetCountSQL(const std::string& Schema, const std::string& Table) const
{
    return "select count(1) from " + Helper().QuoteTableName(Schema, Table);
}

std::vector<std::string> TDBDictionary::GetFieldNames(const std::string& Schema, const std::string& Table)
{
    // The always-false condition returns no rows, while the field names are still known before any
    // fetch.
    const std::string SQL = GetSelectAllSQL(Schema, Table) + " where 1=0";
    TLog::Logger().Info("TDBDictionary.GetFieldNames: " + SQL);
    try {
        // The query is a temporary, freed once its names are copied out.
        return Connection().OpenQuery(SQL)->FieldNames();
    } catch (const EQuillError& E) {
        TLog::Logger().Debug("TDBDictionary.GetFieldNames: " + std::string(E.what()));
        return {};
    }
}

bool TDBDictionary::CanCountRecordsFor(const std::string& SQL) const
{
    return Helper().CanCountRecords(SQL);
}

} // namespace quill
