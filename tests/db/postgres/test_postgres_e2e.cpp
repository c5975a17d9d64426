// End to end into a real Postgres server on loopback: RDF files through sessions with a
// [TargetDB] section of the kind, for the four load types, a refused row inside a batch, the SQL
// file output run by psql, the command line of the built executable, and the SSH tunnel (a real
// sshd on loopback, tests/support/UTestSshd). Rows are checked with SQL through psql, apart from
// the program's own connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableDestOptions.h"
#include "db/UUniDBWriter.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "platform/USSHConnection.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"
#include "tests/support/UPostgresTestServer.h"
#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using namespace quill::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The destination factory and the session factory of one run, set up from a session file, as
// a command-line run puts them together.
class TPgRun {
public:
    explicit TPgRun(const std::string& SessionFile) : FSessionFile(SessionFile)
    {
        FDest = CreateDBObjectFactory(ResolveDestDBType({}, SessionFile));
        if (!FDest->GetDBLogon().LogonByIni(SessionFile, "TargetDB"))
            throw std::runtime_error("logon failed");
        FConvert.SetConnection(&FDest->GetConnection());
        RegisterTableDestOptions(FSessions, FDest.get(), &FConvert);
    }
    ~TPgRun() { FDest->GetDBLogon().Logoff(); }

    TDBLogon& Logon() const { return FDest->GetDBLogon(); }

    // Loads and runs the session; its log.
    std::string Run()
    {
        auto Session = FSessions.LoadSession(FSessionFile);
        auto Executor = FSessions.CreateExecutor(FSessionFile);
        const std::string Log = FSessionFile + ".log";
        auto Outputer = FSessions.CreateOutputer(FSessionFile, Log);
        Executor->SetSession(Session.get());
        Executor->SetOutputer(Outputer.get());
        Executor->Execute();
        Outputer.reset();
        return ReadFileBytes(Log);
    }

private:
    std::string FSessionFile;
    std::unique_ptr<TDBObjectFactory> FDest;
    TDBConvertObjectFactory FConvert;
    TQuillbaseSessionObjectFactory FSessions;
};

// Server: where the logon says the server is (the tunnel re-points it).
std::string TargetSection(const TPostgresTestServer& S, const std::string& Server = std::string())
{
    return "[TargetDB]\nDBType=Postgres\nServer=" + (Server.empty() ? S.Host() : Server) +
           "\nPort=" + std::to_string(S.Port()) + "\nDatabase=" + S.Database() + "\nUsername=" + S.User() +
           "\nPassword=" + S.Password() + "\nPasswordEncrypted=0\n";
}

std::string Executable()
{
#ifdef QUILLMORE_EXE
    const char* Override = std::getenv("QUILLMORE");
    return Override != nullptr && *Override != '\0' ? Override : QUILLMORE_EXE;
#else
    return std::string();
#endif
}

// An S-P-O session of Source into Table.
std::string SessionText(const std::string& Source, const std::string& Table, const std::string& Extra)
{
    return "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Source +
           "\nRdfDataMode=S-P-O\nDestTable=" + Table + "\n" + Extra + "\n" +
           TargetSection(TPostgresTestServer::Shared());
}

const char* const BaseNt = "<http://ex/a> <http://ex/v> \"a1\" .\n"
                           "<http://ex/b> <http://ex/v> \"b1\" .\n"
                           "<http://ex/c> <http://ex/v> \"c1\" .\n";
// a twice (the last one wins), d new.
const char* const ChangeNt = "<http://ex/a> <http://ex/v> \"a2\" .\n"
                             "<http://ex/d> <http://ex/v> \"d2\" .\n"
                             "<http://ex/a> <http://ex/v> \"a3\" .\n";

std::string Rows(const TPostgresTestServer& S, const std::string& Table)
{
    return S.Query("select subject || '=' || coalesce(object, '<null>') from \"" + Table +
                   "\" order by subject, object");
}

} // namespace

