// The command line on sources that are broken, hostile or slow: the exit status and standard
// error of skipped statements and unreadable files, an unknown load type, URL credentials kept
// out of the log, and downloads that stall or are terminated (against a loopback server).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/UFolders.h"
#include "platform/USqlite.h"
#include "tests/support/UTestHttpServer.h"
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

// Outcome of one child run: Status is the exit code, or -1 when the child did not exit normally;
// Signal is the terminating signal, or 0 when no signal ended it; Err is the whole standard error
// captured from the file.
struct TRun {
    int Status = -1;
    int Signal = 0;
    std::string Err;
};

std::string Executable()
{
    // A non-empty QUILLMORE environment variable overrides the built-in path; an empty one counts
    // as unset, so the compiled QUILLMORE_EXE is used.
    const char* Override = std::getenv("QUILLMORE");
    return Override != nullptr && *Override != '\0' ? Override : QUILLMORE_EXE;
}

// Starts quillmore with Args (no shell); standard error goes to a file of Dir.
pid_t StartQuill(const TTempDir& Dir, const std::vector<std::string>& Args)
{
    const std::string ErrFile = Dir.File("stderr.txt");
    std::vector<std::string> Argv{Executable()};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    // execv takes a null-terminated array of mutable char pointers; these point into the strings
    // of Argv, which stays alive until the exec call.
    std::vector<char*> CArgs;
    for (auto& A : Argv)
        CArgs.push_back(A.data());
    CArgs.push_back(nullptr);
    // In the child, standard output is discarded and standard error goes into the file, truncated,
    // so each run starts with an empty stderr.txt and WaitQuill reads only that run's output.
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Null = open("/dev/null", O_WRONLY);
        const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Null, 1);
        dup2(Err, 2);
        execv(CArgs[0], CArgs.data());
        // _exit rather than exit keeps the child from running the test process's atexit handlers
        // or flushing its copied stdio buffers. If exec fails, the test sees Status 127.
        _exit(127);
    }
    return Pid;
}

TRun WaitQuill(const TTempDir& Dir, pid_t Pid)
{
    int WaitStatus = 0;
    // Blocks until the child has ended, so the stderr file is complete when it is read below.
    waitpid(Pid, &WaitStatus, 0);
    TRun Run;
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Run.Signal = WIFSIGNALED(WaitStatus) ? WTERMSIG(WaitStatus) : 0;
    Run.Err = ReadFileBytes(Dir.File("stderr.txt"));
    return Run;
}

TRun RunQuill(const TTempDir& Dir, const std::vector<std::string>& Args)
{
    return WaitQuill(Dir, StartQuill(Dir, Args));
}

// Joins the first column of every row with commas and writes NULL for a null value. An SQLite
// error becomes "<message>", so a failing query shows up in the expectation's output instead of
// aborting the test.
std::string Query(const std::string& DbFile, const std::string& Sql)
{
    std::string Result;
    try {
        TSqliteDatabase Db;
        Db.Open(DbFile, true);
        TSqliteStatement St = Db.Prepare(Sql);
        while (St.Step())
            Result += (Result.empty() ? "" : ",") + (St.ColumnIsNull(0) ? std::string("NULL") : St.ColumnText(0));
    } catch (const ESqliteError& E) {
        Result = std::string("<") + E.what() + ">";
    }
    return Result;
}

// True if any entry directly in Folder has ".part" anywhere in its name, not only as its ending;
// subfolders are not searched.
bool HasPartFile(const std::string& Folder)
{
    for (const auto& E : std::filesystem::directory_iterator(Folder))
        if (E.path().filename().string().find(".part") != std::string::npos)
            return true;
    return false;
}

class CliSourcesTest : public testing::Test {
protected:
    // Each test starts from a fresh sqlite database with an empty spo table, made by the
    // executable itself through dest_sql. ASSERT_EQ returns from SetUp on failure, which stops the
    // test.
    void SetUp() override
    {
        Db = Dir.File("spo.db");
        const std::string Create = Dir.Write("create.sql",
                                             "create table spo (subject text, predicate text, object text);");
        const TRun Made = RunQuill(Dir, {"dbtype=sqlite", "database=" + Db, "dest_sql=" + Create});
        ASSERT_EQ(Made.Status, 0) << Made.Err;
    }

    // A 1-to-1 S-P-O session from Source (and Url, when given) into the table spo, appending.
    std::string WriteSession(const std::string& Source, const std::string& Url = "", const std::string& LoadType = "0")
    {
        // The text is written to run.rif on every call, so in a loop each call replaces the
        // session of the one before.
        std::string Text = "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Source +
                           "\nRdfDataMode=S-P-O\nDestTable=spo\nLoadType=" + LoadType +
                           "\nSaveTo=Database Table\nErrorsToAllow=50\n";
        if (!Url.empty())
            Text += "SourceUrl=" + Url + "\n";
        Text += "\n[TargetDB]\nDBType=Sqlite\nDatabase=" + Db + "\n";
        return Dir.Write("run.rif", Text);
    }

