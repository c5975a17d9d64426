// The command line through the built executable: sessions into SQLite (rows checked with SQL),
// table creation, logon precedence, workspaces, SQL scripts, and the exit status and log of
// each outcome.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/USqlite.h"
#include "tests/support/UTestSupport.h"

namespace {

using quill::ESqliteError;
using quill::TSqliteDatabase;
using quill::TSqliteStatement;
using quill::test::ReadFileBytes;
using quill::test::TTempDir;
using quill::test::TTempHome;
using testing::HasSubstr;
using testing::Not;

// What one run of the executable left behind: the exit status, or -1 when the child did not exit
// normally (for example, it was killed by a signal), and the full bytes it wrote to standard
// output and standard error.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// A non-empty QUILLMORE environment variable chooses the binary to run; when it is unset or empty,
// the path in the QUILLMORE_EXE macro is used.
std::string Executable()
{
    const char* Override = std::getenv("QUILLMORE");
    return Override != nullptr && *Override != '\0' ? Override : QUILLMORE_EXE;
}

// Runs quillmore with Args (no shell), outputs captured in files of Dir.
TRun RunQuill(const TTempDir& Dir, const std::vector<std::string>& Args)
{
    // Both capture files have fixed names in Dir, so each run truncates what the previous run
    // wrote; they are read only after waitpid, when the child has finished writing.
    const std::string OutFile = Dir.File("stdout.txt");
    const std::string ErrFile = Dir.File("stderr.txt");
    std::vector<std::string> Argv{Executable()};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    // execv wants a null-terminated array of mutable char pointers, so these point into the
    // strings of Argv, which must stay alive until the exec.
    std::vector<char*> CArgs;
    for (auto& A : Argv)
        CArgs.push_back(A.data());
    CArgs.push_back(nullptr);
    // The child (Pid 0) points descriptors 1 and 2 at the capture files and replaces itself with
    // the executable; the parent only waits and reads. No shell is involved, so arguments with
    // spaces or "=" reach the program unchanged.
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Out, 1);
        dup2(Err, 2);
        // execv returns only when it fails; _exit(127) then ends the child at once, and the test
        // sees status 127 instead of a second copy of the test process running on.
        execv(CArgs[0], CArgs.data());
        _exit(127);
    }
    int WaitStatus = 0;
    waitpid(Pid, &WaitStatus, 0);
    TRun Run;
    // WIFEXITED is false for a signal, which maps to -1, the same value as a TRun that was never
    // filled in.
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Run.Out = ReadFileBytes(OutFile);
    Run.Err = ReadFileBytes(ErrFile);
    return Run;
}

// The first column of each row of a query, joined by ",".
std::string Query(const std::string& DbFile, const std::string& Sql)
{
    // With a single result row this is simply the value, for example "3" for a count; with several
    // rows the values are joined, as in "Anna,Ben,Cora".
    std::string Result;
    try {
        TSqliteDatabase Db;
        Db.Open(DbFile, true);
        TSqliteStatement St = Db.Prepare(Sql);
        while (St.Step())
            Result += (Result.empty() ? "" : ",") + (St.ColumnIsNull(0) ? std::string("NULL") : St.ColumnText(0));
    } catch (const ESqliteError& E) {
        // A SQLite failure, such as a missing table or file, becomes "<message>". The assertion
        // then fails and shows why, instead of throwing out of the test.
        Result = std::string("<") + E.what() + ">";
    }
    return Result;
}

// Three schema:Person subjects and one schema:Organization, so a Relational load of schema:Person
// gives three rows, not four. Each person's homeLocation carries the @de tag and lands in the
// column schema_homeLocation_de.
const char* const PeopleTtl = R"(@prefix ex: <http://example.org/> .
@prefix schema: <http://schema.org/> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
ex:acme a schema:Organization ; schema:legalName "Acme" .
ex:p1 a schema:Person ; schema:givenName "Anna" ; schema:birthDate "1978-03-13"^^xsd:date ; schema:baseSalary 92800 ; schema:homeLocation "Köln"@de .
ex:p2 a schema:Person ; schema:givenName "Ben" ; schema:birthDate "1995-01-17"^^xsd:date ; schema:baseSalary 82400 ; schema:homeLocation "Wien"@de .
ex:p3 a schema:Person ; schema:givenName "Cora" ; schema:birthDate "2001-11-30"^^xsd:date ; schema:baseSalary 70100 ; schema:homeLocation "Genf"@de .
)";

