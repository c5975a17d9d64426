/*
 * Builds the objects of one database kind. The factory constructor creates the logon first, then
 * binds a dictionary and an SQL executor to that logon's connection, and the destructor releases
 * them in reverse. Most static creators build a class by a qualified name from DBKindClassName,
 * calling DBKinds() first, while the executor comes from the kind object itself. The free
 * functions turn raw kind text into a normalised kind and choose a destination kind from the
 * command line, a session file or the default.
 */
#include "db/UDBObjectFactory.h"

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBType.h"
#include "db/URttiUtil.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TDBObjectFactory::TDBObjectFactory(const std::string& DBType) : FDBType(DBType)
{
    // Order matters: the dictionary and the executor below both take the logon's connection, so
    // the logon must exist before them.
    FDBLogon = CreateDBLogon(DBType);
    FDBDictionary = CreateDBDictionary(FDBLogon->Connection());
    FSqlExecutor = CreateSqlExecutor(FDBLogon->Connection());
}

TDBObjectFactory::~TDBObjectFactory()
{
    // Released in reverse order of creation, so the executor and the dictionary, which were given
    // the logon's connection, go before the logon that provides it.
    FSqlExecutor.reset();
    FDBDictionary.reset();
    FDBLogon.reset();
}

TSqlExecutor& TDBObjectFactory::GetSqlExecutor() const
{
    return *FSqlExecutor;
}

TDBConnection& TDBObjectFactory::GetConnection() const
{
    return FDBLogon->Connection();
}

std::unique_ptr<TDBConnection> TDBObjectFactory::CreateConnection(const std::string& DBType)
{
    DBKinds();
    return TRttiUtil::CreateObjectByName<TDBConnection>(DBKindClassName(DBType, "Connection"), "TDBConnection");
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDBDictionary(TDBConnection& Connection)
{
    DBKinds();
    // The class is chosen by the connection's provider name, not by a kind argument, so the
    // dictionary matches the connection it is then bound to.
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
    DBKinds();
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
    // Unlike the other creators, this goes through the kind object found by the provider name, not
    // through a by-name class lookup.
    return DBKind(Connection.ProviderName(), "SqlExecutor").CreateSqlExecutor(Connection);
}

std::unique_ptr<TDBObjectFactory> CreateDBObjectFactory(const std::string& DBType)
{
    // Trim first, then expand abbreviations, then NormalizeDBKind: " Ora " becomes "Ora", then
    // "Oracle", before kind normalisation.
    return std::make_unique<TDBObjectFactory>(NormalizeDBKind(NormalizeDBType(Trim(DBType))));
}

std::string ResolveDestDBType(const TNameValueList& CmdParams, const std::string& IniFileName,
                              const std::string& Section)
{
    std::string SessionKind;
    // The session file is opened only when the command line has no non-blank dbtype and a file
    // name is given, so a dbtype pair always wins.
    if (Trim(CmdParams.Value("dbtype")).empty() && !IniFileName.empty()) {
        const TIniFile Ini(IniFileName);
        SessionKind = Ini.ReadString(Section, "DBType", "");
    }
    return DecideDestDBType(CmdParams.Value("dbtype"), SessionKind);
}

std::string DecideDestDBType(const std::string& CmdKind, const std::string& SessionKind)
{
    // Trace: CmdKind "  " and SessionKind "PG" give "PG", which NormalizeDBType turns into
    // "Postgres"; both blank give "Oracle".
    std::string Kind = Trim(CmdKind);
    if (Kind.empty())
        Kind = Trim(SessionKind);
    if (Kind.empty())
        Kind = "Oracle";
    return NormalizeDBKind(NormalizeDBType(Kind));
}

} // namespace quill
