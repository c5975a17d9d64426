#pragma once
// The objects of one database kind, made by its kind object of UDBKinds.h: the factory
// owns the kind's logon (with its connection and logon option), a dictionary bound to that
// connection and the SQL executor, for the life of the application. Its class operations make
// free-standing objects of any kind, owned by the caller.
//
//   auto Factory = CreateDBObjectFactory(ResolveDestDBType(CmdParams, SessionFile));
//   Factory->GetDBLogon().LogonByIni(SessionFile, "TargetDB");
//   auto Tables = Factory->GetDBDictionary().GetTables("");
#include <memory>
#include <string>

#include "platform/UNameValueList.h"

namespace quill {

class TDBConnection;
class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonOption;
class TSqlExecutor;
class TTableCreator;

class TDBObjectFactory {
public:
    // Builds the logon, the dictionary for its connection and the SQL executor, in this order.
    // Raises EQuillError ("Can not find class type: ...") for a kind without classes.
    explicit TDBObjectFactory(const std::string& DBType);
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    // --- virtual operations ---
    virtual std::string GetDBType() const { return FDBType; }
    virtual TDBDictionary& GetDBDictionary() const { return *FDBDictionary; }
    virtual TDBLogon& GetDBLogon() const { return *FDBLogon; }
    // Raises EQuillError when no SQL executor class is registered.
    virtual TSqlExecutor& GetSqlExecutor() const;

    TDBConnection& GetConnection() const;

    // --- class operations; every result is owned by the caller. They go by the qualified class
    // names of the kind table (UDBKinds.h), so an unknown kind raises "Can not find class type: "
    // + the name and a class of another base "Cast Error: TObject to <base>, Real type: <class>".
    // "U" + kind + "Connection.T" + kind + "Connection", e.g. TSqliteConnection.
    static std::unique_ptr<TDBConnection> CreateConnection(const std::string& DBType);
    // The dictionary of the connection's provider, given the connection and its helper.
    static std::unique_ptr<TDBDictionary> CreateDBDictionary(TDBConnection& Connection);
    static std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& ProviderName);
    static std::unique_ptr<TDBLogonOption> CreateDBLogonOption(const std::string& DBType);
    static std::unique_ptr<TDBLogon> CreateDBLogon(const std::string& DBType);
    static std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& DBType);
    static std::unique_ptr<TSqlExecutor> CreateSqlExecutor(TDBConnection& Connection);

private:
    std::string FDBType;
    std::unique_ptr<TDBLogon> FDBLogon;
    std::unique_ptr<TDBDictionary> FDBDictionary;
    std::unique_ptr<TSqlExecutor> FSqlExecutor;
};

// A factory for a kind ("Oracle", "Sqlite", "sqlite", "Ora"), owned by the caller.
std::unique_ptr<TDBObjectFactory> CreateDBObjectFactory(const std::string& DBType);

// The normalised destination kind of a logon: the command-line pair "dbtype"; else the key
// "DBType" of Section in IniFileName (when given and present); else "Oracle".
std::string ResolveDestDBType(const TNameValueList& CmdParams, const std::string& IniFileName = std::string(),
                              const std::string& Section = "TargetDB");
// The same rule for kinds already read: CmdKind (dbtype=), else SessionKind, else "Oracle".
std::string DecideDestDBType(const std::string& CmdKind, const std::string& SessionKind);

} // namespace quill