class CliTest : public testing::Test {
protected:
    // Each test gets its own Turtle file in its own temporary folder; Ttl holds the path that
    // sessions name as SourceFile.
    void SetUp() override { Ttl = Dir.Write("people.ttl", PeopleTtl); }

    // A 1-to-1 Relational session for schema:Person into Table, logging on to the Sqlite file
    // Database (no [TargetDB] section when Database is empty).
    std::string WriteSession(const std::string& Name, const std::string& Table, const std::string& Database)
    {
        // The test after the second run relies on LoadType=1 being Replace: running twice still
        // leaves three rows.
        std::string Text = "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Ttl +
                           "\nRdfDataMode=Relational\nRdfClassType=schema:Person\nDestTable=" + Table +
                           "\nLoadType=1\nSaveTo=Database Table\nErrorsToAllow=50\n";
        if (!Database.empty())
            Text += "\n[TargetDB]\nDBType=Sqlite\nDatabase=" + Database + "\n";
        return Dir.Write(Name, Text);
    }

    // These are members, so every test starts with a fresh home and folder, and both go away when
    // the test ends.
    TTempHome Home;
    TTempDir Dir;
    std::string Ttl;
};

// The first run creates and fills the table; the second finds the table, creates nothing, and
// replaces the rows.
TEST_F(CliTest, SessionCreatesItsMissingTableThenReusesIt)
{
    const std::string Db = Dir.File("people.db");
    const std::string Session = WriteSession("people.rif", "person", Db);
    const std::string Log = Dir.File("run.log");

    TRun Run = RunQuill(Dir, {"session=" + Session, "logfile=" + Log, "create_table=yes"});
    // The stderr capture and the log are streamed into the failure message, so a failing run shows
    // its own explanation.
    EXPECT_EQ(Run.Status, 0) << Run.Err << ReadFileBytes(Log);
    std::string LogText = ReadFileBytes(Log);
    EXPECT_THAT(LogText, HasSubstr("[info]\t" + Session + "\n"));
    EXPECT_THAT(LogText, HasSubstr("[info]\tcreate table \"person\""));
    EXPECT_THAT(LogText, HasSubstr("[info]\tTable created.\n"));
    EXPECT_THAT(LogText, HasSubstr("Total Convert Records: 3"));
    // Column names are the predicate's prefixed name with ":" turned into "_", so schema:givenName
    // becomes schema_givenName.
    EXPECT_EQ(Query(Db, "select schema_givenName from person order by 1"), "Anna,Ben,Cora");
    EXPECT_EQ(Query(Db, "select schema_baseSalary from person where schema_givenName = 'Ben'"), "82400");
    EXPECT_EQ(Query(Db, "select schema_homeLocation_de from person where schema_givenName = 'Anna'"), "Köln");
    // Every baseSalary value is an integer, so the created column is typed INTEGER; compare the
    // TEXT column of the many-files test, where one value is not a number.
    EXPECT_EQ(
        Query(Db,
              "select count(*) from pragma_table_info('person') where name = 'schema_baseSalary' and type = 'INTEGER'"),
        "1");
    // A successful run writes nothing to standard error, not even informational lines.
    EXPECT_EQ(Run.Err, "");

    // The table exists now: nothing is created, the load type Replace keeps three rows.
    Run = RunQuill(Dir, {"session=" + Session, "logfile=" + Log, "create_table=yes"});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    LogText = ReadFileBytes(Log);
    // On the second run create_table=yes only logs that the table exists and carries on.
    EXPECT_THAT(LogText, HasSubstr("create_table: table person exists."));
    // Three rows, not six: Replace removed the first run's rows before loading.
    EXPECT_EQ(Query(Db, "select count(*) from person"), "3");
}

