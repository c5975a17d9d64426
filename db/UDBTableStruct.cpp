/*
 * Fills a table structure from the live database. The structure is bound either to a factory or to
 * a bare connection, and each binding sets the kind from that source. FillStruct takes the server
 * column types from the factory's dictionary or from the connection's column list. It then runs a
 * select ending in "where 1=0" through FetchFieldNamesAndTypes, which reads names and field types
 * without fetching rows.
 */
#include "db/UDBTableStruct.h"

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"

namespace quill {

void TDBTableStruct::SetKind(const std::string& Kind)
{
    DBKinds(); // the kinds' date format parsers
    SetDBType(Kind);
}

void TDBTableStruct::SetDBObjectFactory(TDBObjectFactory* Factory)
{
    FDBObjectFactory = Factory;
    if (Factory != nullptr)
        SetKind(Factory->GetDBType());
}

void TDBTableStruct::SetConnection(TDBConnection* Connection)
{
    FConnection = Connection;
    if (Connection != nullptr)
        SetKind(Connection->ProviderName());
}

TDBConnection* TDBTableStruct::Connection() const
{
    // The factory takes precedence: when both are set, its connection is used and FConnection is
    // ignored.
    return FDBObjectFactory != nullptr ? &FDBObjectFactory->GetConnection() : FConnection;
}

void TDBTableStruct::FillStruct()
{
    TLog::Logger().Info("TDBTableStruct.FillStruct, DBType: " + FDBType);
    TDBConnection* Conn = Connection();
    if (Conn == nullptr)
        throw EQuillError("TDBTableStruct.FillStruct: no database connection");
    std::string SQL;
    // Cleared before either branch, so the previous table's types never survive into this fill.
    FFieldDBTypes.Clear();
    if (FDBObjectFactory != nullptr) {
        TDBDictionary& Dictionary = FDBObjectFactory->GetDBDictionary();
        FFieldDBTypes = Dictionary.GetFieldDBTypes(FSchemaName, FTableName);
        SQL = Dictionary.GetSelectAllSQL(FSchemaName, FTableName);
    } else {
        // Without a dictionary, the types come from the connection's column catalog, and the
        // select is quoted by a helper for the connection's provider.
        for (const auto& Column : Conn->GetColumns(FSchemaName, FTableName))
            FFieldDBTypes.Add(Column.Name, Column.DataType);
        SQL = "select * from " + CreateDBHelper(Conn->ProviderName())->QuoteTableName(FSchemaName, FTableName);
    }
    TLog::Logger().Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + FSchemaName + "." + FTableName);
    // "where 1=0" matches no row, so the query yields only the result column metadata.
    SQL += " where 1=0";
    FetchFieldNamesAndTypes(SQL);
    TLog::Logger().Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + SQL);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& SQL)
{
    FFieldNames.clear();
    FColumns.clear();
    FFieldTypes.clear();
    TDBConnection* Conn = Connection();
    if (Conn == nullptr)
        throw EQuillError("TDBTableStruct.FetchFieldNamesAndTypes: no database connection");
    auto Query = Conn->OpenQuery(SQL);
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const std::string Name = Query->FieldName(i);
        FFieldNames.push_back(Name);
        FColumns.push_back(Name);
        // Keyed by name: two result columns with the same name give two entries in FFieldNames and
        // FColumns, but one field type, that of the later column.
        FFieldTypes[Name] = Query->FieldType(i);
    }
}

} // namespace quill
