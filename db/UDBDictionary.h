#pragma once
// What the catalog of a database says: schemas, the current schema, tables, views, columns with
// their types, keys and indexes. One dictionary per database kind (TOracleDBDictionary,
// TSqliteDBDictionary), made by TDBObjectFactory and bound to its connection. The base reads the
// connection's catalog lists (TDBConnection::GetColumns, GetIndexes); a kind overrides what its
// own catalog statements answer better. The caller owns every returned list and TTableInfo.
#include <memory>
#include <string>
#include <vector>

#include "db/UTableInfo.h"
#include "platform/UNameValueList.h"

namespace quill {

class TDBConnection;
class TDBHelper;

class TDBDictionary {
public:
    virtual ~TDBDictionary();

    // Set by the factory right after creation: the connection (not owned, outlives the
    // dictionary) and the dialect helper of its provider (owned).
    void SetConnection(TDBConnection* Connection) { FConnection = Connection; }
    void SetHelper(std::unique_ptr<TDBHelper> Helper);
    TDBConnection& Connection() const;
    const TDBHelper& Helper() const;

    // --- virtual operations ---
    // IndexTypes[index] = "UNIQUE" / "NON_UNIQUE" and IndexColumns[index] = its columns
    // joined by ",", in index order.
    virtual void GetIndexes(const std::string& Schema, const std::string& Table, TTableInfo& Info);
    // PrimaryKeys[column] = "-1"; nothing in the base.
    virtual void GetPrimaryKeys(const std::string& Schema, const std::string& Table, TTableInfo& Info);
    // The name as the catalog lists it.
    virtual std::string GetMetaName(const std::string& Name) const { return Name; }
    virtual std::string GetConnectionDisplayName() const = 0;
    virtual std::vector<std::string> GetSchemas() = 0;
    virtual std::string GetCurrentSchema() = 0;
    virtual std::vector<std::string> GetTables(const std::string& Schema) = 0;
    virtual std::vector<std::string> GetViews(const std::string& Schema) = 0;
    // Column = server type text ("VARCHAR(20)", "DECIMAL(10,2)", "INTEGER"), in column order.
    virtual TNameValueList GetFieldDBTypes(const std::string& Schema, const std::string& Table);
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& Schema, const std::string& Table);
    // The column of every unique single-column index, in index order.
    virtual std::vector<std::string> GetUniqueKeys(const std::string& Schema, const std::string& Table);
    // "drop table " + QuoteTableName.
    virtual std::string GetDropTableSQL(const std::string& Schema, const std::string& Table) const;

    virtual std::string ClassName() const { return "TDBDictionary"; }

    // --- non-virtual ---
    std::string GetSelectAllSQL(const std::string& Schema, const std::string& Table) const;
    std::string GetCountSQL(const std::string& Schema, const std::string& Table) const;
    // The column names of a table by an empty query over it; an error gives an empty list.
    std::vector<std::string> GetFieldNames(const std::string& Schema, const std::string& Table);
    bool CanCountRecordsFor(const std::string& SQL) const;
    // The schema last chosen in the database browser (empty until then); the Create Table
    // dialog starts with it.
    const std::string& PresetSchema() const { return FPresetSchema; }
    void SetPresetSchema(const std::string& Schema) { FPresetSchema = Schema; }

protected:
    TDBDictionary() = default;
    TDBDictionary(const TDBDictionary&) = delete;
    TDBDictionary& operator=(const TDBDictionary&) = delete;

private:
    TDBConnection* FConnection = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    std::string FPresetSchema;
};

} // namespace quill