TEST(PostgresEndToEnd, TheFourLoadTypes)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    const std::string Base = Dir.Write("base.nt", BaseNt);
    const std::string Change = Dir.Write("change.nt", ChangeNt);
    // No index at all: Update and Upsert must not rely on one.
    S.Exec("drop table if exists \"Load\"; create table \"Load\" (subject text, predicate text, object text); "
           "insert into \"Load\" values ('old', 'old', 'old')");

    const struct {
        const char* Name;
        const char* Source;
        const char* Settings;
        const char* Expected;
    } Steps[] = {
        {"replace", "base", "LoadType=1", "http://ex/a=a1\nhttp://ex/b=b1\nhttp://ex/c=c1"},
        {"append", "base", "LoadType=0",
         "http://ex/a=a1\nhttp://ex/a=a1\nhttp://ex/b=b1\nhttp://ex/b=b1\nhttp://ex/c=c1\nhttp://ex/c=c1"},
        {"replace again", "base", "LoadType=1", "http://ex/a=a1\nhttp://ex/b=b1\nhttp://ex/c=c1"},
        {"update", "change", "LoadType=2\nUpdateKey=subject", "http://ex/a=a3\nhttp://ex/b=b1\nhttp://ex/c=c1"},
        {"upsert", "change", "LoadType=3\nUpdateKey=subject",
         "http://ex/a=a3\nhttp://ex/b=b1\nhttp://ex/c=c1\nhttp://ex/d=d2"},
    };
    for (const auto& Step : Steps) {
        const std::string Source = std::string(Step.Source) == "base" ? Base : Change;
        const std::string Session = Dir.Write("load.rif", SessionText(Source, "Load", Step.Settings));
        TPgRun Run(Session);
        const std::string Log = Run.Run();
        EXPECT_THAT(Log, Not(HasSubstr("error"))) << Step.Name;
        EXPECT_EQ(Rows(S, "Load"), Step.Expected) << Step.Name << "\n" << Log;
    }
    // The staging tables of Update and Upsert are gone with their runs.
    EXPECT_EQ(S.Query("select count(*) from pg_class where relname like 'quill_stage%'"), "0");
}

TEST(PostgresEndToEnd, ARefusedRowInABatchLeavesTheOthersStoredOnce)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    // Row 3 has an empty object, stored as NULL, which the column refuses.
    const std::string Source = Dir.Write("rows.nt", "<http://ex/r1> <http://ex/v> \"x1\" .\n"
                                                    "<http://ex/r2> <http://ex/v> \"x2\" .\n"
                                                    "<http://ex/r3> <http://ex/v> \"\" .\n"
                                                    "<http://ex/r4> <http://ex/v> \"x4\" .\n"
                                                    "<http://ex/r5> <http://ex/v> \"x5\" .\n");
    const struct {
        const char* Name;
        const char* Settings;
        const char* Expected;
    } Cases[] = {
        {"append", "LoadType=0", "http://ex/r1=x1\nhttp://ex/r2=x2\nhttp://ex/r4=x4\nhttp://ex/r5=x5"},
        // Set-based, refused as a whole: applied again row by row.
        {"upsert", "LoadType=3\nUpdateKey=subject",
         "http://ex/r1=x1\nhttp://ex/r2=x2\nhttp://ex/r4=x4\nhttp://ex/r5=x5"},
    };
    for (const auto& C : Cases) {
        S.Exec("drop table if exists \"Strict\"; create table \"Strict\" (subject text, predicate text, "
               "object text not null)");
        const std::string Session = Dir.Write("strict.rif", SessionText(Source, "Strict", C.Settings));
        std::remove(Dir.File("rows_bad.txt").c_str());
        TPgRun Run(Session);
        const std::string Log = Run.Run();
        EXPECT_THAT(Log, HasSubstr("Write error at index:  3")) << C.Name << "\n" << Log;
        EXPECT_THAT(Log, HasSubstr("null value in column \"object\"")) << C.Name;
        EXPECT_EQ(Rows(S, "Strict"), C.Expected) << C.Name;
        EXPECT_THAT(ReadFileBytes(Dir.File("rows_bad.txt")), HasSubstr("\"http://ex/r3\",\"v\",\"\"")) << C.Name << "\n"
                                                                                                       << Log;
    }
}