    TTempHome Home;
    TTempDir Dir;
    std::string Db;
};

TEST_F(CliSourcesTest, SkippedStatementsEndPartlyAndReachStandardError)
{
    const std::string Ttl = Dir.Write("some.nt", "<http://e/s1> <http://e/p> \"a\" .\n"
                                                 "this is no statement\n"
                                                 "<http://e/s3> <http://e/p> \"c\" .\n");
    const std::string Log = Dir.File("run.log");
    const TRun Run = RunQuill(Dir, {"session=" + WriteSession(Ttl), "logfile=" + Log});
    // Status 1 with two rows: the bad line is skipped and counted, the two good statements are
    // stored, and the item ends as Partly.
    EXPECT_EQ(Run.Status, 1) << Run.Err;
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "2");
    EXPECT_THAT(Run.Err,
                HasSubstr("quillmore: warn: session " + Dir.File("run.rif") + ", Skipped 1 statement(s) of " + Ttl));
    EXPECT_THAT(Run.Err, HasSubstr(": Partly"));
    EXPECT_THAT(ReadFileBytes(Log), HasSubstr("Skipped 1 statement(s) of " + Ttl));
}

TEST_F(CliSourcesTest, ASourceThatCannotBeReadFailsItsItemWithStatusOne)
{
    std::string Random;
    // A fixed seed makes the 2000 bytes the same on every run; each step keeps only bits 16 to 23
    // of the seed as one byte.
    unsigned Seed = 7;
    for (int I = 0; I < 2000; ++I) {
        Seed = Seed * 1103515245u + 12345u;
        Random += static_cast<char>((Seed >> 16) & 0xff);
    }
    struct TCase {
        const char* Name;
        bool Exists;
        std::string Bytes;
        const char* Says;
    };
    const TCase Cases[] = {
        {"random.ttl", true, Random, "Nothing could be read from "},
        {"missing.ttl", false, "", "Can not find file: "},
        {"formula.n3", true, "@prefix : <http://e/> .\n{ :a :b :c } => { :a :d :e } .\n", "formula"},
        {"broken.rdf", true, "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description", ""},
        {"empty.nt", true, "", "The file is empty: "},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Source = Dir.File(C.Name);
        // Removing first guarantees that the missing case really has no file, even if one was left
        // from earlier.
        std::filesystem::remove(Source);
        if (C.Exists)
            quill::test::WriteFileBytes(Source, C.Bytes);
        const TRun Run = RunQuill(Dir, {"session=" + WriteSession(Source), "logfile=" + Dir.File("run.log")});
        EXPECT_EQ(Run.Status, 1) << Run.Err;
        EXPECT_THAT(Run.Err, HasSubstr("quillmore: error: "));
        // The expected text may reach either standard error or the log, so both are searched
        // together. The broken.rdf case expects "", which every string contains, so for it only
        // the status and the error prefix are checked.
        EXPECT_THAT(Run.Err + ReadFileBytes(Dir.File("run.log")), HasSubstr(C.Says));
    }
    // None of the five failing cases stored a row.
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "0");
}

TEST_F(CliSourcesTest, AnUnknownLoadTypeRunsNothing)
{
    const std::string Nt = Dir.Write("one.nt", "<http://e/s> <http://e/p> \"v\" .\n");
    // Out-of-range numbers and a non-number are each refused before anything loads, with status 2
    // rather than the item-level status 1.
    for (const char* Bad : {"7", "-1", "abc"}) {
        const TRun Run = RunQuill(Dir, {"session=" + WriteSession(Nt, "", Bad)});
        EXPECT_EQ(Run.Status, 2) << Bad;
        EXPECT_THAT(Run.Err, HasSubstr(std::string("Invalid LoadType: ") + Bad));
    }
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "0");
}

TEST_F(CliSourcesTest, AMalformedColumnSelectionFailsItsItemWithStatusOne)
{
    const std::string Nt = Dir.Write("one.nt", "<http://e/s> <http://e/p> \"v\" .\n");
    const std::string Session = WriteSession(Nt);
    std::string Text = ReadFileBytes(Session);
    // Puts the Columns line inside the [Load] section, just before ErrorsToAllow. Its second entry
    // "x" is not an integer.
    Text.insert(Text.find("ErrorsToAllow"), "Columns=2|x\n");
    quill::test::WriteFileBytes(Session, Text);
    const TRun Run = RunQuill(Dir, {"session=" + Session, "logfile=" + Dir.File("run.log")});
    EXPECT_EQ(Run.Status, 1) << Run.Err;
    EXPECT_THAT(Run.Err + ReadFileBytes(Dir.File("run.log")), HasSubstr("'x' is not a valid integer value"));
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "0");
}

