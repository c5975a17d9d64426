/*
 * Makes the Postgres parts. Each Create method returns a new instance of the matching Postgres
 * class, owned by the caller. The field type map is one static table built on first use.
 * PostgresKind hands every caller the same kind object.
 */
#include "db/postgres/UPostgresKind.h"

#include "db/postgres/UPostgresConnection.h"
#include "db/postgres/UPostgresDBDictionary.h"
#include "db/postgres/UPostgresDBHelper.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "db/postgres/UPostgresDateFormatParser.h"
#include "db/postgres/UPostgresTableCreator.h"
#include "db/postgres/UPostgresWriter.h"

namespace quill {

std::unique_ptr<TDBConnection> TPostgresKind::CreateConnection() const
{
    return std::make_unique<TPostgresConnection>();
}

std::unique_ptr<TDBLogonOption> TPostgresKind::CreateLogonOption() const
{
    return std::make_unique<TPostgresDBLogonOption>();
}

std::unique_ptr<TDBDictionary> TPostgresKind::CreateDictionary() const
{
    return std::make_unique<TPostgresDBDictionary>();
}

std::unique_ptr<TDBHelper> TPostgresKind::CreateHelper() const
{
    return std::make_unique<TPostgresDBHelper>();
}

std::unique_ptr<TTableCreator> TPostgresKind::CreateTableCreator() const
{
    return std::make_unique<TPostgresTableCreator>();
}

std::unique_ptr<TUniDBWriter> TPostgresKind::CreateWriter() const
{
    return std::make_unique<TPostgresWriter>();
}

std::unique_ptr<TDateFormatParser> TPostgresKind::CreateDateFormatParser() const
{
    return std::make_unique<TPostgresDateFormatParser>();
}

const TFieldTypeMapEntries& TPostgresKind::FieldTypeMapEntries() const
{
    // Built once, on the first call, and returned by reference, so a caller may keep the
    // reference. Smallint, integer and largeint all map to bigint, both string kinds map to
    // varchar(255), and "unknown" maps to text.
    static const TFieldTypeMapEntries Entries = {
        {"integer", "bigint"},
        {"largeint", "bigint"},
        {"bytes", "bytea"},
        {"boolean", "boolean"},
        {"string", "varchar(255)"},
        {"datetime", "timestamp"},
        {"date", "date"},
        {"time", "time"},
        {"float", "double precision"},
        {"blob", "bytea"},
        {"widestring", "varchar(255)"},
        {"memo", "text"},
        {"unknown", "text"},
        {"timestamp", "timestamp"},
        {"bcd", "numeric"},
        {"fmtbcd", "numeric"},
        {"currency", "numeric"},
        {"smallint", "bigint"},
    };
    return Entries;
}

const TDBKind& PostgresKind()
{
    // A function-local static: it is created on the first call, lives to program end, and is the
    // same object for every caller.
    static const TPostgresKind Kind;
    return Kind;
}

} // namespace quill
