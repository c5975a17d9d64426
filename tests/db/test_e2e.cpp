// End to end: an RDF file, a session file naming a Sqlite destination in its TargetDB section,
// the session object factory with the table destination registered, and the session executor,
// as a command-line run puts them together. The results are checked with SQL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlExecutor.h"
#include "db/UTableDestOptions.h"
#include "db/UUniDBWriter.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using namespace quill::test;
using ::testing::HasSubstr;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The destination factories and the session factory of one run, set up from a session file.
class TE2ERun {
public:
    // The destination kind is resolved from the session file, and logon reads its TargetDB
    // section. A failed logon throws, so no test runs on an unconnected factory. The conversion
    // factory gets the connection before the table destination is registered with the session
    // factory.
    explicit TE2ERun(const std::string& SessionFile) : FSessionFile(SessionFile)
    {
        FDest = CreateDBObjectFactory(ResolveDestDBType({}, SessionFile));
        if (!FDest->GetDBLogon().LogonByIni(SessionFile, "TargetDB"))
            throw std::runtime_error("logon failed");
        FConvert.SetConnection(&FDest->GetConnection());
        RegisterTableDestOptions(FSessions, FDest.get(), &FConvert);
    }
    ~TE2ERun() { FDest->GetDBLogon().Logoff(); }

    // Loads and runs the session; the lines of its log.
    std::string Run()
    {
        // The session, its executor and an outputer logging to <session>.log all come from the
        // session factory.
        auto Session = FSessions.LoadSession(FSessionFile);
        auto Executor = FSessions.CreateExecutor(FSessionFile);
        const std::string Log = FSessionFile + ".log";
        auto Outputer = FSessions.CreateOutputer(FSessionFile, Log);
        Executor->SetSession(Session.get());
        Executor->SetOutputer(Outputer.get());
        Executor->Execute();
        // The outputer is destroyed before the log file is read.
        Outputer.reset();
        return ReadFileBytes(Log);
    }

    TRows Query(const std::string& SQL)
    {
        TRows Rows;
        auto Q = FDest->GetConnection().OpenQuery(SQL);
        while (Q->Fetch()) {
            std::vector<std::string> Row;
            for (int i = 0; i < Q->FieldCount(); ++i)
                Row.push_back(Q->IsNull(i) ? "<null>" : Q->AsText(i));
            Rows.push_back(Row);
        }
        return Rows;
    }
    void Exec(const std::string& SQL) { FDest->GetConnection().ExecSQL(SQL); }
    TDBObjectFactory& Dest() { return *FDest; }

private:
    std::string FSessionFile;
    std::unique_ptr<TDBObjectFactory> FDest;
    TDBConvertObjectFactory FConvert;
    TQuillbaseSessionObjectFactory FSessions;
};

// The Load section converts RDF in S-P-O mode into table SPO with LoadType=1, which is Replace.
// Extra lines follow LoadType, and the TargetDB section names a Sqlite database.
std::string SessionText(const std::string& Source, const std::string& Db, const std::string& Extra)
{
    return "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" + Source +
           "\nRdfDataMode=S-P-O\nDestTable=SPO\nLoadType=1\n" + Extra + "\n[TargetDB]\nDBType=Sqlite\nDatabase=" + Db +
           "\n";
}

// Ordering by subject and predicate gives a fixed row order to compare against.
const char* const SelectSPO = "select subject, predicate, object from SPO order by subject, predicate";

} // namespace

