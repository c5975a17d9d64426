// The one-line import through the built executable: import= against the equivalent session file
// (rows compared with SQL in both data modes), save_session= run again with session=, a folder
// with a filter, preview= and profile= writing nothing and showing what the import then writes
// and creates, and unknown parameter names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/USqlite.h"
#include "tests/support/UTestHttpServer.h"
#include "tests/support/UTestSupport.h"

namespace {

using quill::test::ReadFileBytes;
using quill::test::TTempDir;
using quill::test::TTempHome;
using testing::HasSubstr;
using testing::Not;

// Exit status (-1 when the child did not exit normally) and the captured bytes of its standard
// output and standard error.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// A non-empty QUILLMORE environment variable overrides the path in the QUILLMORE_EXE macro.
std::string Executable()
{
    const char* Override = std::getenv("QUILLMORE");
    return Override != nullptr && *Override != '\0' ? Override : QUILLMORE_EXE;
}

// Forks and execs the executable with Args, with no shell. Standard output and standard error go
// to stdout.txt and stderr.txt in Dir, which are read back after waitpid.
TRun RunQuill(const TTempDir& Dir, const std::vector<std::string>& Args)
{
    const std::string OutFile = Dir.File("stdout.txt");
    const std::string ErrFile = Dir.File("stderr.txt");
    std::vector<std::string> Argv{Executable()};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> CArgs;
    for (auto& A : Argv)
        CArgs.push_back(A.data());
    CArgs.push_back(nullptr);
    // In the child, descriptors 1 and 2 are redirected before execv; if execv fails, _exit(127)
    // ends the child at once, without returning into the test.
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Out = open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Out, 1);
        dup2(Err, 2);
        execv(CArgs[0], CArgs.data());
        _exit(127);
    }
    int WaitStatus = 0;
    waitpid(Pid, &WaitStatus, 0);
    TRun Run;
    // A child killed by a signal gives -1, the default of TRun.
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Run.Out = ReadFileBytes(OutFile);
    Run.Err = ReadFileBytes(ErrFile);
    return Run;
}

// Every row of a query, columns joined by "|", rows by "\n".
std::string Rows(const std::string& DbFile, const std::string& Sql)
{
    // Every row ends in "\n", so a count reads "2\n" and an empty result is "". NULL prints as
    // "NULL", so a missing value differs from an empty string.
    std::string Result;
    try {
        quill::TSqliteDatabase Db;
        Db.Open(DbFile, true);
        quill::TSqliteStatement St = Db.Prepare(Sql);
        while (St.Step()) {
            for (int i = 0; i < St.ColumnCount(); ++i)
                Result += (i > 0 ? "|" : "") + (St.ColumnIsNull(i) ? std::string("NULL") : St.ColumnText(i));
            Result += "\n";
        }
    } catch (const quill::ESqliteError& E) {
        // A SQLite error becomes "<message>" in the result, so a missing table or file fails the
        // comparison and shows why.
        Result = std::string("<") + E.what() + ">";
    }
    return Result;
}

// The table's columns with their types, in order.
std::string Columns(const std::string& DbFile, const std::string& Table)
{
    // The columns come in creation order (cid), one "name|type" line each. The two databases can
    // then be compared as whole strings, types included.
    return Rows(DbFile, "select name, type from pragma_table_info('" + Table + "') order by cid");
}

// p3 has no homeLocation here, so the profile finds one empty value and two distinct ones in
// schema_homeLocation_de. The statements are: acme 2, p1 5, p2 5, p3 4, which makes the 16 S-P-O
// rows.
const char* const PeopleTtl = R"(@prefix ex: <http://example.org/> .
@prefix schema: <http://schema.org/> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
ex:acme a schema:Organization ; schema:legalName "Acme" .
ex:p1 a schema:Person ; schema:givenName "Anna" ; schema:birthDate "1978-03-13"^^xsd:date ; schema:baseSalary 92800 ; schema:homeLocation "Köln"@de .
ex:p2 a schema:Person ; schema:givenName "Ben" ; schema:birthDate "1995-01-17"^^xsd:date ; schema:baseSalary 82400 ; schema:homeLocation "Wien"@de .
ex:p3 a schema:Person ; schema:givenName "Cora" ; schema:birthDate "2001-11-30"^^xsd:date ; schema:baseSalary 70100 .
)";