// Files read one after another into one new table: the table takes the union of their columns, and
// a column's type must fit the values of every file.
TEST_F(CliTest, ManyFilesIntoOneTableCreateATableWithTheColumnsOfAll)
{
    const std::string Folder = Dir.File("in");
    std::filesystem::create_directories(Folder);
    const char* Prefixes = "@prefix schema: <http://schema.org/> .\n@prefix ex: <http://example.org/> .\n";
    // a.ttl has only integer salaries; taken alone it would give an INTEGER column.
    quill::test::WriteFileBytes(Folder + "/a.ttl",
                                std::string(Prefixes) +
                                    "ex:a1 a schema:Person ; schema:givenName \"Anna\" ; schema:baseSalary 61000 .\n"
                                    "ex:a2 a schema:Person ; schema:givenName \"Ben\" ; schema:baseSalary 82400 .\n");
    // Another column, and a salary that is no number: the column must take both.
    quill::test::WriteFileBytes(
        Folder + "/b.ttl", std::string(Prefixes) +
                               "ex:b1 a schema:Person ; schema:givenName \"Cora\" ; schema:email \"cora@example.org\" ;"
                               " schema:baseSalary \"on request\" .\n");
    const std::string Db = Dir.File("many.db");
    // LoadType=0 adds rows without removing any, and MoveFiles=0 leaves the files in the folder,
    // so the second run reads a.ttl and b.ttl again.
    const std::string Session = Dir.Write(
        "many.rin", "[Load]\nConvertType=RdfSetToTable\nSourceType=RdfSet\nDestType=Table\nDataFolder=" + Folder +
                        "\nRecursive=0\nFilter=*.ttl\nMoveFiles=0\nRdfDataMode=Relational\n"
                        "RdfClassType=schema:Person\nMapColumns=0\nDestTable=people\nLoadType=0\n"
                        "SaveTo=Database Table\nErrorsToAllow=50\n\n[TargetDB]\nDBType=Sqlite\nDatabase=" +
                        Db + "\n");
    const std::string Log = Dir.File("many.log");
    const TRun Run = RunQuill(Dir, {"session=" + Session, "logfile=" + Log, "create_table=yes"});
    EXPECT_EQ(Run.Status, 0) << Run.Err << ReadFileBytes(Log);
    EXPECT_THAT(ReadFileBytes(Log), HasSubstr("[info]\tTable created.\n"));
    // Columns in order: subject, then a for rdf:type, then the predicates in order of first
    // appearance across the files, so schema_email from b.ttl comes last.
    EXPECT_EQ(
        Query(Db, "select group_concat(name, ',') from (select name from pragma_table_info('people') order by cid)"),
        "subject,a,schema_givenName,schema_baseSalary,schema_email");
    // The value "on request" in b.ttl makes the whole column TEXT, so the numbers from a.ttl are
    // kept as text beside it.
    EXPECT_EQ(Query(Db, "select type from pragma_table_info('people') where name = 'schema_baseSalary'"), "TEXT");
    // Anna and Ben have no email and hold NULL there; in SQLite, || with NULL gives NULL, so
    // coalesce puts "-" in their place.
    EXPECT_EQ(Query(Db, "select group_concat(schema_givenName || ':' || schema_baseSalary || ':' || "
                        "coalesce(schema_email, '-'), ' ') from (select * from people order by schema_givenName)"),
              "Anna:61000:- Ben:82400:- Cora:on request:cora@example.org");

    // A later file with a column the table lacks fails alone, and says why; the others load.
    quill::test::WriteFileBytes(Folder + "/c.ttl",
                                std::string(Prefixes) +
                                    "ex:c1 a schema:Person ; schema:givenName \"Dan\" ; schema:telephone \"123\" .\n");
    const TRun Again = RunQuill(Dir, {"session=" + Session, "logfile=" + Log, "create_table=yes"});
    // Status 1 means the run went through but some part failed, here c.ttl.
    EXPECT_EQ(Again.Status, 1) << Again.Err;
    EXPECT_THAT(ReadFileBytes(Log),
                HasSubstr("The source column schema_telephone has no column of that name in table people"));
    // Six rows: the first run's three, plus three more from a.ttl and b.ttl on this run; c.ttl
    // added none.
    EXPECT_EQ(Query(Db, "select count(*) from people"), "6");
}

