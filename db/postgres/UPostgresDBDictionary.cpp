/*
 * Answers the dictionary's questions for a Postgres connection: a display name built from the
 * connection's settings, the schema names, the session's current schema and a table's primary-key
 * columns. Calls that need the Postgres connection itself go through PostgresOf, which raises when
 * the connection is of another kind.
 */
#include "db/postgres/UPostgresDBDictionary.h"

#include "db/postgres/UPostgresConnection.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

TPostgresConnection& PostgresOf(TDBConnection& Connection)
{
    auto* Conn = dynamic_cast<TPostgresConnection*>(&Connection);
    if (Conn == nullptr)
        throw EQuillError("TPostgresDBDictionary: the connection is not a Postgres connection");
    return *Conn;
}

} // namespace

std::string TPostgresDBDictionary::GetConnectionDisplayName() const
{
    const TDBConnection& C = Connection();
    // An empty server shows as localhost and a port of zero or less as the Postgres default, so
    // the name reads user@localhost:port/database.
    const std::string Server = C.Server().empty() ? std::string("localhost") : C.Server();
    return C.Username() + "@" + Server + ":" + IntToStr(C.Port() > 0 ? C.Port() : TPostgresConnection::DefaultPort) +
           "/" + C.Database();
}

std::vector<std::string> TPostgresDBDictionary::GetSchemas()
{
    return PostgresOf(Connection()).GetSchemaNames();
}

std::string TPostgresDBDictionary::GetCurrentSchema()
{
    auto Q = Connection().OpenQuery("select current_schema()");
    // A query with no row or a NULL result gives an empty string.
    return Q->Fetch() && !Q->IsNull(0) ? Q->AsText(0) : std::string();
}

void TPostgresDBDictionary::GetPrimaryKeys(const std::string& Schema, const std::string& Table, TTableInfo& Info)
{
    // Schema and table names go through GetMetaName before the lookup, and each primary-key column
    // is marked true in Info.PrimaryKeys.
    for (const auto& C : Connection().GetColumns(GetMetaName(Schema), GetMetaName(Table)))
        if (C.PrimaryKey)
            Info.PrimaryKeys.SetValue(C.Name, TruthTrue);
}

} // namespace quill