class CliImportTest : public testing::Test {
protected:
    // Each test writes the Turtle into its own temporary folder and keeps its path in Ttl.
    void SetUp() override { Ttl = Dir.Write("people.ttl", PeopleTtl); }

    TTempHome Home;
    TTempDir Dir;
    std::string Ttl;
};

// For each data mode, the one-line import, a session file written by hand, and the session saved
// by the one-liner must all give the same rows and columns.
TEST_F(CliImportTest, OneLinerSessionFileAndSavedSessionGiveTheSameRows)
{
    struct TCase {
        const char* Mode;
        std::vector<std::string> ModeArgs; // of the one-liner
        std::string SessionKeys;           // of the hand-written session
        std::string Table;
        std::string Order;
    };
    // The Relational one-liner names no table, yet both its rows and its columns are read from
    // Person. So class=schema:Person alone leads to the table the hand-written session names with
    // DestTable=Person.
    const TCase Cases[] = {
        {"S-P-O",
         {"mode=spo", "table=triples"},
         "RdfDataMode=S-P-O\nDestTable=triples\n",
         "triples",
         "subject, predicate, object"},
        {"Relational",
         {"class=schema:Person"},
         "RdfDataMode=Relational\nRdfClassType=schema:Person\nDestTable=Person\n",
         "Person",
         "subject"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Mode);
        const std::string OneDb = Dir.File(std::string("one-") + C.Mode + ".db");
        const std::string SessionDb = Dir.File(std::string("session-") + C.Mode + ".db");
        const std::string Saved = Dir.File(std::string("saved-") + C.Mode + ".rif");
        const std::string Log = Dir.File("import.log");

        // load_type=replace matches LoadType=1 of the hand-written session; save_session= also
        // writes the session that is run again below.
        std::vector<std::string> Args{"import=" + Ttl,    "dbtype=sqlite",     "database=" + OneDb,
                                      "create_table=yes", "load_type=replace", "save_session=" + Saved,
                                      "logfile=" + Log};
        Args.insert(Args.end(), C.ModeArgs.begin(), C.ModeArgs.end());
        const TRun One = RunQuill(Dir, Args);
        ASSERT_EQ(One.Status, 0) << One.Err << ReadFileBytes(Log);
        // The log must show that the table was created, not that it already existed.
        EXPECT_THAT(ReadFileBytes(Log), HasSubstr("[info]\tTable created.\n"));

        const std::string Session = Dir.Write(
            std::string("hand-") + C.Mode + ".rif",
            "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Ttl + "\n" + C.SessionKeys +
                "LoadType=1\nSaveTo=Database Table\nErrorsToAllow=50\n\n[TargetDB]\n"
                "DBType=Sqlite\nDatabase=" +
                SessionDb + "\n");
        const TRun Hand = RunQuill(Dir, {"session=" + Session, "create_table=yes"});
        ASSERT_EQ(Hand.Status, 0) << Hand.Err;

        // S-P-O rows are ordered by all three columns, since one subject has many rows; Relational
        // rows have one subject each.
        const std::string Select = "select * from \"" + C.Table + "\" order by " + C.Order;
        const std::string Expected = Rows(SessionDb, Select);
        // Both results being empty would pass the equality checks, so this first checks that the
        // session wrote rows.
        EXPECT_THAT(Expected, HasSubstr("Ben")) << "the session wrote rows";
        EXPECT_EQ(Rows(OneDb, Select), Expected);
        EXPECT_EQ(Columns(OneDb, C.Table), Columns(SessionDb, C.Table));

        // The saved session logs on by itself (its [TargetDB] names the one-liner's database)
        // and gives the same rows again; its load type replaces them.
        const std::string SavedText = ReadFileBytes(Saved);
        EXPECT_THAT(SavedText, HasSubstr("[TargetDB]"));
        EXPECT_THAT(SavedText, HasSubstr("DBType=Sqlite"));
        EXPECT_THAT(SavedText, HasSubstr("Database=" + OneDb));
        // The database is removed, so the saved session must log on and create the table by
        // itself.
        std::filesystem::remove(OneDb);
        const TRun Again = RunQuill(Dir, {"session=" + Saved, "create_table=yes"});
        ASSERT_EQ(Again.Status, 0) << Again.Err;
        EXPECT_EQ(Rows(OneDb, Select), Expected);
        // A third run without create_table, on the existing table, still gives the same rows. Its
        // load type replaced them rather than adding to them.
        const TRun Twice = RunQuill(Dir, {"session=" + Saved});
        ASSERT_EQ(Twice.Status, 0) << Twice.Err;
        EXPECT_EQ(Rows(OneDb, Select), Expected);
    }
}