// The table already exists, with its own column order and a NOT NULL column; refused records are
// written out in the order of the source file's columns.
TEST_F(CliTest, ManyFilesIntoATableOfOtherColumnOrderKeepTheirBadRecordsInFileOrder)
{
    const std::string Folder = Dir.File("in2");
    std::filesystem::create_directories(Folder);
    const char* Prefixes = "@prefix s: <http://schema.org/> .\n@prefix ex: <http://example.org/> .\n";
    // a2 has no givenName, so its row breaks the table's NOT NULL constraint on s_givenName.
    quill::test::WriteFileBytes(Folder + "/a.ttl", std::string(Prefixes) +
                                                       "ex:a1 s:email \"a@example.org\" ; s:givenName \"Anna\" .\n"
                                                       "ex:a2 s:email \"b@example.org\" .\n");
    const std::string Db = Dir.File("order.db");
    {
        // The table is made through dest_sql with no session at all. Its order (s_givenName,
        // subject, s_email) differs from the file's order (subject, s_email, s_givenName, by first
        // appearance).
        const std::string Create = Dir.Write("create.sql", "create table people (s_givenName text not null, "
                                                           "subject text, s_email text);");
        const TRun Made = RunQuill(Dir, {"dbtype=sqlite", "database=" + Db, "dest_sql=" + Create});
        // ASSERT stops the test here, since without the table every check below would only repeat
        // the same failure.
        ASSERT_EQ(Made.Status, 0) << Made.Err;
    }
    const std::string Session = Dir.Write(
        "order.rin", "[Load]\nConvertType=RdfSetToTable\nSourceType=RdfSet\nDestType=Table\nDataFolder=" + Folder +
                         "\nRecursive=0\nFilter=*.ttl\nMoveFiles=0\nRdfDataMode=Relational\n"
                         "MapColumns=0\nDestTable=people\nLoadType=0\nSaveTo=Database Table\n"
                         "ErrorsToAllow=50\n\n[TargetDB]\nDBType=Sqlite\nDatabase=" +
                         Db + "\n");
    const TRun Run = RunQuill(Dir, {"session=" + Session, "logfile=" + Dir.File("order.log")});
    // a1 loads and a2 is refused, which gives status 1 and not 2.
    EXPECT_EQ(Run.Status, 1) << "one row is refused";
    EXPECT_EQ(Query(Db, "select subject || ' ' || s_givenName || ' ' || s_email from people"),
              "http://example.org/a1 Anna a@example.org");
    // The refused row is written as the file's record: subject, email, givenName.
    EXPECT_THAT(ReadFileBytes(Folder + "/a_bad.txt"), HasSubstr("\"http://example.org/a2\",\"b@example.org\",\"\""));
}

// Without create_table=yes, a missing destination table stops the session before any row. It ends
// with status 2 and an error on standard error.
TEST_F(CliTest, WithoutCreateTableAMissingTableRunsNothing)
{
    const std::string Db = Dir.File("people.db");
    const std::string Session = WriteSession("people.rif", "person", Db);
    const TRun Run = RunQuill(Dir, {"session=" + Session});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_THAT(Run.Err, HasSubstr("quillmore: error: "));
}

// Logon values given as parameters win over the session's [TargetDB] section.
TEST_F(CliTest, LogonParametersOverrideTheSessionSection)
{
    const std::string SessionDb = Dir.File("session.db");
    const std::string ParamDb = Dir.File("param.db");
    const std::string Session = WriteSession("people.rif", "person", SessionDb);
    // Capitalised names are recognised; the value keeps its case.
    const TRun Run = RunQuill(Dir, {"Session=" + Session, "DBTYPE=sqlite", "Database=" + ParamDb, "create_table=yes"});
    // The rows land in param.db, and session.db is never even created, so the session's database
    // was not opened at all.
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Query(ParamDb, "select count(*) from person"), "3");
    EXPECT_FALSE(std::filesystem::exists(SessionDb));
}

