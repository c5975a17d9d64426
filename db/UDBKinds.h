#pragma once
// The objects of a database kind, found by the naming convention "U" + kind + role + ".T" +
// kind + role (for Oracle "UOracleDBHelper.TOracleDBHelper"), where kind is the normalised kind
// name. The Oracle and Sqlite kinds are registered from the start; another kind registers its
// classes before their first use.
#include <functional>
#include <memory>
#include <string>

namespace quill {

class TDBHelper;
class TTableCreator;

// "postgres", "sql server", "mysql", "sqlite", "dbf" (by substring, without regard to case)
// give "Postgres", "MsSql", "Mysql", "Sqlite", "DBF"; any other kind is kept ("Oracle").
std::string NormalizeDBKind(const std::string& Kind);
// "U" + kind + Role + ".T" + kind + Role of a kind name (normalised first).
std::string DBKindClassName(const std::string& Kind, const std::string& Role);
// The provider name a connection of the kind carries: "MsSql" -> "SQL Server", "Mysql" ->
// "MySQL", "Postgres" -> "PostgreSQL", "Sqlite" -> "SQLite"; any other kind is kept.
std::string DBProviderName(const std::string& Kind);

using TDBHelperCreator = std::function<std::unique_ptr<TDBHelper>()>;
using TTableCreatorCreator = std::function<std::unique_ptr<TTableCreator>()>;
// Registers (or replaces) a class under its qualified name (compared without regard to case).
void RegisterDBHelperClass(const std::string& QualifiedName, TDBHelperCreator Creator);
void RegisterTableCreatorClass(const std::string& QualifiedName, TTableCreatorCreator Creator);

// A new helper for a provider or kind name ("Oracle", "SQLite"), owned by the caller. An
// unknown kind is logged at error level and raises EQuillError "Can not find class type: " +
// the qualified name.
std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& ProviderName);
// A new table creator for a database kind, owned by the caller; errors as CreateDBHelper.
std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& DBType);

} // namespace quill