// A saved session holding a password can be read only by its owner (mode 0600), and the password
// is not stored as plain text.
TEST_F(CliImportTest, SavedSessionWithAPasswordIsTheOwnersOnly)
{
    const std::string Saved = Dir.File("secret.rif");
    // preview= logs on nowhere, so the password need not open anything.
    const TRun Run = RunQuill(Dir, {"import=" + Ttl, "dbtype=sqlite", "database=" + Dir.File("x.db"), "password=s3cret",
                                    "preview=1", "save_session=" + Saved});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    struct stat St {};
    ASSERT_EQ(stat(Saved.c_str(), &St), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for the group
    // or others.
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    const std::string Text = ReadFileBytes(Saved);
    EXPECT_THAT(Text, HasSubstr("PasswordEncrypted=1"));
    EXPECT_THAT(Text, HasSubstr("Password="));
    EXPECT_THAT(Text, Not(HasSubstr("s3cret")));
    // Neither preview= nor save_session= created the database.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("x.db")));

    // A session name of the wrong kind is refused before anything runs.
    const TRun Wrong = RunQuill(
        Dir, {"import=" + Ttl, "dbtype=sqlite", "database=" + Dir.File("x.db"), "save_session=" + Dir.File("job.txt")});
    EXPECT_EQ(Wrong.Status, 2);
    EXPECT_THAT(Wrong.Err, HasSubstr("*.rif"));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("x.db")));
}

// A folder given to import= goes into one table through its filter: a subfolder only with
// recursive=yes, and never a file the filter leaves out.
TEST_F(CliImportTest, FolderOneLinerTakesTheFilesOfItsFilter)
{
    const std::string Folder = Dir.File("in");
    // sub/c.ttl is read only with recursive=yes, and skip.nt is never read, since filter=*.ttl
    // leaves it out.
    std::filesystem::create_directories(Folder + "/sub");
    const char* Prefixes = "@prefix s: <http://schema.org/> .\n@prefix ex: <http://example.org/> .\n";
    quill::test::WriteFileBytes(Folder + "/a.ttl",
                                std::string(Prefixes) + "ex:a1 a s:Person ; s:givenName \"Anna\" .\n");
    quill::test::WriteFileBytes(Folder + "/b.ttl",
                                std::string(Prefixes) + "ex:b1 a s:Person ; s:givenName \"Ben\" .\n");
    quill::test::WriteFileBytes(Folder + "/sub/c.ttl",
                                std::string(Prefixes) + "ex:c1 a s:Person ; s:givenName \"Cora\" .\n");
    quill::test::WriteFileBytes(Folder + "/skip.nt",
                                "<http://example.org/d1> <http://schema.org/givenName> \"Dan\" .\n");
    const std::string Db = Dir.File("folder.db");
    const std::string Saved = Dir.File("folder.rin");

    // Not recursive: only a.ttl and b.ttl are read, giving Anna and Ben. The saved session records
    // the folder as RdfSetToTable.
    TRun Run = RunQuill(Dir, {"import=" + Folder, "filter=*.ttl", "class=s:Person", "table=people", "dbtype=sqlite",
                              "database=" + Db, "create_table=yes", "save_session=" + Saved});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Rows(Db, "select s_givenName from people order by 1"), "Anna\nBen\n");
    EXPECT_THAT(ReadFileBytes(Saved), HasSubstr("ConvertType=RdfSetToTable"));

    // Recursive, with replace: three rows, Anna, Ben and Cora, rather than the first run's two
    // plus three.
    Run = RunQuill(Dir, {"import=" + Folder, "filter=*.ttl", "recursive=yes", "class=s:Person", "table=people",
                         "dbtype=sqlite", "database=" + Db, "load_type=replace"});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Rows(Db, "select s_givenName from people order by 1"), "Anna\nBen\nCora\n");

    // A folder goes into one table, which must be named.
    Run = RunQuill(Dir, {"import=" + Folder, "dbtype=sqlite", "database=" + Db});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_THAT(Run.Err, HasSubstr("table="));
}