// Each workspace line is handled alone: lines that fail are logged and skipped, and the lines
// after them still run.
TEST_F(CliTest, WorkspaceGoesOnAfterBlankAndMissingLines)
{
    const std::string Db = Dir.File("ws.db");
    // These sessions have no [TargetDB], so they log on only through the dbtype= and database=
    // parameters of the run.
    const std::string Good = WriteSession("good.rif", "person", "");
    const std::string Missing = Dir.File("missing.rif");
    // A session file with the extension .RIF in capitals is refused as "invalid session file", as
    // checked below.
    const std::string Capital = WriteSession("upper.RIF", "person", "");
    const std::string Script = Dir.Write("cleanup.SQL", "delete from person;\n");
    // The lines are: good, blank, missing (ending in CRLF), capital .RIF, SQL script, good. The
    // blank line gives "session file:  not exists." with an empty name, hence the two spaces.
    const std::string Workspace = Dir.Write("all.txt", Good + "\n\n" + Missing + "\r\n" + Capital + "\n" + Script +
                                                           "\n" + Good + "\n");
    const std::string Log = Dir.File("ws.log");

    const TRun Run = RunQuill(Dir, {"workspace=" + Workspace, "session=" + Good, "logfile=" + Log, "dbtype=sqlite",
                                    "database=" + Db, "create_table=yes"});
    // Status 1: the good lines ran, and the others failed.
    EXPECT_EQ(Run.Status, 1) << "some lines could not run";
    const std::string LogText = ReadFileBytes(Log);
    EXPECT_THAT(LogText, HasSubstr("[info]\t" + Workspace + "\n"));
    // The CRLF after Missing does not end up in the logged name, because the expected line ends
    // right after " not exists.".
    EXPECT_THAT(LogText, HasSubstr("[error]\tsession file:  not exists.\n"));
    EXPECT_THAT(LogText, HasSubstr("[error]\tsession file: " + Missing + " not exists.\n"));
    EXPECT_THAT(LogText, HasSubstr("[error]\tinvalid session file: " + Capital + "\n"));
    // A workspace's SQL file belongs to the window: skipped with a word, never run.
    EXPECT_THAT(LogText,
                HasSubstr("[info]\tworkspace line " + Script + ": an SQL file, opened in the window only; skipped.\n"));
    // The good session ran twice, both times after the failing lines were passed.
    std::size_t Runs = 0;
    // Counts every match of the summary line, moving one character past each match, so matches
    // next to each other are each counted.
    for (std::size_t Pos = LogText.find("Total Convert Records: 3"); Pos != std::string::npos;
         Pos = LogText.find("Total Convert Records: 3", Pos + 1))
        ++Runs;
    // Two runs, one for each Good line of the workspace, so the session= parameter given with
    // workspace= adds no run of its own.
    EXPECT_EQ(Runs, 2u);
    // Three rows after two runs: Replace, and the delete script was never run.
    EXPECT_EQ(Query(Db, "select count(*) from person"), "3");
    // Error lines also reach standard error.
    EXPECT_THAT(Run.Err, HasSubstr("quillmore: error: invalid session file: " + Capital));
}

// Each of these runs stops before doing any work, and each ends with status 2 and its own log
// line.
TEST_F(CliTest, WhatRunsNothingEndsWithStatusTwo)
{
    const std::string Log = Dir.File("only.log");
    const std::string Capital = WriteSession("upper.RIF", "person", Dir.File("x.db"));
    struct TCase {
        std::vector<std::string> Args;
        const char* LogLine;
    };
    // The cases are: no logon at all; only an invalid session; a logon with no action; a missing
    // workspace file; a missing dest_sql file.
    const TCase Cases[] = {
        {{"logfile=" + Log}, "[error]\tCan not logon Target DB, no cmd params, no ini values.\n"},
        {{"logfile=" + Log, "session=" + Capital}, "[error]\tinvalid session file: "},
        {{"logfile=" + Log, "dbtype=sqlite", "database=" + Dir.File("x.db")}, "[error]\tnothing to run"},
        {{"logfile=" + Log, "workspace=" + Dir.File("none.txt"), "dbtype=sqlite", "database=" + Dir.File("x.db")},
         " not exists.\n"},
        {{"logfile=" + Log, "dbtype=sqlite", "database=" + Dir.File("x.db"), "dest_sql=" + Dir.File("none.sql")},
         "[error]\texception: "},
    };
    for (const TCase& C : Cases) {
        // The log is removed first, so a line left over from an earlier case cannot satisfy
        // HasSubstr.
        std::filesystem::remove(Log);
        const TRun Run = RunQuill(Dir, C.Args);
        EXPECT_EQ(Run.Status, 2) << C.LogLine;
        EXPECT_THAT(ReadFileBytes(Log), HasSubstr(C.LogLine));
    }
}

