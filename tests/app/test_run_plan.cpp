// The command line's run plan: what a run does and which destination kind it logs on to, decided
// from its parameters before any database object exists; and the destination switched at run
// time re-points everything that holds it.
#include <gtest/gtest.h>

#include "app/UBatchFileCreator.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UQuillmore.h"
#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/UProcessMode.h"
#include "platform/USqlite.h"
#include "text/UFileUtils.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

TNameValueList ParamsOf(const std::vector<std::string>& Pairs)
{
    TNameValueList Params;
    for (const std::string& P : Pairs)
        Params.Add(P.substr(0, P.find('=')), P.substr(P.find('=') + 1));
    return Params;
}

TEST(CmdLinePlan, ActionLogonAndKindFromTheParameters)
{
    test::TTempDir Dir;
    const std::string Sqlite = Dir.Write("lite.rif", "[Load]\nSourceType=Rdf\n[TargetDB]\nDBType=SQLite\n");
    const std::string Both = Dir.Write("both.rif", "[SourceDB]\nDBType=Oracle\n[targetdb]\nDBType=Ora\n");
    const std::string None = Dir.Write("none.rif", "[Load]\nSourceType=Rdf\n");
    using TAction = TCmdLinePlan::TAction;
    struct TCase {
        std::vector<std::string> Params;
        TAction Action;
        bool LogonByParams;
        const char* Kind;
    } Cases[] = {
        // the session's TargetDB names the kind unless the command line logs on
        {{"session=" + Sqlite}, TAction::Session, false, "Sqlite"},
        {{"session= " + Sqlite + " ", "create_table=YES"}, TAction::Session, false, "Sqlite"},
        {{"session=" + Sqlite, "Database=x.db"}, TAction::Session, true, "Oracle"},
        {{"session=" + Sqlite, "MyServer=h"}, TAction::Session, true, "Oracle"},
        {{"session=" + Sqlite, "DBTYPE=Ora", "database=x"}, TAction::Session, true, "Oracle"},
        {{"session=" + Both}, TAction::Session, false, "Oracle"},
        {{"session=" + None}, TAction::Session, false, "Oracle"},
        {{"session=" + Dir.File("missing.rif")}, TAction::Session, false, "Oracle"},
        // the first action in the order workspace, session, source_sql, dest_sql, sql
        {{"sql=a.sql", "workspace=w.txt", "session=" + Sqlite}, TAction::Workspace, false, "Sqlite"},
        {{"sql=a.sql", "dest_sql=b.sql", "dbtype=sqlite", "database=x.db"}, TAction::SqlScript, true, "Sqlite"},
        {{"logfile=x.log", "dbtype=PostgreSQL"}, TAction::None, false, "Postgres"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Params.front() + " " + C.Params.back());
        const TCmdLinePlan Plan = TCmdLinePlan::FromParams(ParamsOf(C.Params));
        EXPECT_EQ(Plan.Action, C.Action);
        EXPECT_EQ(Plan.LogonByParams, C.LogonByParams);
        EXPECT_EQ(Plan.DestDBKind, C.Kind);
    }
    const TCmdLinePlan Plan = TCmdLinePlan::FromParams(
        ParamsOf({"session= " + Both, "create_table=Yes", "dest_sql=b.sql", "source_sql=a.sql"}));
    EXPECT_EQ(Plan.SessionFile, Both);
    EXPECT_TRUE(Plan.CreateTable);
    EXPECT_TRUE(Plan.SessionHasSourceDB && Plan.SessionHasTargetDB);
    EXPECT_EQ(Plan.SqlFile, "a.sql");
    EXPECT_EQ(Plan.SqlTarget, TCmdLinePlan::TSqlTarget::Source);
}

class RunPlanAppTest : public testing::Test {
protected:
    void TearDown() override
    {
        TQuillmore::FreeInstance();
        TApp::SetProcessArguments({"quillmore"});
        SetGuiMode(false);
    }