// A source URL is downloaded to download_to before it is read. With sql_file= the rows go into a
// script instead of the table.
TEST_F(CliImportTest, UrlOneLinerDownloadsThenWritesTheTableOrAnSqlScript)
{
    // A local test server; its /nt path serves the two triples, for alice and bob, that the checks
    // below expect.
    quill::test::TLoopbackHttpServer Server;
    const std::string Db = Dir.File("web.db");
    const std::string Local = Dir.File("web.nt");
    const std::vector<std::string> Base{"import=" + Server.Url("/nt"), "download_to=" + Local, "table=names",
                                        "dbtype=sqlite", "database=" + Db};
    // Puts the shared Base arguments in front of the arguments of each run.
    auto With = [&Base](std::vector<std::string> More) {
        More.insert(More.begin(), Base.begin(), Base.end());
        return More;
    };
    // create_table=yes makes the names table; errors=0 lets the run accept no refused record at
    // all.
    TRun Run = RunQuill(Dir, With({"create_table=yes", "errors=0"}));
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // The downloaded file stays at the download_to path after the run.
    EXPECT_THAT(ReadFileBytes(Local), HasSubstr("Alice"));
    EXPECT_EQ(Rows(Db, "select subject, object from names order by 1"),
              "http://example.org/alice|Alice\nhttp://example.org/bob|Bob\n");

    // The same source into a script for that table; the table keeps its rows.
    const std::string Script = Dir.File("names.sql");
    // With sql_file= the insert statements go into the script, and the table still has only the
    // first run's two rows.
    Run = RunQuill(Dir, With({"sql_file=" + Script}));
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_THAT(ReadFileBytes(Script), testing::ContainsRegex("insert into .*names.*Bob"));
    EXPECT_EQ(Rows(Db, "select count(*) from names"), "2\n");
}