TEST_F(CliTest, SqlScriptsRunOnTheDestination)
{
    const std::string Db = Dir.File("sql.db");
    // The value keeps everything after the first "=".
    const std::string Script = Dir.Write("a=b.sql", "create table t (n integer);\ninsert into t values (1);\n");
    const std::string Log = Dir.File("sql.log");
    TRun Run = RunQuill(Dir, {"sql=" + Script, "dbtype=sqlite", "database=" + Db, "logfile=" + Log});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Query(Db, "select n from t"), "1");
    std::string LogText = ReadFileBytes(Log);
    // Each statement is written to the log between the start and end lines.
    EXPECT_THAT(LogText, HasSubstr("[info]\tstart execute sql.\n"));
    EXPECT_THAT(LogText, HasSubstr("insert into t values (1);"));
    EXPECT_THAT(LogText, HasSubstr("[info]\tend execute sql.\n"));

    // A failing statement stops the script; what ran before it stays done.
    const std::string Failing = Dir.Write(
        "bad.sql", "insert into t values (2);\ninsert into missing values (3);\ninsert into t values (4);\n");
    Run = RunQuill(Dir, {"dest_sql=" + Failing, "dbtype=sqlite", "database=" + Db, "logfile=" + Log});
    // Status 1: the logon and the script started, but a statement failed.
    EXPECT_EQ(Run.Status, 1);
    // "1,2": the insert of 2 ran before the failing statement and was kept, and the insert of 4
    // after it never ran.
    EXPECT_EQ(Query(Db, "select n from t order by n"), "1,2");
    LogText = ReadFileBytes(Log);
    EXPECT_THAT(LogText, HasSubstr("[error]\texception: "));
    EXPECT_THAT(Run.Err, HasSubstr("quillmore: error: exception: "));
}

// The log file is opened before the logon and before any script runs.
TEST_F(CliTest, UnusableLogFileStopsBeforeAnythingRuns)
{
    const std::string Db = Dir.File("never.db");
    const std::string Script = Dir.Write("s.sql", "create table t (n integer);\n");
    const TRun Run = RunQuill(
        Dir, {"logfile=" + Dir.File("no/such/folder/x.log"), "sql=" + Script, "dbtype=sqlite", "database=" + Db});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_THAT(Run.Err, HasSubstr("no/such/folder/x.log"));
    // The database file was never created, so the run stopped before logging on.
    EXPECT_FALSE(std::filesystem::exists(Db));
}

// --help and -h print usage and exit 0, even when an action such as sql= is given too; --version
// prints only the name and version.
TEST_F(CliTest, HelpAndVersionRunNothing)
{
    for (const char* Word : {"--help", "-h"}) {
        // The script named by sql= does not exist, and no error appears, so the run did not try to
        // read it.
        const TRun Run = RunQuill(Dir, {Word, "sql=" + Dir.File("x.sql")});
        EXPECT_EQ(Run.Status, 0);
        EXPECT_THAT(Run.Out, HasSubstr("Exit status:"));
        EXPECT_THAT(Run.Out, HasSubstr("session=FILE"));
        EXPECT_THAT(Run.Err, Not(HasSubstr("error")));
    }
    const TRun Run = RunQuill(Dir, {"--version"});
    EXPECT_EQ(Run.Status, 0);
    // Exactly one line: the name, a space, and three numbers joined by dots.
    EXPECT_THAT(Run.Out, testing::MatchesRegex("quillmore [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

} // namespace
