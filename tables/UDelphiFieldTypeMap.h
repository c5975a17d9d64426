#pragma once
// Turns a field type into a column type of the destination database ("varchar2(255)",
// "number"), one table per database kind, for the columns of a table the program proposes.
#include <string>
#include <utility>
#include <vector>

#include "platform/UNameValueList.h"
#include "tables/UFieldType.h"

namespace quill {

// short type name ("string", "largeint") = column type, in table order
using TFieldTypeMapEntries = std::vector<std::pair<std::string, std::string>>;

class TDelphiFieldTypeMap {
public:
    // Copies the tables of every kind registered so far; none is selected yet.
    TDelphiFieldTypeMap();

    // Selects the table of a database kind (normalised like the class names of a kind, then
    // compared without regard to case). An unknown kind leaves the selection as it was and
    // gives false.
    bool SelectDBKind(const std::string& Kind);
    bool HasSelection() const { return FCurrentMap >= 0; }

    // The column type of a field type member name ("ftString"); empty before any selection.
    // A name the table does not know gives the table's "unknown" entry; "string" gives the
    // DefaultFieldType setting when that is set.
    std::string GetDBType(const std::string& FieldTypeName) const;
    std::string GetDBType(TFieldType FieldType) const { return GetDBType(FieldTypeName(FieldType)); }

    // The short type name of a member name: lower case, every "ft" removed ("ftTimeStamp" ->
    // "timestamp").
    static std::string ShortTypeName(const std::string& FieldTypeName);

    // Adds or replaces the table of a kind for every map made afterwards. Kind is the
    // normalised kind name ("Oracle", "Sqlite"). This layer knows no kind: the database layer's
    // table of kinds adds them (DBKinds and CreateFieldTypeMap in db/UDBKinds.h).
    static void RegisterKind(const std::string& Kind, const TFieldTypeMapEntries& Entries);

    // The DefaultFieldType setting of config.ini ([DBImport]); a process-wide value read on first
    // use (or by LoadDefaultFieldType at start-up).
    static std::string DefaultFieldType();
    // Reads the setting from config.ini now. An unreadable file is logged and counts as empty.
    static void LoadDefaultFieldType();
    // Changes the setting and writes it back to config.ini when it differs; raises EInOutError
    // when the file cannot be written, keeping the previous value.
    static void SetDefaultFieldType(const std::string& Value);

private:
    std::vector<std::pair<std::string, TNameValueList>> FMaps; // normalised kind, table
    int FCurrentMap = -1;                                      // index into FMaps, -1: none
};

// The kind part of the class and table names of a database kind: a name containing "postgres",
// "sql server", "mysql", "sqlite" or "dbf" (without regard to case, first match) gives
// "Postgres", "MsSql", "Mysql", "Sqlite" or "DBF"; any other name is kept ("Oracle").
std::string NormalizeDBKindName(const std::string& Name);

} // namespace quill