    // Everything that holds the destination holds the one factory of the kind.
    static void ExpectDestinationIs(TQuillmore& App, const std::string& Kind)
    {
        TDBObjectFactory* Dest = App.DestDBObjectFactory();
        ASSERT_NE(Dest, nullptr);
        EXPECT_EQ(Dest->GetDBType(), Kind);
        EXPECT_EQ(App.DestDBType(), Kind);
        EXPECT_EQ(App.DestConvertObjectFactory()->Connection(), &Dest->GetConnection());
        ASSERT_NE(App.BatchFileCreator(), nullptr);
        EXPECT_EQ(App.BatchFileCreator()->DestLogonOption(), &Dest->GetDBLogon().LogonOption());
        EXPECT_EQ(App.BatchFileCreator()->DestLogonOption()->GetDBType(), Kind);
    }

    test::TTempHome Home;
};

TEST_F(RunPlanAppTest, SwitchingTheDestinationKindRepointsItsHolders)
{
    TApp::SetProcessArguments({"quillmore"});
    TQuillmore& App = TQuillmore::GetInstance();
    ExpectDestinationIs(App, "Oracle");
    TDBObjectFactory* Oracle = App.DestDBObjectFactory();
    TDBObjectFactory* Sqlite = App.UseDestDBKind("SQLite");
    ExpectDestinationIs(App, "Sqlite");
    // A kind used before comes back with its own factory: what was made for it stays valid.
    EXPECT_EQ(App.UseDestDBKind("Ora"), Oracle);
    ExpectDestinationIs(App, "Oracle");
    EXPECT_EQ(App.UseDestDBKind("sqlite"), Sqlite);
    EXPECT_EQ(App.UseDestDBKind("Sqlite"), Sqlite);
    ExpectDestinationIs(App, "Sqlite");
}

TEST_F(RunPlanAppTest, CommandLineBuildsOnlyTheFactoryOfItsKind)
{
    test::TTempDir Dir;
    const std::string Script = Dir.Write("make.sql", "create table t (a integer);\n");
    TApp::SetProcessArguments({"quillmore", "dest_sql=" + Script, "dbtype=sqlite", "database=" + Dir.File("x.db"),
                               "logfile=" + Dir.File("x.log")});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.DestDBObjectFactory(), nullptr) << "no factory before the plan names the kind";
    EXPECT_EQ(App.Run(), 0);
    ExpectDestinationIs(App, "Sqlite");
    EXPECT_TRUE(App.DestDBObjectFactory()->GetConnection().Connected());
}

// The session file is read once for the whole run: logon, create_table and the session itself
// all see the file as it was when the run was planned, even when it is rewritten meanwhile.
TEST_F(RunPlanAppTest, TheSessionFileIsReadOnceForTheWholeRun)
{
    test::TTempDir Dir;
    const std::string Source = Dir.Write("a.nt", "<http://ex/s> <http://ex/p> \"v\" .\n");
    const std::string Db = Dir.File("planned.db");
    auto SessionText = [&](const std::string& Table, const std::string& Database) {
        return "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Source +
               "\nRdfDataMode=S-P-O\nDestTable=" + Table +
               "\nLoadType=0\nSaveTo=Database Table\nErrorsToAllow=50\n\n[TargetDB]\nDBType=Sqlite\nDatabase=" +
               Database + "\n";
    };
    const std::string Session = Dir.Write("once.rif", SessionText("planned", Db));
    TApp::SetProcessArguments({"quillmore"});
    TQuillmore& App = TQuillmore::GetInstance();
    TDBConvertCmdLineProcessor Processor;
    Processor.SetSessionObjectFactory(App.SessionObjectFactory());
    Processor.SetParams({"session=" + Session, "create_table=yes", "logfile=" + Dir.File("once.log")});
    ASSERT_TRUE(Processor.ParseParams());
    ASSERT_NE(Processor.Plan().SessionIni, nullptr);
    // Rewritten after the plan: another table in another database.
    Dir.Write("once.rif", SessionText("rewritten", Dir.File("rewritten.db")));
    Processor.SetDestDBObjectFactory(App.UseDestDBKind(Processor.Plan().DestDBKind));
    Processor.Run();
    EXPECT_EQ(Processor.ExitCode(), 0) << test::ReadFileBytes(Dir.File("once.log"));
    EXPECT_FALSE(FileExists(Dir.File("rewritten.db")));
    TSqliteDatabase Planned;
    Planned.Open(Db, true);
    EXPECT_EQ(Planned.QueryValue("select count(*) from planned"), "1");
}

} // namespace
} // namespace quill
