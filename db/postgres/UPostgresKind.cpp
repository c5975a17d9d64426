#include "db/postgres/UPostgresKind.h"

#include <memory>
#include <mutex>

#include "db/UDBKinds.h"
#include "db/URttiUtil.h"
#include "db/postgres/UPostgresConnection.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "db/postgres/UPostgresDBHelper.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "db/postgres/UPostgresDateFormatParser.h"
#include "db/postgres/UPostgresTableCreator.h"
#include "db/postgres/UPostgresWriter.h"
#include "formats/UDateFormatParserRegistry.h"

namespace quill {

const TFieldTypeMapEntries& PostgresFieldTypeMapEntries()
{
    static const TFieldTypeMapEntries Entries = {
        {"integer", "bigint"},   {"largeint", "bigint"},        {"bytes", "bytea"},     {"boolean", "boolean"},
        {"string", "varchar(255)"}, {"datetime", "timestamp"},  {"date", "date"},       {"time", "time"},
        {"float", "double precision"}, {"blob", "bytea"},       {"widestring", "varchar(255)"}, {"memo", "text"},
        {"unknown", "text"},     {"timestamp", "timestamp"},    {"bcd", "numeric"},     {"fmtbcd", "numeric"},
        {"currency", "numeric"}, {"smallint", "bigint"},
    };
    return Entries;
}

void RegisterPostgresKind()
{
    static std::once_flag Once;
    std::call_once(Once, [] {
        TDelphiFieldTypeMap::RegisterKind("Postgres", PostgresFieldTypeMapEntries());
        RegisterDateFormatParserClass(DateFormatParserClassName("Postgres"),
                                      [] { return std::make_unique<TPostgresDateFormatParser>(); });
        TRttiUtil::RegisterClass<TPostgresConnection, TDBConnection>(DBKindClassName("Postgres", "Connection"),
                                                                     "TPostgresConnection");
        TRttiUtil::RegisterClass<TPostgresDBDictionary, TDBDictionary>(DBKindClassName("Postgres", "DBDictionary"),
                                                                       "TPostgresDBDictionary");
        TRttiUtil::RegisterClass<TPostgresDBLogonOption, TDBLogonOption>(
            DBKindClassName("Postgres", "DBLogonOption"), "TPostgresDBLogonOption");
        TRttiUtil::RegisterClass<TPostgresWriter, TUniDBWriter, TDBWriter>(DBKindClassName("Postgres", "Writer"),
                                                                          "TPostgresWriter");
        RegisterDBHelperClass(DBKindClassName("Postgres", "DBHelper"),
                              [] { return std::make_unique<TPostgresDBHelper>(); });
        RegisterTableCreatorClass(DBKindClassName("Postgres", "TableCreator"),
                                  [] { return std::make_unique<TPostgresTableCreator>(); });
    });
}

namespace {

// Registers the kind at start-up in every program that links this unit (the database object
// factory names RegisterPostgresKind), so that a table structure, a helper or a writer may name
// the kind before any Postgres object was made. Every registry is a function-local static, so
// the order of static initialisation does not matter.
[[maybe_unused]] const bool PostgresKindRegistered = (RegisterPostgresKind(), true);

} // namespace

} // namespace quill