TEST(PostgresEndToEnd, NoRowAfterTheRefusalThatPassesTheAllowanceIsStored)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    // One refusal allowed: 30 rows in one batch, with empty objects (NULL, which the column
    // refuses) at rows 3, 7, 12, 20 and 25. Row 7 passes the allowance.
    std::string Nt;
    for (int i = 1; i <= 30; ++i) {
        const bool Bad = i == 3 || i == 7 || i == 12 || i == 20 || i == 25;
        Nt += "<http://ex/r" + std::to_string(i) + "> <http://ex/v> \"" + (Bad ? "" : "x" + std::to_string(i)) +
              "\" .\n";
    }
    const std::string Source = Dir.Write("allow.nt", Nt);
    const struct {
        const char* Name;
        const char* Settings;
    } Cases[] = {
        {"append", "LoadType=0\nErrorsToAllow=1"},
        // The staging table takes the NULLs; the set-based statement is refused and the rows
        // before the passing refusal are applied one by one.
        {"upsert", "LoadType=3\nUpdateKey=subject\nErrorsToAllow=1"},
    };
    for (const auto& C : Cases) {
        S.Exec("drop table if exists \"Allow\"; create table \"Allow\" (subject text, predicate text, "
               "object text not null)");
        std::remove(Dir.File("allow_bad.txt").c_str());
        TPgRun Run(Dir.Write("allow.rif", SessionText(Source, "Allow", C.Settings)));
        const std::string Log = Run.Run();
        EXPECT_THAT(Log, HasSubstr("Write error at index:  3 7")) << C.Name << "\n" << Log;
        EXPECT_THAT(Log, HasSubstr("Maxinum error count (1) exceeded.")) << C.Name;
        EXPECT_EQ(S.Query("select string_agg(substr(subject, 12), ' ' order by substr(subject, 12)::int) "
                          "from \"Allow\""),
                  "1 2 4 5 6")
            << C.Name << "\n"
            << Log;
        const std::string Bad = ReadFileBytes(Dir.File("allow_bad.txt"));
        EXPECT_THAT(Bad, HasSubstr("\"http://ex/r3\",\"v\",\"\""));
        EXPECT_THAT(Bad, HasSubstr("\"http://ex/r7\",\"v\",\"\""));
        EXPECT_THAT(Bad, Not(HasSubstr("http://ex/r12"))) << C.Name;
    }
}

TEST(PostgresEndToEnd, RefusedRowsOfSeveralBatchesAreReportedWithTheirRunWideNumbers)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    // Three batches of 20,000, 20,000 and 5,000 rows; rows 3 and 30005 are refused, the second
    // inside a later batch, reported by its number in the run.
    std::string Nt;
    for (int i = 1; i <= 45000; ++i)
        Nt += "<http://ex/n" + std::to_string(i) + "> <http://ex/v> \"" +
              (i == 3 || i == 30005 ? std::string() : "v" + std::to_string(i)) + "\" .\n";
    const std::string Source = Dir.Write("many.nt", Nt);
    S.Exec("drop table if exists \"Many\"; create table \"Many\" (subject text, predicate text, object text not null)");
    TPgRun Run(Dir.Write("many.rif", SessionText(Source, "Many", "LoadType=0\nErrorsToAllow=100")));
    const std::string Log = Run.Run();
    EXPECT_THAT(Log, HasSubstr("Write error at index:  3\n"));
    EXPECT_THAT(Log, HasSubstr("Write error at index:  30005\n"));
    EXPECT_EQ(S.Query("select count(*), count(distinct subject) from \"Many\""), "44998|44998");
    EXPECT_EQ(S.Query("select count(*) from \"Many\" where subject in ('http://ex/n3', 'http://ex/n30005')"), "0");
    const std::string Bad = ReadFileBytes(Dir.File("many_bad.txt"));
    EXPECT_THAT(Bad, HasSubstr("\"http://ex/n3\",\"v\",\"\""));
    EXPECT_THAT(Bad, HasSubstr("\"http://ex/n30005\",\"v\",\"\""));
}