TEST_F(CliSourcesTest, UrlCredentialsNeverReachTheLog)
{
    quill::test::TLoopbackHttpServer Server;
    const std::string Url = "http://alice:S3cretPw@" + Server.Url("/nt").substr(7);
    const std::string Log = Dir.File("run.log");
    const TRun Run = RunQuill(Dir, {"session=" + WriteSession(Dir.File("fetched.nt"), Url), "logfile=" + Log});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "2");
    ASSERT_FALSE(Server.Requests().empty());
    // The credentials still reach the server as Basic authorization, even though they must stay
    // out of the log.
    EXPECT_THAT(Server.Requests()[0], HasSubstr("Authorization: Basic ")); // still used for the request
    const std::string LogText = ReadFileBytes(Log);
    // The log names the source by the URL without its user and password.
    EXPECT_THAT(LogText, HasSubstr("From " + Server.Url("/nt")));
    EXPECT_THAT(LogText + Run.Err, Not(HasSubstr("S3cretPw")));
    EXPECT_THAT(LogText + Run.Err, Not(HasSubstr("alice")));
}

TEST_F(CliSourcesTest, AnHtmlPageForAUrlFailsTheItem)
{
    quill::test::TLoopbackHttpServer Server;
    const TRun Run = RunQuill(
        Dir, {"session=" + WriteSession(Dir.File("page.ttl"), Server.Url("/html")), "logfile=" + Dir.File("run.log")});
    EXPECT_EQ(Run.Status, 1) << Run.Err;
    // The HTML page yields only skipped statements, so the item ends as Failed and no row is
    // stored.
    EXPECT_THAT(Run.Err, HasSubstr("Skipped "));
    EXPECT_THAT(Run.Err, HasSubstr(": Failed"));
    EXPECT_EQ(Query(Db, "select count(*) from spo"), "0");
}

TEST_F(CliSourcesTest, AStalledDownloadEndsAfterTheTimeOfConfigIni)
{
    // These [Download] limits are written to the config.ini path the run reads. With the server's
    // /slow answer, the transfer is cut as too slow instead of waiting indefinitely.
    quill::test::WriteFileBytes(quill::GetConfigIniPath(), "[Download]\nLowSpeedLimit=100\nLowSpeedTime=1\n");
    quill::test::TLoopbackHttpServer Server;
    const std::string Target = Dir.Write("slow.nt", "<http://e/old> <http://e/p> \"kept\" .\n");
    const TRun Run = RunQuill(
        Dir, {"session=" + WriteSession(Target, Server.Url("/slow")), "logfile=" + Dir.File("run.log")});
    EXPECT_EQ(Run.Status, 1) << "a source that cannot be fetched fails its item";
    EXPECT_THAT(Run.Err, HasSubstr("Download exception: "));
    EXPECT_THAT(Run.Err, HasSubstr("too slow"));
    // The target file that already existed keeps its old content, and no .part file is left
    // behind.
    EXPECT_THAT(ReadFileBytes(Target), HasSubstr("kept"));
    EXPECT_FALSE(HasPartFile(Dir.Path()));
}

TEST_F(CliSourcesTest, TerminationRemovesThePartialDownload)
{
    quill::test::TLoopbackHttpServer Server;
    // Both signals are tried in turn with the same Dir, session file and server.
    for (const int Signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(Signal);
        const pid_t Pid = StartQuill(Dir, {"session=" + WriteSession(Dir.File("big.nt"), Server.Url("/endless"))});
        bool Seen = false;
        // Polls every 50 ms for up to 600 tries, about 30 seconds, until a .part file shows that
        // the download has begun.
        for (int I = 0; I < 600 && !Seen; ++I) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Seen = HasPartFile(Dir.Path());
        }
        EXPECT_TRUE(Seen) << "the download never started";
        kill(Pid, Signal);
        const TRun Run = WaitQuill(Dir, Pid);
        // The child must end by the signal itself, not by exiting with a status, and leave neither
        // the .part file nor the target file.
        EXPECT_EQ(Run.Signal, Signal) << Run.Err;
        EXPECT_FALSE(HasPartFile(Dir.Path()));
        EXPECT_FALSE(std::filesystem::exists(Dir.File("big.nt")));
    }
}

} // namespace
