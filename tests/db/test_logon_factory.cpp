// The logon and the object factory: logging on to a Sqlite file from a session section and from
// command-line pairs, checking and restoring a connection, and the objects made by kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/URttiUtil.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// Runs Action and returns the message of the EQuillError it throws, or an empty string when it
// throws nothing. Other exception types pass through to the test.
std::string ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EQuillError& E) {
        return E.what();
    }
    return std::string();
}

TEST(DBLogon, ByIniCheckConnectionAndLogoff)
{
    test::TTempDir Dir;
    const std::string Db = Dir.File("dest.db");
    const std::string Session = Dir.Write("s.rif", "[TargetDB]\nDBType=Sqlite\nDatabase=" + Db + "\n");
    // With no command pairs, the kind comes from the DBType key of the session file's TargetDB
    // section, and the factory is built for that kind.
    auto Factory = CreateDBObjectFactory(ResolveDestDBType({}, Session));
    EXPECT_EQ(Factory->GetDBType(), "Sqlite");
    TDBLogon& Logon = Factory->GetDBLogon();
    ASSERT_TRUE(Logon.LogonByIni(Session, "TargetDB"));
    // For Sqlite the connection name is the database file path.
    EXPECT_EQ(Logon.GetConnectionName(), Db);
    Factory->GetConnection().ExecSQL("create table t (a text)");
    EXPECT_EQ(Factory->GetDBDictionary().GetTables(""), std::vector<std::string>{"t"});

    EXPECT_TRUE(Logon.CheckConnection());
    // A connection lost between runs is opened again before the next one.
    Factory->GetConnection().Close();
    // CheckConnection opens a closed connection again and reports whether that worked.
    EXPECT_TRUE(Logon.CheckConnection());
    EXPECT_TRUE(Factory->GetConnection().Connected());

    // Logoff leaves the factory's connection closed.
    Logon.Logoff();
    EXPECT_FALSE(Factory->GetConnection().Connected());
}

TEST(DBLogon, FailuresNameTheDatabase)
{
    test::TTempDir Dir;
    // The kind name is matched regardless of case: "sqlite" gives the Sqlite factory.
    auto Factory = CreateDBObjectFactory("sqlite");
    TDBLogon& Logon = Factory->GetDBLogon();

    // The file's folder does not exist, so the logon cannot create the database.
    const std::string NoFolder = Dir.File("missing/dest.db");
    const std::string Session = Dir.Write("s.rif", "[TargetDB]\nDatabase=" + NoFolder + "\n");
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix. "via ini" or "via cmd"
    // tells which logon path failed, and the path names the database.
    EXPECT_EQ(ErrorOf([&] {
                  Logon.LogonByIni(Session, "TargetDB");
              }).rfind("Can not via ini login database " + NoFolder + ". ", 0),
              0u);

    TNameValueList Params;
    Params.Add("database", NoFolder);
    EXPECT_EQ(
        ErrorOf([&] { Logon.LogonByCmdParams(Params); }).rfind("Can not via cmd login database " + NoFolder + ". ", 0),
        0u);
    // After both failed logons there is still no connection to check.
    EXPECT_FALSE(Logon.CheckConnection());

    // An SSH logon is refused rather than made without the tunnel.
    const std::string Ssh = Dir.Write("ssh.rif",
                                      "[TargetDB]\nUseSSH=1\nSSHHost=gate\nDatabase=" + Dir.File("d.db") + "\n");
    // The session asks for an SSH tunnel. The logon throws with ". At SSH connect: " in its
    // message, and the database file is never created.
    const std::string Message = ErrorOf([&] { Logon.LogonByIni(Ssh, "TargetDB"); });
    EXPECT_NE(Message.find(". At SSH connect: "), std::string::npos) << Message;
    EXPECT_FALSE(Factory->GetConnection().Connected());
    EXPECT_FALSE(std::filesystem::exists(Dir.File("d.db")));

    // The same logon object still works after the failures. For Sqlite the "database" pair alone
    // is enough.
    Params.Clear();
    Params.Add("database", Dir.File("cmd.db"));
    EXPECT_TRUE(Logon.LogonByCmdParams(Params));
}