// Neither preview= nor profile= writes anything, yet each shows what the real import then writes:
// the first rows, and the CREATE TABLE with its column types.
TEST_F(CliImportTest, PreviewAndProfileWriteNothingAndShowWhatTheImportWritesAndCreates)
{
    const std::string Db = Dir.File("shown.db");
    const std::vector<std::string> Base{"import=" + Ttl, "dbtype=sqlite", "database=" + Db, "class=schema:Person"};
    auto With = [&Base](std::vector<std::string> More) {
        More.insert(More.begin(), Base.begin(), Base.end());
        return More;
    };

    // preview=2 asks for two rows, which matches the five output lines checked below.
    const TRun Preview = RunQuill(Dir, With({"preview=2"}));
    ASSERT_EQ(Preview.Status, 0) << Preview.Err;
    const TRun Profile = RunQuill(Dir, With({"profile=yes"}));
    ASSERT_EQ(Profile.Status, 0) << Profile.Err;
    // Checked after both runs: neither one created a database file.
    EXPECT_FALSE(std::filesystem::exists(Db)) << "nothing is written, not even an empty database";

    const std::string Log = Dir.File("made.log");
    const TRun Import = RunQuill(Dir, With({"create_table=yes", "logfile=" + Log}));
    ASSERT_EQ(Import.Status, 0) << Import.Err;

    // The preview's rows are the first rows written, in the table's column names.
    std::vector<std::string> Lines;
    // The preview output is split into lines. A missing title, header, rule or row changes the
    // count of 5 and fails the ASSERT before any index is used.
    std::istringstream In(Preview.Out);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    ASSERT_EQ(Lines.size(), 5u) << Preview.Out; // title, header, rule, two rows
    EXPECT_THAT(Lines[1], testing::MatchesRegex("subject +a +schema_givenName +schema_birthDate +"
                                                "schema_baseSalary +schema_homeLocation_de"));
    const std::string Written = Rows(Db, "select subject, schema_givenName, schema_birthDate, schema_baseSalary, "
                                         "schema_homeLocation_de from Person order by rowid limit 2");
    EXPECT_EQ(Written,
              "http://example.org/p1|Anna|1978-03-13|92800|Köln\nhttp://example.org/p2|Ben|1995-01-17|82400|Wien\n");
    // The preview shows the rdf:type column a as schema:Person, while the Written select leaves
    // that column out.
    EXPECT_THAT(Lines[3], testing::MatchesRegex("http://example.org/p1 +schema:Person +Anna +1978-03-13 +92800 +Köln"));
    EXPECT_THAT(Lines[4], testing::MatchesRegex("http://example.org/p2 +schema:Person +Ben +1995-01-17 +82400 +Wien"));

    // The profile's CREATE TABLE is the one create_table=yes ran, and its types are the table's.
    const std::string Marker = "create_table=yes runs:\n";
    const std::size_t At = Profile.Out.find(Marker);
    ASSERT_NE(At, std::string::npos) << Profile.Out;
    const std::string Create = Profile.Out.substr(At + Marker.size());
    EXPECT_THAT(Create, HasSubstr("create table \"Person\""));
    EXPECT_THAT(ReadFileBytes(Log), HasSubstr("[info]\t" + Create));
    // For each column of the created table, the profile has a line that starts with the same name
    // followed by the same type.
    std::istringstream Table(Columns(Db, "Person"));
    for (std::string Column; std::getline(Table, Column);) {
        const std::string Name = Column.substr(0, Column.find('|'));
        const std::string Type = Column.substr(Column.find('|') + 1);
        EXPECT_THAT(Profile.Out, testing::ContainsRegex("\n" + Name + " +" + Type + " ")) << Column;
    }
    // Per column: longest value, empty values, distinct values, format.
    EXPECT_THAT(Profile.Out, HasSubstr("3 rows, 6 columns, for Sqlite"));
    // Longest value 5 (92800), no empty value, 3 distinct values, all integers.
    EXPECT_THAT(Profile.Out, testing::ContainsRegex("\nschema_baseSalary +INTEGER +5 +0 +3 +integer\n"));
    EXPECT_THAT(Profile.Out, testing::ContainsRegex("\nschema_birthDate +DATE +10 +0 +3 +yyyy-mm-dd\n"));
    // Longest value 4, although "Köln" takes 5 bytes in UTF-8, so lengths are counted in
    // characters. 1 empty value (p3) and 2 distinct values, with no format.
    EXPECT_THAT(Profile.Out, testing::ContainsRegex("\nschema_homeLocation_de +TEXT +4 +1 +2\n"));
    // "schema:Person" has 13 characters, and all three rows have the same value, so there is 1
    // distinct value.
    EXPECT_THAT(Profile.Out, testing::ContainsRegex("\na +TEXT +13 +0 +1\n"));
}

TEST_F(CliImportTest, ProfileInSpoModeCountsTheTriples)
{
    // No class= gives the S-P-O mode, as the "(S-P-O)" in the output shows, and no database= is
    // needed for a profile.
    const TRun Run = RunQuill(Dir, {"import=" + Ttl, "dbtype=sqlite", "table=t", "profile=yes"});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // 2 statements of acme, 5 of p1 and p2 each, 4 of p3.
    EXPECT_THAT(Run.Out, HasSubstr("(S-P-O): 16 rows, 3 columns, for Sqlite"));
    // Four distinct subjects: acme, p1, p2 and p3.
    EXPECT_THAT(Run.Out, testing::ContainsRegex("\nsubject +TEXT +[0-9]+ +0 +4\n"));
    EXPECT_THAT(Run.Out, HasSubstr("create table \"t\""));
}