TEST(PostgresEndToEnd, RowsFilledWhileTheBatchThatPassesTheAllowanceWasSentAreNotStored)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    // The first batch of 20,000 rows goes to the server while the second fills; of its refusals
    // at rows 3 and 7, the second passes the allowance of one. Only rows 1, 2 and 4 to 6 are
    // stored: not the rest of the first batch, nor anything of the second, read meanwhile.
    std::string Nt;
    for (int i = 1; i <= 45000; ++i)
        Nt += "<http://ex/p" + std::to_string(i) + "> <http://ex/v> \"" + (i == 3 || i == 7 ? std::string() : "v") +
              "\" .\n";
    const std::string Source = Dir.Write("pass.nt", Nt);
    S.Exec("drop table if exists \"Pass\"; create table \"Pass\" (subject text, predicate text, object text not null)");
    TPgRun Run(Dir.Write("pass.rif", SessionText(Source, "Pass", "LoadType=0\nErrorsToAllow=1")));
    const std::string Log = Run.Run();
    EXPECT_THAT(Log, HasSubstr("Write error at index:  3 7\n")) << Log;
    EXPECT_THAT(Log, HasSubstr("Maxinum error count (1) exceeded."));
    EXPECT_EQ(S.Query("select string_agg(substr(subject, 12), ' ' order by substr(subject, 12)::int) from \"Pass\""),
              "1 2 4 5 6");
}

TEST(PostgresEndToEnd, ManyRefusedRowsAmongGoodOnesAreEachReportedOnce)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    // Rows 11 to 40 of 60 hit keys that are there already; the others are new.
    std::string Nt;
    for (int i = 1; i <= 60; ++i)
        Nt += "<http://ex/k" + std::to_string(i) + "> <http://ex/v> \"v" + std::to_string(i) + "\" .\n";
    const std::string Source = Dir.Write("keys.nt", Nt);
    S.Exec("drop table if exists \"Keys\"; create table \"Keys\" (subject text primary key, predicate text, "
           "object text); insert into \"Keys\" select 'http://ex/k' || g, 'v', 'old' from generate_series(11, 40) g");
    TPgRun Run(Dir.Write("keys.rif", SessionText(Source, "Keys", "LoadType=0\nErrorsToAllow=100")));
    const std::string Log = Run.Run();
    std::string Index;
    for (int i = 11; i <= 40; ++i)
        Index += " " + std::to_string(i);
    EXPECT_THAT(Log, HasSubstr("Write error at index: " + Index + "\n")) << Log;
    EXPECT_EQ(S.Query("select count(*), count(distinct subject), count(*) filter (where object = 'old') from \"Keys\""),
              "60|60|30");
    const std::string Bad = ReadFileBytes(Dir.File("keys_bad.txt"));
    EXPECT_THAT(Bad, HasSubstr("\"http://ex/k11\",\"v\",\"v11\""));
    EXPECT_THAT(Bad, HasSubstr("\"http://ex/k40\",\"v\",\"v40\""));
    EXPECT_THAT(Bad, Not(HasSubstr("k41\"")));
}