TEST(DBObjectFactory, ObjectsByKind)
{
    // For each kind: the provider name its connection reports, the class names of its dictionary
    // and helper, and the DB type its logon option gives back.
    struct TCase {
        const char* Kind;
        const char* Provider;
        const char* Dictionary;
        const char* Helper;
        const char* Option;
    } Cases[] = {
        {"Oracle", "Oracle", "TOracleDBDictionary", "TOracleDBHelper", "Oracle"},
        {"Sqlite", "SQLite", "TSqliteDBDictionary", "TSqliteDBHelper", "Sqlite"},
    };
    for (const auto& C : Cases) {
        // A newly made connection is closed. The dictionary is built from the connection, while
        // the helper is built from the provider name.
        auto Conn = TDBObjectFactory::CreateConnection(C.Kind);
        EXPECT_EQ(Conn->ProviderName(), C.Provider);
        EXPECT_FALSE(Conn->Connected());
        EXPECT_EQ(TDBObjectFactory::CreateDBDictionary(*Conn)->ClassName(), C.Dictionary);
        EXPECT_EQ(TDBObjectFactory::CreateDBHelper(C.Provider)->ClassName(), C.Helper);
        EXPECT_EQ(TDBObjectFactory::CreateDBLogonOption(C.Kind)->GetDBType(), C.Option);
        EXPECT_NE(TDBObjectFactory::CreateTableCreator(C.Kind), nullptr);
    }
    // Building the Oracle factory needs no client library.
    auto Oracle = CreateDBObjectFactory("Ora");
    // The short kind "Ora" resolves to the Oracle factory.
    EXPECT_EQ(Oracle->GetDBType(), "Oracle");
    // Settings-store logons of each kind are kept under a key named after the kind.
    EXPECT_EQ(Oracle->GetDBLogon().LogonOption().GetRegistryKey(), "Software\\Parvane\\OracleList");
}

TEST(DBObjectFactory, KindResolution)
{
    test::TTempDir Dir;
    const std::string Session = Dir.Write("s.rif", "[TargetDB]\nDBType=SQLite\n[SourceDB]\nDBType=Oracle\n");
    TNameValueList Cmd;
    // Without a session file or a DBTYPE pair, the kind defaults to "Oracle".
    EXPECT_EQ(ResolveDestDBType(Cmd), "Oracle");
    // The TargetDB section's "SQLite" comes back in the factory's spelling, "Sqlite".
    EXPECT_EQ(ResolveDestDBType(Cmd, Session), "Sqlite");
    // The third argument picks which section's DBType is read.
    EXPECT_EQ(ResolveDestDBType(Cmd, Session, "SourceDB"), "Oracle");
    // A session file that does not exist falls back to the default, "Oracle".
    EXPECT_EQ(ResolveDestDBType(Cmd, Dir.File("none.rif")), "Oracle");
    Cmd.Add("DBTYPE", "Ora");
    // A DBTYPE command pair takes precedence over the session's "SQLite".
    EXPECT_EQ(ResolveDestDBType(Cmd, Session), "Oracle");
}

TEST(DBObjectFactory, ClassErrors)
{
    // A kind with no registered class fails with the unit and class name built from the kind, e.g.
    // "Sql" gives UMsSqlConnection.TMsSqlConnection.
    EXPECT_EQ(ErrorOf([] { CreateDBObjectFactory("Sql"); }),
              "Can not find class type: UMsSqlConnection.TMsSqlConnection");
    EXPECT_EQ(ErrorOf([] { TDBObjectFactory::CreateDBLogonOption("Mysql"); }),
              "Can not find class type: UMysqlDBLogonOption.TMysqlDBLogonOption");
    // A class registered under a role's name but not of the role's base.
    TRttiUtil::RegisterClass<TSqliteDBLogonOption, TDBLogonOption>("UWrongDBDictionary.TWrongDBDictionary",
                                                                   "TSqliteDBLogonOption");
    // The class is registered under the dictionary's name, but CreateObjectByName checks the
    // object it builds against the requested base. The error reports the type it actually got.
    EXPECT_EQ(ErrorOf([] {
                  TRttiUtil::CreateObjectByName<TDBDictionary>("UWrongDBDictionary.TWrongDBDictionary",
                                                               "TDBDictionary");
              }),
              "Cast Error: TObject to TDBDictionary, Real type: TSqliteDBLogonOption");
}

TEST(DBObjectFactory, SqlExecutorRunsOnTheFactoryConnection)
{
    test::TTempDir Dir;
    auto Factory = CreateDBObjectFactory("Sqlite");
    Factory->GetConnection().SetDatabase(Dir.File("x.db"));
    Factory->GetConnection().Open();
    // The factory's SQL executor runs on the factory's own connection, so the dictionary sees the
    // tables the script created.
    EXPECT_TRUE(Factory->GetSqlExecutor().Execute("create table x (a);\ncreate table y (b);"));
    EXPECT_EQ(Factory->GetDBDictionary().GetTables(""), (std::vector<std::string>{"x", "y"}));
}

} // namespace
} // namespace quill
