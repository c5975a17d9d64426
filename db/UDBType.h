#pragma once
// Database kind names.
#include <string>

namespace quill {

// Maps the abbreviations "My", "Ora", "PG", "Sql", "Mdb" to "Mysql", "Oracle", "Postgres",
// "MsSql", "Access"; every other text is returned unchanged (exact, case-sensitive comparison).
std::string NormalizeDBType(const std::string& Kind);

} // namespace quill
