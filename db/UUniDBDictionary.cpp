/*
 * Answers catalog questions from the connection: table or view names under the schema's meta name,
 * and a display name for the logon.
 */
#include "db/UUniDBDictionary.h"

#include "db/UDBConnection.h"

namespace quill {

std::string TUniDBDictionary::GetConnectionDisplayName() const
{
    const TDBConnection& C = Connection();
    // An empty server falls back to the database name, and an empty user drops the "@": user "u",
    // no server and database "d" give "u@d".
    const std::string Server = C.Server().empty() ? C.Database() : C.Server();
    return C.Username().empty() ? Server : C.Username() + "@" + Server;
}

std::vector<std::string> TUniDBDictionary::GetTables(const std::string& Schema)
{
    return Connection().GetTableNames(GetMetaName(Schema), "TABLE");
}

std::vector<std::string> TUniDBDictionary::GetViews(const std::string& Schema)
{
    return Connection().GetTableNames(GetMetaName(Schema), "VIEW");
}

} // namespace quill
