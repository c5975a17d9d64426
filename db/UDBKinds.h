#pragma once
// The database kinds of this program. Each kind is one object (TDBKind) in its own folder
// (db/oracle/UOracleKind.h, db/sqlite/USqliteKind.h, db/postgres/UPostgresKind.h) that makes
// everything of the kind. The kinds are listed in one table, in UDBKinds.cpp; adding a kind is
// its folder and one line there.
//
// The objects of a kind also keep the qualified class names of the naming convention "U" + kind +
// role + ".T" + kind + role (for Oracle "UOracleDBHelper.TOracleDBHelper"), where kind is the
// normalised kind name: the table puts every class of every kind under that name into the class
// registry (URttiUtil.h), so that creating by name and its errors work as before.
//
//   const TDBKind& Kind = DBKind("sqlite");
//   auto Connection = Kind.CreateConnection();
#include <memory>
#include <string>
#include <vector>

#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

class TDBConnection;
class TDBDictionary;
class TDBHelper;
class TDBLogonOption;
class TDateFormatParser;
class TSqlExecutor;
class TTableCreator;
class TUniDBWriter;

class TDBKind {
public:
    virtual ~TDBKind() = default;

    // The kind part of its class names: "Oracle", "Sqlite".
    virtual std::string Name() const = 0;
    // The provider name its connections carry: "Oracle", "SQLite".
    virtual std::string ProviderName() const { return Name(); }

    // Every result is new and owned by the caller.
    virtual std::unique_ptr<TDBConnection> CreateConnection() const = 0;
    virtual std::unique_ptr<TDBLogonOption> CreateLogonOption() const = 0;
    // Not yet bound to a connection or given a helper (TDBObjectFactory::CreateDBDictionary does).
    virtual std::unique_ptr<TDBDictionary> CreateDictionary() const = 0;
    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    // Runs scripts on Connection, which must outlive it. The kind-neutral executor by default.
    virtual std::unique_ptr<TSqlExecutor> CreateSqlExecutor(TDBConnection& Connection) const;
    virtual std::unique_ptr<TTableCreator> CreateTableCreator() const = 0;
    // Not yet bound to a connection.
    virtual std::unique_ptr<TUniDBWriter> CreateWriter() const = 0;
    virtual std::unique_ptr<TDateFormatParser> CreateDateFormatParser() const = 0;
    // Field type short name ("string") = column type of the kind, for proposed tables.
    virtual const TFieldTypeMapEntries& FieldTypeMapEntries() const = 0;
    // The names of servers the machine has configured for the kind, which a logon form offers
    // (Oracle's TNS aliases); none by default.
    virtual std::vector<std::string> ServerAliases() const { return {}; }
    // The kind's own per-user settings of config.ini (Oracle: "NLS_DATE_LANGUAGE"), in the order
    // an options dialog shows them; none by default.
    virtual std::vector<std::string> SettingNames() const { return {}; }
    // The process-wide value of one of them; empty for a name the kind does not have.
    virtual std::string GetSetting(const std::string& /*Name*/) const { return std::string(); }
    // Changes the value and writes it to config.ini. Raises EInOutError when the file cannot be
    // written and EQuillError for a name the kind does not have.
    virtual void SetSetting(const std::string& Name, const std::string& Value) const;
};

// Every kind of this program, in the order of the table. The first call also puts the kinds'
// classes, date format parsers and column type tables where the lower layers look them up by
// kind name (the class registry, UDateFormatParserRegistry.h, TDelphiFieldTypeMap); every
// operation of this file and of TDBObjectFactory makes sure that happened.
const std::vector<const TDBKind*>& DBKinds();
// The kind of a kind or provider name ("Oracle", "sqlite", "SQLite 3"), normalised first; null
// when the program has no such kind.
const TDBKind* FindDBKind(const std::string& Kind);
// The same, raising "Can not find class type: " + the qualified name of Role for an unknown kind
// (logged at error level).
const TDBKind& DBKind(const std::string& Kind, const std::string& Role);

// "postgres", "sql server", "mysql", "sqlite", "dbf" (by substring, without regard to case)
// give "Postgres", "MsSql", "Mysql", "Sqlite", "DBF"; any other kind is kept ("Oracle").
std::string NormalizeDBKind(const std::string& Kind);
// "U" + kind + Role + ".T" + kind + Role of a kind name (normalised first).
std::string DBKindClassName(const std::string& Kind, const std::string& Role);
// The provider name a connection of the kind carries: the kind's own ("Sqlite" -> "SQLite",
// "Postgres" -> "PostgreSQL"); for kinds this program does not have, "MsSql" -> "SQL Server",
// "Mysql" -> "MySQL"; any other kind is kept.
std::string DBProviderName(const std::string& Kind);

// A new helper for a provider or kind name ("Oracle", "SQLite"), owned by the caller. An
// unknown kind is logged at error level and raises EQuillError "Can not find class type: " +
// the qualified name.
std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& ProviderName);
// A new table creator for a database kind, owned by the caller; errors as CreateDBHelper.
std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& DBType);
// A type map holding the column type table of every kind, none selected yet.
TDelphiFieldTypeMap CreateFieldTypeMap();

} // namespace quill