TEST(PostgresEndToEnd, DatesNumbersAndTruthValuesGoIntoTypedColumns)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    const std::string Ttl = Dir.Write("typed.ttl",
                                      "@prefix s: <http://schema.org/> .\n"
                                      "<http://ex/anna> a s:Person ; s:name \"Anna\" ; s:born \"1990-03-05\" ;\n"
                                      "  s:seen \"2021-06-01 10:30:00\" ; s:score \"1.5\" ; s:count \"12\" ;\n"
                                      "  s:active \"true\" .\n"
                                      "<http://ex/ben> a s:Person ; s:name \"Ben\" ; s:born \"1985-11-23\" ;\n"
                                      "  s:seen \"2021-06-02 08:00:00\" ; s:score \"-2\" ; s:count \"7\" ;\n"
                                      "  s:active \"false\" .\n");
    const std::string Script = Dir.File("typed.sql");
    // Into the table, and into an SQL file that psql runs (its truth values must be ones a
    // boolean column takes): the same rows.
    for (const bool ToFile : {false, true}) {
        SCOPED_TRACE(ToFile ? "SQL file" : "database");
        S.Exec("drop table if exists \"Typed\"; create table \"Typed\" (subject text, rdf_type text, s_name text, "
               "s_born date, s_seen timestamp, s_score numeric(6,2), s_count bigint, s_active boolean)");
        const std::string Session = Dir.Write(
            "typed.rif", "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Ttl +
                             "\nRdfDataMode=Relational\nRdfClassType=s:Person\nDestTable=Typed\nLoadType=1\n" +
                             (ToFile ? "SaveTo=SQL File\nSaveToSqlFile=" + Script + "\n" : std::string()) +
                             TargetSection(S));
        TPgRun Run(Session);
        const std::string Log = Run.Run();
        EXPECT_THAT(Log, HasSubstr("Total Convert Records: 2")) << Log;
        if (ToFile) {
            EXPECT_EQ(S.Query("select count(*) from \"Typed\""), "0");
            const TProcessResult Ran = S.Psql({"-f", Script});
            ASSERT_EQ(Ran.Status, 0) << Ran.Output << ReadFileBytes(Script);
        }
        EXPECT_EQ(S.Query("select s_name, s_born, s_seen, s_score, s_count, s_active from \"Typed\" order by 1"),
                  "Anna|1990-03-05|2021-06-01 10:30:00|1.50|12|t\nBen|1985-11-23|2021-06-02 08:00:00|-2.00|7|f");
    }
}

TEST(PostgresEndToEnd, TheSqlFileRunByPsqlGivesTheSameRows)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    const std::string Source = DataFile("db/e2e/people.nt");
    S.Exec("drop table if exists \"People\"; create table \"People\" (subject text, predicate text, object text)");
    const char* const Select = "select subject, predicate, object from \"People\" order by subject, predicate";

    TPgRun Direct(Dir.Write("direct.rif", SessionText(Source, "People", "LoadType=1")));
    Direct.Run();
    const std::string Stored = S.Query(Select);
    EXPECT_THAT(Stored, HasSubstr("Bob \"the builder\" O'Neil"));
    EXPECT_THAT(Stored, HasSubstr("line one\nline two"));

    const std::string Script = Dir.File("people.sql");
    TPgRun ToFile(
        Dir.Write("script.rif", SessionText(Source, "People", "LoadType=1\nSaveTo=SQL File\nSaveToSqlFile=" + Script)));
    ToFile.Run();
    S.Exec("delete from \"People\"");
    const TProcessResult Ran = S.Psql({"-f", Script});
    ASSERT_EQ(Ran.Status, 0) << Ran.Output << ReadFileBytes(Script);
    EXPECT_EQ(S.Query(Select), Stored);

    // Upsert statements of the script need no unique index either.
    const std::string Upsert = Dir.File("upsert.sql");
    const std::string UpsertSettings = "LoadType=3\nUpdateKey=subject\nSaveTo=SQL File\nSaveToSqlFile=" + Upsert;
    TPgRun UpsertFile(Dir.Write("upsert.rif", SessionText(Source, "People", UpsertSettings)));
    UpsertFile.Run();
    const TProcessResult Again = S.Psql({"-f", Upsert});
    ASSERT_EQ(Again.Status, 0) << Again.Output << ReadFileBytes(Upsert);
    EXPECT_EQ(S.Query("select count(*) from \"People\""), "6");
}

