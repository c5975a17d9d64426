#pragma once
// Whether a query's result may be edited in a grid, and the statements that write an edit back.
// A result is editable when it comes from one table (not a view, no join, grouping, DISTINCT or
// set operation) with every result column a column of that table, and each row is found again
// by its primary key, or where the kind has one by its row id (Sqlite rowid, Oracle ROWID;
// Postgres only by a primary key). Any other result is read-only with the reason given.
#include <string>
#include <vector>

namespace quill {

class TDBConnection;
class TDBHelper;

struct TSqlEditTarget {
    bool Editable = false;
    std::string Reason; // why not, for the user
    std::string Schema;
    std::string Table;
    // The columns that find a row: primary key columns, or RowIdColumn alone.
    std::vector<std::string> KeyColumns;
    // Set when the query was given a row id column to find its rows (the first result column,
    // which the grid hides); its name in the result.
    std::string RowIdColumn;
    // The table's columns, read before the query opens (no catalog call while its rows stream).
    std::vector<std::string> TableColumns;
};

// The table a query reads when it is one plain SELECT from one table: Schema and Table as the
// catalog names them (unquoted names folded as the kind folds them) and the select list; false
// for anything else.
bool ParseSingleTableSelect(const std::string& Sql, const std::string& ProviderName, std::string& Schema,
                            std::string& Table, std::string& SelectList, std::string& TableText);

// Decides about Sql (asking the catalog through Conn) and, when rows are found by row id,
// rewrites Sql to read the row id as its first column.
TSqlEditTarget AnalyseEditTarget(TDBConnection& Conn, std::string& Sql);

// After the query has opened: every result column (the row id aside) must be a column of the
// table and every key column must be in the result; otherwise Target becomes read-only.
void CheckEditTargetColumns(TSqlEditTarget& Target, const std::vector<std::string>& FieldNames);

// "update <table> set <column> = :v where <key1> = :k0 and ..." with names quoted by Helper.
std::string BuildEditUpdateSQL(const TSqlEditTarget& Target, const TDBHelper& Helper, const std::string& Column);

} // namespace quill
