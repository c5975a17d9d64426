/*
 * Expands short kind names by exact, case-sensitive match, so "Ora" becomes "Oracle" while "ora"
 * is returned as it is.
 */
#include "db/UDBType.h"

namespace quill {

std::string NormalizeDBType(const std::string& Kind)
{
    static const std::pair<const char*, const char*> Abbreviations[] = {
        {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}};
    for (const auto& [Short, Full] : Abbreviations)
        if (Kind == Short)
            return Full;
    return Kind;
}

} // namespace quill