TEST_F(CliImportTest, ParameterValuesThatCannotWorkRunNothing)
{
    const std::string Db = Dir.File("never.db");
    struct TCase {
        std::vector<std::string> Args;
        const char* Message;
    };
    // Each value is refused before anything runs, with a message that names the parameter and what
    // it accepts. load_type=upsert also needs key=.
    const TCase Cases[] = {
        {{"load_type=merge"}, "load_type: 'merge' is none of append, replace, update, upsert."},
        {{"load_type=upsert"}, "load_type=upsert needs key="},
        {{"errors=many"}, "errors: 'many' is no number"},
        {{"preview=all"}, "preview: 'all' is no number of rows."},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"import=" + Ttl, "dbtype=sqlite", "database=" + Db};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun Run = RunQuill(Dir, Args);
        EXPECT_EQ(Run.Status, 2) << C.Message;
        EXPECT_THAT(Run.Err, HasSubstr(C.Message));
    }
    // A missing source file is refused the same way, with status 2.
    const TRun Missing = RunQuill(Dir, {"import=" + Dir.File("none.ttl"), "dbtype=sqlite", "database=" + Db});
    EXPECT_EQ(Missing.Status, 2);
    EXPECT_THAT(Missing.Err, HasSubstr("none.ttl not exists."));
    // None of the refused runs created the database file.
    EXPECT_FALSE(std::filesystem::exists(Db));
}

// An unknown parameter name is reported as a warning, on standard error and in the log, with a
// suggestion when a known name is close. The report comes before the logon.
TEST_F(CliImportTest, UnknownParameterNamesAreReportedBeforeTheLogon)
{
    const std::string Log = Dir.File("typo.log");
    // No action left: the run still ends with status 2, after the report.
    TRun Run = RunQuill(Dir, {"sesion=job.rif", "logfile=" + Log});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_THAT(Run.Err, HasSubstr("quillmore: warn: Unknown parameter 'sesion' (did you mean 'session'?)\n"));
    const std::string LogText = ReadFileBytes(Log);
    const std::size_t Report = LogText.find("Unknown parameter 'sesion' (did you mean 'session'?)");
    ASSERT_NE(Report, std::string::npos) << LogText;
    // The report comes before the logon failure in the log, so it is written before any logon is
    // tried.
    EXPECT_LT(Report, LogText.find("Can not logon Target DB"));

    // With an action the run goes on; a name far from every known one gets no suggestion.
    const std::string Db = Dir.File("typo.db");
    // "tabel" is close to "table" and gets a suggestion; "colour" is close to no known name and
    // gets none.
    Run = RunQuill(
        Dir, {"import=" + Ttl, "dbtype=sqlite", "database=" + Db, "tabel=people", "colour=blue", "create_table=yes"});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_THAT(Run.Err, HasSubstr("Unknown parameter 'tabel' (did you mean 'table'?)"));
    EXPECT_THAT(Run.Err, HasSubstr("Unknown parameter 'colour'\n"));
    // 16 is the number of triples in PeopleTtl, the S-P-O row count of the profile test, since no
    // class= is given here either.
    EXPECT_EQ(Rows(Db, "select count(*) from people"), "16\n");
}

TEST_F(CliImportTest, HelpListsTheImportParameters)
{
    const TRun Run = RunQuill(Dir, {"--help"});
    EXPECT_EQ(Run.Status, 0);
    // Each import parameter is checked as it appears in the usage text, including the ones that
    // take a value.
    for (const char* Name :
         {"import=SOURCE", "mode=", "class=", "table=", "schema=", "filter=", "recursive=yes",
          "load_type=", "key=", "sql_file=", "errors=", "save_session=FILE", "preview=N", "profile=yes"})
        EXPECT_THAT(Run.Out, HasSubstr(Name));
}

} // namespace
