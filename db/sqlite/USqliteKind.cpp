#include "db/sqlite/USqliteKind.h"

#include <memory>
#include <mutex>

#include "db/sqlite/USqliteDateFormatParser.h"
#include "formats/UDateFormatParserRegistry.h"

namespace quill {

const TFieldTypeMapEntries& SqliteFieldTypeMapEntries()
{
    static const TFieldTypeMapEntries Entries = {
        {"integer", "INTEGER"}, {"largeint", "INTEGER"}, {"bytes", "BLOB"},   {"boolean", "INTEGER"},
        {"string", "TEXT"},     {"datetime", "DATE"},    {"date", "DATE"},    {"time", "DATE"},
        {"float", "REAL"},      {"blob", "BLOB"},        {"widestring", "TEXT"}, {"memo", "TEXT"},
        {"unknown", "TEXT"},    {"timestamp", "TIMESTAMP"},
    };
    return Entries;
}

void RegisterSqliteKind()
{
    static std::once_flag Once;
    std::call_once(Once, [] {
        TDelphiFieldTypeMap::RegisterKind("Sqlite", SqliteFieldTypeMapEntries());
        RegisterDateFormatParserClass(DateFormatParserClassName("Sqlite"),
                                      [] { return std::make_unique<TSqliteDateFormatParser>(); });
    });
}

namespace {

// Registers the kind at start-up in every program that links this unit (each Sqlite class of the
// folder and CreateDBHelper / CreateTableCreator pull it in), so that a table structure may name
// the kind before any Sqlite object was made. Both registries are function-local statics, so the
// order of static initialisation does not matter.
[[maybe_unused]] const bool SqliteKindRegistered = (RegisterSqliteKind(), true);

} // namespace

} // namespace quill
