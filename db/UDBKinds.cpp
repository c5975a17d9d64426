#include "db/UDBKinds.h"

#include <mutex>
#include <utility>
#include <vector>

#include "db/UDBHelper.h"
#include "db/UTableCreator.h"
#include "db/oracle/UOracleDBHelper.h"
#include "db/oracle/UOracleTableCreator.h"
#include "db/sqlite/USqliteDBHelper.h"
#include "db/sqlite/USqliteKind.h"
#include "db/sqlite/USqliteTableCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UDelphiFieldTypeMap.h"

namespace quill {

namespace {

template <typename TCreator>
struct TClassTable {
    std::mutex Lock;
    std::vector<std::pair<std::string, TCreator>> Classes;

    void Register(const std::string& Name, TCreator Creator)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        for (auto& [Existing, Old] : Classes) {
            if (SameText(Existing, Name)) {
                Old = std::move(Creator);
                return;
            }
        }
        Classes.emplace_back(Name, std::move(Creator));
    }

    TCreator Find(const std::string& Name)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        for (auto& [Existing, Creator] : Classes)
            if (SameText(Existing, Name))
                return Creator;
        TLog::Logger().Error("Can not find class type: " + Name);
        throw EQuillError("Can not find class type: " + Name);
    }
};

TClassTable<TDBHelperCreator>& HelperClasses()
{
    static TClassTable<TDBHelperCreator> Table;
    static std::once_flag Once;
    std::call_once(Once, [] {
        Table.Classes.emplace_back(DBKindClassName("Oracle", "DBHelper"),
                                   [] { return std::make_unique<TOracleDBHelper>(); });
        Table.Classes.emplace_back(DBKindClassName("Sqlite", "DBHelper"), [] {
            RegisterSqliteKind();
            return std::make_unique<TSqliteDBHelper>();
        });
    });
    return Table;
}

TClassTable<TTableCreatorCreator>& CreatorClasses()
{
    static TClassTable<TTableCreatorCreator> Table;
    static std::once_flag Once;
    std::call_once(Once, [] {
        Table.Classes.emplace_back(DBKindClassName("Oracle", "TableCreator"),
                                   [] { return std::make_unique<TOracleTableCreator>(); });
        Table.Classes.emplace_back(DBKindClassName("Sqlite", "TableCreator"),
                                   [] { return std::make_unique<TSqliteTableCreator>(); });
    });
    return Table;
}

} // namespace

std::string NormalizeDBKind(const std::string& Kind)
{
    return NormalizeDBKindName(Kind);
}

std::string DBKindClassName(const std::string& Kind, const std::string& Role)
{
    const std::string K = NormalizeDBKind(Kind);
    return "U" + K + Role + ".T" + K + Role;
}

std::string DBProviderName(const std::string& Kind)
{
    const std::string K = NormalizeDBKind(Kind);
    if (K == "MsSql")
        return "SQL Server";
    if (K == "Mysql")
        return "MySQL";
    if (K == "Postgres")
        return "PostgreSQL";
    if (K == "Sqlite")
        return "SQLite";
    return K;
}

void RegisterDBHelperClass(const std::string& QualifiedName, TDBHelperCreator Creator)
{
    HelperClasses().Register(QualifiedName, std::move(Creator));
}

void RegisterTableCreatorClass(const std::string& QualifiedName, TTableCreatorCreator Creator)
{
    CreatorClasses().Register(QualifiedName, std::move(Creator));
}

std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& ProviderName)
{
    return HelperClasses().Find(DBKindClassName(ProviderName, "DBHelper"))();
}

std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& DBType)
{
    return CreatorClasses().Find(DBKindClassName(DBType, "TableCreator"))();
}

} // namespace quill
