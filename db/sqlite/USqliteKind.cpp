/*
 * Makes every part of the Sqlite kind. Each Create method returns a new object of the matching
 * Sqlite class, owned by the caller through unique_ptr. The type map and the kind itself are
 * function-local statics, built once on first use and shared afterwards.
 */
#include "db/sqlite/USqliteKind.h"

#include "db/sqlite/USqliteConnection.h"
#include "db/sqlite/USqliteDBDictionary.h"
#include "db/sqlite/USqliteDBHelper.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "db/sqlite/USqliteDateFormatParser.h"
#include "db/sqlite/USqliteTableCreator.h"
#include "db/sqlite/USqliteWriter.h"

namespace quill {

std::unique_ptr<TDBConnection> TSqliteKind::CreateConnection() const
{
    return std::make_unique<TSqliteConnection>();
}

std::unique_ptr<TDBLogonOption> TSqliteKind::CreateLogonOption() const
{
    return std::make_unique<TSqliteDBLogonOption>();
}

std::unique_ptr<TDBDictionary> TSqliteKind::CreateDictionary() const
{
    return std::make_unique<TSqliteDBDictionary>();
}

std::unique_ptr<TDBHelper> TSqliteKind::CreateHelper() const
{
    return std::make_unique<TSqliteDBHelper>();
}

std::unique_ptr<TTableCreator> TSqliteKind::CreateTableCreator() const
{
    return std::make_unique<TSqliteTableCreator>();
}

std::unique_ptr<TUniDBWriter> TSqliteKind::CreateWriter() const
{
    return std::make_unique<TSqliteWriter>();
}

std::unique_ptr<TDateFormatParser> TSqliteKind::CreateDateFormatParser() const
{
    return std::make_unique<TSqliteDateFormatParser>();
}

const TFieldTypeMapEntries& TSqliteKind::FieldTypeMapEntries() const
{
    // Maps the program's short type names to declared column types. Date, time and datetime all
    // become DATE, boolean is stored as INTEGER, and unknown falls back to TEXT, the table
    // creator's default column type.
    static const TFieldTypeMapEntries Entries = {
        {"integer", "INTEGER"}, {"largeint", "INTEGER"},    {"bytes", "BLOB"},      {"boolean", "INTEGER"},
        {"string", "TEXT"},     {"datetime", "DATE"},       {"date", "DATE"},       {"time", "DATE"},
        {"float", "REAL"},      {"blob", "BLOB"},           {"widestring", "TEXT"}, {"memo", "TEXT"},
        {"unknown", "TEXT"},    {"timestamp", "TIMESTAMP"},
    };
    return Entries;
}

const TDBKind& SqliteKind()
{
    // A single instance for the program, built on the first call; callers get a reference and
    // never own it.
    static const TSqliteKind Kind;
    return Kind;
}

} // namespace quill
