#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"

#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/URttiUtil.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "db/oracle/UOracleConnection.h"
#include "db/oracle/UOracleDBDictionary.h"
#include "db/oracle/UOracleDBLogonOption.h"
#include "db/postgres/UPostgresKind.h"
#include "db/sqlite/USqliteConnection.h"
#include "db/sqlite/USqliteDBDictionary.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "platform/UDBType.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

void RegisterDBObjectClasses()
{
    static std::once_flag Once;
    std::call_once(Once, [] {
        TRttiUtil::RegisterClass<TOracleConnection, TDBConnection>(DBKindClassName("Oracle", "Connection"),
                                                                   "TOracleConnection");
        TRttiUtil::RegisterClass<TSqliteConnection, TDBConnection>(DBKindClassName("Sqlite", "Connection"),
                                                                   "TSqliteConnection");
        TRttiUtil::RegisterClass<TOracleDBDictionary, TDBDictionary>(DBKindClassName("Oracle", "DBDictionary"),
                                                                     "TOracleDBDictionary");
        TRttiUtil::RegisterClass<TSqliteDBDictionary, TDBDictionary>(DBKindClassName("Sqlite", "DBDictionary"),
                                                                     "TSqliteDBDictionary");
        TRttiUtil::RegisterClass<TOracleDBLogonOption, TDBLogonOption>(DBKindClassName("Oracle", "DBLogonOption"),
                                                                       "TOracleDBLogonOption");
        TRttiUtil::RegisterClass<TSqliteDBLogonOption, TDBLogonOption>(DBKindClassName("Sqlite", "DBLogonOption"),
                                                                       "TSqliteDBLogonOption");
        RegisterPostgresKind();
    });
}

TDBObjectFactory::TDBObjectFactory(const std::string& DBType) : FDBType(DBType)
{
    FDBLogon = CreateDBLogon(DBType);
    FDBDictionary = CreateDBDictionary(FDBLogon->Connection());
    FSqlExecutor = CreateSqlExecutor(FDBLogon->Connection());
}

TDBObjectFactory::~TDBObjectFactory()
{
    FSqlExecutor.reset();
    FDBDictionary.reset();
    FDBLogon.reset();
}

TSqlExecutor& TDBObjectFactory::GetSqlExecutor() const { return *FSqlExecutor; }

TDBConnection& TDBObjectFactory::GetConnection() const
{
    return FDBLogon->Connection();
}

std::unique_ptr<TDBConnection> TDBObjectFactory::CreateConnection(const std::string& DBType)
{
    RegisterDBObjectClasses();
    return TRttiUtil::CreateObjectByName<TDBConnection>(DBKindClassName(DBType, "Connection"), "TDBConnection");
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDBDictionary(TDBConnection& Connection)
{
    RegisterDBObjectClasses();
    auto Dictionary = TRttiUtil::CreateObjectByName<TDBDictionary>(
        DBKindClassName(Connection.ProviderName(), "DBDictionary"), "TDBDictionary");
    Dictionary->SetConnection(&Connection);
    Dictionary->SetHelper(CreateDBHelper(Connection.ProviderName()));
    return Dictionary;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const std::string& ProviderName)
{
    return quill::CreateDBHelper(ProviderName);
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateDBLogonOption(const std::string& DBType)
{
    RegisterDBObjectClasses();
    return TRttiUtil::CreateObjectByName<TDBLogonOption>(DBKindClassName(DBType, "DBLogonOption"), "TDBLogonOption");
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateDBLogon(const std::string& DBType)
{
    return std::make_unique<TDBLogon>(DBType);
}

std::unique_ptr<TTableCreator> TDBObjectFactory::CreateTableCreator(const std::string& DBType)
{
    return quill::CreateTableCreator(DBType);
}

std::unique_ptr<TSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TDBConnection& Connection)
{
    return std::make_unique<TUniSqlExecutor>(&Connection);
}

std::unique_ptr<TDBObjectFactory> CreateDBObjectFactory(const std::string& DBType)
{
    return std::make_unique<TDBObjectFactory>(NormalizeDBKind(NormalizeDBType(Trim(DBType))));
}

std::string ResolveDestDBType(const TNameValueList& CmdParams, const std::string& IniFileName,
                              const std::string& Section)
{
    std::string Kind = Trim(CmdParams.Value("dbtype"));
    if (Kind.empty() && !IniFileName.empty()) {
        const TIniFile Ini(IniFileName);
        Kind = Trim(Ini.ReadString(Section, "DBType", ""));
    }
    if (Kind.empty())
        Kind = "Oracle";
    return NormalizeDBKind(NormalizeDBType(Kind));
}

} // namespace quill