#ifdef QUILLMORE_EXE
TEST(PostgresEndToEnd, TheCommandLineCreatesTheTableAndImports)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempHome Home;
    TTempDir Dir;
    S.Exec("drop table if exists person");
    const std::string Ttl = Dir.Write("people.ttl", "@prefix schema: <http://schema.org/> .\n"
                                                    "<http://ex/anna> a schema:Person ; schema:givenName \"Anna\" ;\n"
                                                    "  schema:birthDate \"1990-03-05\" .\n"
                                                    "<http://ex/ben> a schema:Person ; schema:givenName \"Ben\" ;\n"
                                                    "  schema:birthDate \"1985-11-23\" .\n");
    const std::string Session = Dir.Write(
        "people.rif", "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Ttl +
                          "\nRdfDataMode=Relational\nRdfClassType=schema:Person\nDestTable=person\n"
                          "LoadType=1\nSaveTo=Database Table\nErrorsToAllow=50\n");
    const std::string Log = Dir.File("run.log");
    // The password goes through libpq's PGPASSWORD, not onto the command line of a process
    // started here (the password= pair is read as the logon option test shows).
    const std::string Exe = Executable();
    const TProcessResult Run = RunProcess(Exe,
                                          {"session=" + Session, "logfile=" + Log, "create_table=yes",
                                           "dbtype=postgres", "server=" + S.Host(), "port=" + std::to_string(S.Port()),
                                           "database=" + S.Database(), "username=" + S.User()},
                                          {{"PGPASSWORD", S.Password()}});
    const std::string LogText = ReadFileBytes(Log);
    EXPECT_EQ(Run.Status, 0) << Run.Output << LogText;
    EXPECT_THAT(LogText, HasSubstr("Table created."));
    EXPECT_THAT(LogText, HasSubstr("Total Convert Records: 2"));
    EXPECT_THAT(LogText + Run.Output, Not(HasSubstr(S.Password())));
    // Every logon parameter of the kind is one the command line knows.
    EXPECT_THAT(Run.Output, Not(HasSubstr("Unknown parameter"))) << Run.Output;
    // The proposal types a date column as a date and time (timestamp), which keeps a time part
    // that a value may have rather than cutting it.
    EXPECT_EQ(S.Query("select \"schema_givenName\" || ' ' || \"schema_birthDate\" from person order by 1"),
              "Anna 1990-03-05 00:00:00\nBen 1985-11-23 00:00:00");
    EXPECT_EQ(S.Query("select data_type from information_schema.columns where table_name = 'person' and "
                      "column_name = 'schema_birthDate'"),
              "timestamp without time zone");
}
#endif

// The tunnel to the test cluster: sshd and PostgreSQL both on 127.0.0.1, the tunnel's
// destination the cluster's port. The logons name a server that does not resolve, so rows that
// arrive came through the tunnel.
class PostgresThroughSsh : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        try {
            Sshd = std::make_unique<TTestSshd>();
        } catch (const std::exception& E) {
            StartError = E.what();
        }
    }
    static void TearDownTestSuite() { Sshd.reset(); }

    void SetUp() override
    {
        // Fails, never skips: the set-up script installs what the server needs.
        ASSERT_TRUE(Sshd) << StartError;
        const char* Agent = std::getenv("SSH_AUTH_SOCK");
        FSavedAgent = Agent ? Agent : "";
        unsetenv("SSH_AUTH_SOCK");
        // No password for the SSH host: the user's key is taken.
        std::filesystem::create_directories(Home.Path() + "/.ssh");
        std::filesystem::copy_file(Sshd->UserKeyFile(), Home.Path() + "/.ssh/id_ed25519");
        std::filesystem::create_directories(std::filesystem::path(TSSHConnection::KnownHostsFileName()).parent_path());
    }
    void TearDown() override
    {
        if (!FSavedAgent.empty())
            setenv("SSH_AUTH_SOCK", FSavedAgent.c_str(), 1);
    }

    void TrustServer() const
    {
        WriteFileBytes(TSSHConnection::KnownHostsFileName(), "[127.0.0.1]:" + std::to_string(Sshd->Port()) + " " +
                                                                 TTestSshd::KeyTextOf(Sshd->HostKeyPubFile()) + "\n");
    }
    // An S-P-O session of Source into Table whose logon goes through the tunnel.
    std::string TunnelSession(const std::string& Name, const std::string& Source, const std::string& Table) const
    {
        return Dir.Write(Name, "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Source +
                                   "\nRdfDataMode=S-P-O\nDestTable=" + Table +
                                   "\nLoadType=1\nSaveTo=Database Table\nErrorsToAllow=50\n\n" +
                                   TargetSection(TPostgresTestServer::Shared(), "db.invalid") +
                                   "UseSSH=1\nSSHHost=127.0.0.1\nSSHPort=" + std::to_string(Sshd->Port()) +
                                   "\nSSHUserName=" + Sshd->UserName() + "\n");
    }

    static inline std::unique_ptr<TTestSshd> Sshd;
    static inline std::string StartError;
    TTempHome Home;
    TTempDir Dir;
    std::string FSavedAgent;
};