TEST(EndToEnd, RdfFileThroughASessionIntoASqliteTable)
{
    TTempDir Dir;
    const std::string Db = Dir.File("dest.db");
    const std::string Session = Dir.Write("people.rif", SessionText(DataFile("db/e2e/people.nt"), Db, ""));
    TE2ERun Run(Session);
    Run.Exec("create table SPO (subject varchar(255), predicate varchar(255), object text)");
    // Replace must remove this row, leaving only the six converted rows.
    Run.Exec("insert into SPO values ('old', 'old', 'old')");

    const std::string Log = Run.Run();
    EXPECT_THAT(Log, HasSubstr("Total Convert Records: 6"));

    const TRows Rows = Run.Query(SelectSPO);
    ASSERT_EQ(Rows.size(), 6u) << Log; // Replace: the old row is gone
    // The multi-line literal, the double quotes and the apostrophe are all stored exactly as
    // written.
    const TRows Expected = {
        {"_:b1", "note", "line one\nline two"},
        {"http://example.org/alice", "age", "42"},
        {"http://example.org/alice", "knows", "http://example.org/bob"},
        {"http://example.org/alice", "name", "Alice"},
        {"http://example.org/bob", "born", "1980-05-17"},
        {"http://example.org/bob", "name_en", "Bob \"the builder\" O'Neil"},
    };
    EXPECT_EQ(Rows, Expected);

    // The same session writing an SQL script instead: run through the kind's executor, the
    // script loads the same rows.
    const std::string Script = Dir.File("people.sql");
    const std::string ScriptSession = Dir.Write(
        "script.rif", SessionText(DataFile("db/e2e/people.nt"), Db, "SaveTo=SQL File\nSaveToSqlFile=" + Script));
    TE2ERun ScriptRun(ScriptSession);
    // With SaveTo=SQL File, the run writes the script instead of the table, so the emptied table
    // stays empty.
    ScriptRun.Exec("delete from SPO");
    ScriptRun.Run();
    EXPECT_TRUE(ScriptRun.Query("select * from SPO").empty());
    const std::string Text = ReadFileBytes(Script);
    // The script must start with "delete from \"SPO\";", which is how Replace appears in a script.
    EXPECT_EQ(Text.rfind("delete from \"SPO\";", 0), 0u) << Text;
    // Running the script through the destination kind's SQL executor must give the same rows as
    // the direct load.
    EXPECT_TRUE(ScriptRun.Dest().GetSqlExecutor().Execute(Text));
    EXPECT_EQ(ScriptRun.Query(SelectSPO), Rows);
}

TEST(EndToEnd, RefusedRowsGoToTheBadFileAndTheOthersAreStored)
{
    TTempDir Dir;
    const std::string Db = Dir.File("dest.db");
    // The source is copied into the temporary folder so that people_bad.txt is written beside it.
    const std::string Source = Dir.Write("people.nt", ReadFileBytes(DataFile("db/e2e/people.nt")));
    const std::string Session = Dir.Write("people.rif", SessionText(Source, Db, "LoadType=0"));
    TE2ERun Run(Session);
    // Refuses the blank-node subject only.
    Run.Exec("create table SPO (subject varchar(255) check (subject like 'http%'), predicate varchar(255), "
             "object text)");

    const std::string Log = Run.Run();
    EXPECT_THAT(Log, HasSubstr("Write error at index:  6"));
    EXPECT_EQ(Run.Query("select count(*) from SPO")[0][0], "5");
    const std::string Bad = ReadFileBytes(Dir.File("people_bad.txt"));
    // The refused row is written as quoted comma-separated fields ending in CRLF, with the line
    // break inside the literal removed.
    EXPECT_THAT(Bad, HasSubstr("\"_:b1\",\"note\",\"line oneline two\"\r\n"));
}

TEST(EndToEnd, TheTargetDBSectionChoosesTheDestinationKind)
{
    TTempDir Dir;
    const struct {
        const char* Section;
        const char* Kind;
        const char* Writer;
    } Cases[] = {
        {"[TargetDB]\nDBType=Sqlite\n", "Sqlite", "TSqliteWriter"},
        {"[TargetDB]\nDBType=SQLite3\n", "Sqlite", "TSqliteWriter"},
        {"[TargetDB]\nUsername=scott\n", "Oracle", "TOracleWriter"},
        {"[Load]\n", "Oracle", "TOracleWriter"},
    };
    for (const auto& C : Cases) {
        const std::string File = Dir.Write("kind.rif", C.Section);
        auto Factory = CreateDBObjectFactory(ResolveDestDBType({}, File));
        EXPECT_EQ(Factory->GetDBType(), C.Kind) << C.Section;
        TDBConvertObjectFactory Convert;
        Convert.SetConnection(&Factory->GetConnection());
        EXPECT_EQ(Convert.CreateWriter()->ClassName(), C.Writer) << C.Section;
    }
}
