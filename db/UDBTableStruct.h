#pragma once
// The structure of a database table, filled from the live table: the server's column types
// through the dictionary, the column names and field types from an empty query on the table.
// The factory (or, without one, the connection) is lent and must outlive the structure's use.
#include <string>

#include "tables/UTableStruct.h"

namespace quill {

class TDBConnection;
class TDBObjectFactory;

class TDBTableStruct : public TTableStruct {
public:
    // Binds the structure to a destination factory: its kind chooses the date format parser and
    // its connection and dictionary serve FillStruct.
    void SetDBObjectFactory(TDBObjectFactory* Factory);
    TDBObjectFactory* DBObjectFactory() const { return FDBObjectFactory; }
    // Binds the structure to a bare connection (no dictionary: the column types are read from
    // the connection's catalog).
    void SetConnection(TDBConnection* Connection);
    TDBConnection* Connection() const;

    // Column types, names and field types of FSchemaName.FTableName. Database errors (no such
    // table, no connection) pass to the caller.
    void FillStruct();
    // Names and field types of the result columns of SQL (FFieldNames, FColumns, FFieldTypes
    // are replaced); no row is fetched.
    void FetchFieldNamesAndTypes(const std::string& SQL);

private:
    void SetKind(const std::string& Kind);

    TDBObjectFactory* FDBObjectFactory = nullptr;
    TDBConnection* FConnection = nullptr;
};

} // namespace quill