TEST_F(PostgresThroughSsh, ASessionImportsThroughTheTunnel)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TrustServer();
    S.Exec("drop table if exists \"Tunnel\"; create table \"Tunnel\" (subject text, predicate text, object text)");
    TPgRun Run(TunnelSession("tunnel.rif", Dir.Write("base.nt", BaseNt), "Tunnel"));
    // The tunnel carries the cluster's port; the connection goes to the tunnel's local end.
    const TSSHConnection& Tunnel = Run.Logon().SSHConnection();
    ASSERT_TRUE(Tunnel.Connected());
    EXPECT_EQ(Tunnel.DestPort, S.Port());
    EXPECT_EQ(Run.Logon().Connection().Server(), "127.0.0.1");
    EXPECT_EQ(Run.Logon().Connection().Port(), Tunnel.LocalPort);
    EXPECT_NE(Tunnel.LocalPort, S.Port());
    // Named as the database on the SSH host, not by the tunnel's local end.
    EXPECT_EQ(Run.Logon().GetConnectionName(),
              S.User() + "@127.0.0.1:" + std::to_string(S.Port()) + ":" + S.Database() + " (SSH)");
    const std::string Log = Run.Run();
    EXPECT_THAT(Log, Not(HasSubstr("error"))) << Log;
    EXPECT_EQ(Rows(S, "Tunnel"), "http://ex/a=a1\nhttp://ex/b=b1\nhttp://ex/c=c1");
}

#ifdef QUILLMORE_EXE
TEST_F(PostgresThroughSsh, AnUnknownHostKeyRefusesTheCommandLineRunUntilItsLineIsAdded)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    S.Exec("drop table if exists \"TunnelCli\"; create table \"TunnelCli\" (subject text, predicate text, "
           "object text)");
    const std::string Session = TunnelSession("cli.rif", Dir.Write("base.nt", BaseNt), "TunnelCli");
    const std::string KnownHosts = TSSHConnection::KnownHostsFileName();
    const std::vector<std::string> Args = {"session=" + Session, "logfile=" + Dir.File("run.log")};

    // Nobody to ask on the command line: refused, with the fingerprint and the line to add.
    const TProcessResult Refused = RunProcess(Executable(), Args);
    EXPECT_EQ(Refused.Status, 2) << Refused.Output;
    EXPECT_THAT(Refused.Output, HasSubstr("Can not via ini login database " + S.Database() + ". At SSH connect: "));
    EXPECT_THAT(Refused.Output, HasSubstr(TTestSshd::FingerprintOf(Sshd->HostKeyPubFile())));
    EXPECT_THAT(Refused.Output + ReadFileBytes(Dir.File("run.log")), Not(HasSubstr(S.Password())));
    EXPECT_EQ(S.Query("select count(*) from \"TunnelCli\""), "0");
    EXPECT_FALSE(std::filesystem::exists(KnownHosts));

    // The line the message names, added to the file it names, lets the next run through.
    const std::string Lead = "add this line to " + KnownHosts + ":\n";
    const std::size_t At = Refused.Output.find(Lead);
    ASSERT_NE(At, std::string::npos) << Refused.Output;
    const std::size_t From = At + Lead.size();
    const std::string Line = Refused.Output.substr(From, Refused.Output.find('\n', From) - From);
    EXPECT_THAT(Line, HasSubstr(TTestSshd::KeyTextOf(Sshd->HostKeyPubFile())));
    WriteFileBytes(KnownHosts, Line + "\n");
    const TProcessResult Accepted = RunProcess(Executable(), Args);
    EXPECT_EQ(Accepted.Status, 0) << Accepted.Output << ReadFileBytes(Dir.File("run.log"));
    EXPECT_EQ(Rows(S, "TunnelCli"), "http://ex/a=a1\nhttp://ex/b=b1\nhttp://ex/c=c1");
}
#endif
