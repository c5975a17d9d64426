// The Sqlite connection against real database files: creation, statements, typed queries,
// named parameters, NULL for empty texts, transactions and array execution with failing rows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>

#include "db/UDBConnection.h"
#include "db/oracle/UOracleConnection.h"
#include "db/sqlite/USqliteConnection.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

class SqliteConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        FConn.SetDatabase(FDir.File("dest.db"));
        FConn.Open();
        FConn.ExecSQL("create table person (id integer primary key, name varchar(20) not null, "
                      "born date, score real, note text)");
    }
    int64_t Count(const std::string& Where = "1=1")
    {
        auto Q = FConn.OpenQuery("select count(*) from person where " + Where);
        EXPECT_TRUE(Q->Fetch());
        return std::stoll(Q->AsText(0));
    }

    test::TTempDir FDir;
    TSqliteConnection FConn;
};

TEST_F(SqliteConnection, OpenCreatesTheFileAndReportsVersion)
{
    EXPECT_TRUE(std::filesystem::exists(FDir.File("dest.db")));
    EXPECT_TRUE(FConn.Connected());
    EXPECT_EQ(FConn.ProviderName(), "SQLite");
    EXPECT_FALSE(FConn.ServerVersion().empty());
    FConn.Close();
    EXPECT_FALSE(FConn.Connected());
    EXPECT_THROW(FConn.ExecSQL("select 1"), EQuillError);
    // Reopening sees what was created before.
    FConn.Open();
    EXPECT_EQ(FConn.GetTableNames("", "TABLE"), std::vector<std::string>{"person"});
}

TEST_F(SqliteConnection, OpenFailures)
{
    TSqliteConnection NoFile;
    EXPECT_THROW(NoFile.Open(), EQuillError);
    TSqliteConnection NotADatabase;
    NotADatabase.SetDatabase(FDir.Write("junk.db", std::string(4096, 'x')));
    EXPECT_THROW(NotADatabase.Open(), EQuillError);
    EXPECT_FALSE(NotADatabase.Connected());
}

TEST_F(SqliteConnection, ExecReportsChangedRowsAndErrors)
{
    EXPECT_EQ(FConn.ExecSQL("insert into person (name) values ('a'), ('b')"), 2);
    EXPECT_EQ(FConn.ExecSQL("update person set score = 1"), 2);
    EXPECT_EQ(FConn.ExecSQL("create index ix_name on person(name)"), 0);
    try {
        FConn.ExecSQL("insert into nowhere values (1)");
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_NE(std::string(E.what()).find("no such table: nowhere"), std::string::npos) << E.what();
    }
}

TEST_F(SqliteConnection, QueryTypesNamesAndValues)
{
    FConn.ExecSQL("insert into person values (7, 'Ann', '2001-02-03', 1.5, null)");
    auto Q = FConn.OpenQuery("select id, name, born, score, note, id + 1 as next from person");
    ASSERT_EQ(Q->FieldCount(), 6);
    EXPECT_EQ(Q->FieldNames(), (std::vector<std::string>{"id", "name", "born", "score", "note", "next"}));
    const TFieldType Types[] = {ftLargeint, ftString, ftDate, ftFloat, ftMemo, ftMemo};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Q->FieldType(i), Types[i]) << i;
    EXPECT_EQ(Q->FieldDBType(1), "varchar(20)");
    EXPECT_EQ(Q->FieldIndex("SCORE"), 3);
    ASSERT_TRUE(Q->Fetch());
    EXPECT_EQ(Q->AsText(0), "7");
    EXPECT_EQ(Q->FieldText("name"), "Ann");
    EXPECT_EQ(Q->AsText(2), "2001-02-03");
    EXPECT_TRUE(Q->IsNull(4));
    EXPECT_EQ(Q->AsText(4), "");
    EXPECT_EQ(Q->AsText(5), "8");
    EXPECT_THROW(Q->FieldText("missing"), EQuillError);
    // Forward only: the end stays the end.
    EXPECT_FALSE(Q->Fetch());
    EXPECT_FALSE(Q->Fetch());
}

TEST(SqliteDeclTypes, MapToFieldTypesByAffinityWords)
{
    const std::pair<const char*, TFieldType> Cases[] = {
        {"INTEGER", ftLargeint},  {"bigint", ftLargeint},     {"REAL", ftFloat},      {"double precision", ftFloat},
        {"FLOAT", ftFloat},       {"NUMERIC(10,2)", ftBCD},   {"decimal", ftBCD},     {"DATE", ftDate},
        {"DATETIME", ftDateTime}, {"TIMESTAMP", ftTimeStamp}, {"BOOLEAN", ftBoolean}, {"BLOB", ftBlob},
        {"CLOB", ftMemo},         {"TEXT", ftMemo},           {"", ftMemo},           {"VARCHAR(20)", ftString},
        {"CHAR(3)", ftString},    {"NVARCHAR2(9)", ftString},
    };
    for (const auto& [Decl, Type] : Cases)
        EXPECT_EQ(SqliteFieldTypeOfDeclType(Decl), Type) << Decl;
}

TEST_F(SqliteConnection, PreparedNamedParametersReusedAndEmptyIsNull)
{
    auto Ins = FConn.Prepare("insert into person (id, name, note) values (:id, :Name, :note)");
    EXPECT_EQ(Ins->ParamNames(), (std::vector<std::string>{"id", "Name", "note"}));
    Ins->SetParam("ID", "1");
    Ins->SetParam("name", "O'Brien");
    Ins->SetParam("note", "");
    EXPECT_EQ(Ins->Execute(), 1);
    Ins->SetParam("id", "2");
    Ins->SetParam("name", "Bo");
    Ins->SetParam("note", "x");
    EXPECT_EQ(Ins->Execute(), 1);
    EXPECT_THROW(Ins->SetParam("nope", "1"), EQuillError);

    // A missing value arrives as "" and must not pass NOT NULL.
    Ins->SetParam("id", "3");
    Ins->SetParam("name", "");
    EXPECT_THROW(Ins->Execute(), EQuillError);

    EXPECT_EQ(Count("note is null"), 1);
    auto Sel = FConn.Prepare("select name from person where id = :id");
    Sel->SetParam("id", "1");
    {
        auto Q = Sel->Open();
        ASSERT_TRUE(Q->Fetch());
        EXPECT_EQ(Q->AsText(0), "O'Brien");
    }
    Sel->SetParam("id", "2");
    auto Q = Sel->Open();
    ASSERT_TRUE(Q->Fetch());
    EXPECT_EQ(Q->AsText(0), "Bo");

    // One name, whatever the case it is written in, is one value.
    auto Upd = FConn.Prepare("update person set note = :Val where name = :val or id = :ID");
    EXPECT_EQ(Upd->ParamNames(), (std::vector<std::string>{"Val", "ID"}));
    Upd->SetParam("val", "Bo");
    Upd->SetParam("id", "0");
    EXPECT_EQ(Upd->Execute(), 1);
    EXPECT_EQ(Count("note = 'Bo'"), 1);
}

TEST(SqlParamNames, FoundOutsideQuotesAndComments)
{
    const std::pair<const char*, std::vector<std::string>> Cases[] = {
        {"insert into t values (:a, :b, :a)", {"a", "b"}},
        {"select ':x', \":y\" from t where c = :c -- :d\n", {"c"}},
        {"select /* :e */ x::int from t where v := :f", {"f"}},
        {"update t set a=:A1 where b=:a1", {"A1"}},
        {"select 1", {}},
    };
    for (const auto& [SQL, Names] : Cases)
        EXPECT_EQ(ParseSqlParamNames(SQL), Names) << SQL;
}

TEST_F(SqliteConnection, TransactionsCommitAndRollback)
{
    EXPECT_FALSE(FConn.InTransaction());
    FConn.StartTransaction();
    EXPECT_TRUE(FConn.InTransaction());
    FConn.ExecSQL("insert into person (name) values ('kept')");
    FConn.Commit();
    FConn.StartTransaction();
    FConn.ExecSQL("insert into person (name) values ('dropped')");
    FConn.Rollback();
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Count(), 1);

    // Closing with an open transaction loses its changes, never half of them.
    FConn.StartTransaction();
    FConn.ExecSQL("insert into person (name) values ('lost')");
    FConn.Close();
    FConn.Open();
    EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteConnection, ArrayExecutionReportsFailingRowsAndKeepsTheOthers)
{
    FConn.ExecSQL("create unique index ux_name on person(name)");
    auto Ins = FConn.Prepare("insert into person (name, score) values (:name, :score)");
    const std::vector<std::vector<std::string>> Rows = {
        {"a", "1"}, {"", "2"}, {"b", "3"}, {"a", "4"}, {"c", ""},
    };
    const TDBArrayResult R = Ins->ExecuteArray({"name", "score"}, Rows);
    EXPECT_EQ(R.RowsAffected, 3);
    ASSERT_EQ(R.Errors.size(), 2u);
    EXPECT_EQ(R.Errors[0].Row, 1u);
    EXPECT_NE(R.Errors[0].Message.find("NOT NULL"), std::string::npos) << R.Errors[0].Message;
    EXPECT_EQ(R.Errors[1].Row, 3u);
    EXPECT_NE(R.Errors[1].Message.find("UNIQUE"), std::string::npos) << R.Errors[1].Message;
    // Committed without a transaction of the caller's.
    EXPECT_FALSE(FConn.InTransaction());
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Count("score is null"), 1);

    // Inside the caller's transaction the rows stay in it.
    FConn.StartTransaction();
    EXPECT_EQ(Ins->ExecuteArray({"name", "score"}, {{"d", "5"}}).RowsAffected, 1);
    FConn.Rollback();
    EXPECT_EQ(Count(), 3);

    EXPECT_THROW(Ins->ExecuteArray({"name", "score"}, {{"e"}}), EQuillError);
    EXPECT_THROW(Ins->ExecuteArray({"name", "bogus"}, {{"e", "1"}}), EQuillError);
}

// Long arrays go in several rows per statement. Whatever the statement's shape, the stored rows,
// their order and the refused rows are those of one statement per row: refusals inside a group,
// on its first and last row, and in the rows after the last whole group.
TEST_F(SqliteConnection, LongArraysStoreAndRefuseExactlyAsRowByRow)
{
    const char* Statements[] = {
        "insert into person (name, score) values (:name, :score)",
        // An expression, a literal with a colon, a parameter twice and one the rows do not hold.
        "INSERT INTO person (name, score, note)\n  VALUES (upper(:name), :score, 'a:b(' || :tag || :NAME);",
        // Not one VALUES tuple: always row by row.
        "insert into person (name, score) select :name, :score where 1 = 1",
    };
    // Groups of 64 rows here: one refusal inside the first, none in the second, the third's first
    // and last rows, one in the rows after it.
    const std::size_t Total = 200;
    const std::set<std::size_t> Refused = {3, 128, 191, 195};
    std::vector<std::vector<std::string>> Rows;
    for (std::size_t r = 0; r < Total; ++r)
        Rows.push_back({Refused.count(r) ? "" : "n" + std::to_string(r), std::to_string(r)});
    for (const char* SQL : Statements) {
        SCOPED_TRACE(SQL);
        FConn.ExecSQL("delete from person");
        auto Ins = FConn.Prepare(SQL);
        const std::vector<std::string> Names = Ins->ParamNames();
        if (std::find(Names.begin(), Names.end(), "tag") != Names.end())
            Ins->SetParam("tag", "t");
        const TDBArrayResult R = Ins->ExecuteArray({"name", "score"}, Rows);
        const int64_t Stored = static_cast<int64_t>(Total - Refused.size());
        EXPECT_EQ(R.RowsAffected, Stored);
        std::set<std::size_t> Got;
        for (const auto& E : R.Errors) {
            Got.insert(E.Row);
            EXPECT_NE(E.Message.find("NOT NULL"), std::string::npos) << E.Message;
        }
        EXPECT_EQ(Got, Refused);
        EXPECT_FALSE(FConn.InTransaction());
        // In the array's order, each good row once, with its own values.
        auto Q = FConn.OpenQuery("select group_concat(score, ' '), count(distinct name) from "
                                 "(select score, name from person order by id)");
        ASSERT_TRUE(Q->Fetch());
        std::string Expected;
        for (std::size_t r = 0; r < Total; ++r)
            if (!Refused.count(r))
                Expected += (Expected.empty() ? "" : " ") + std::to_string(r) + ".0";
        EXPECT_EQ(Q->AsText(0), Expected);
        EXPECT_EQ(Q->AsText(1), std::to_string(Stored));
        if (std::string(SQL).find("upper") != std::string::npos) {
            EXPECT_EQ(Count("name = 'N5' and note = 'a:b(tn5'"), 1);
            EXPECT_EQ(Count("note like 'a:b(t%'"), Stored);
        }
    }
}

// A refusal that keeps the rows before it in the statement (ON CONFLICT FAIL, a trigger's
// RAISE(FAIL)) must not store those rows twice.
TEST_F(SqliteConnection, LongArraysIntoTablesThatKeepPartOfAFailedStatementStoreEachRowOnce)
{
    const struct {
        const char* Table;
        const char* Trigger;
        const char* Refused;
    } Cases[] = {
        {"create table keep (name text not null on conflict fail, score real)", "", ""},
        {"create table keep (name text, score real)",
         "create trigger no_bad before insert on keep when new.name = 'bad' begin select raise(fail, 'bad row'); end",
         "bad"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Table);
        FConn.ExecSQL("drop table if exists keep");
        FConn.ExecSQL(C.Table);
        if (*C.Trigger)
            FConn.ExecSQL(C.Trigger);
        std::vector<std::vector<std::string>> Rows;
        for (int r = 0; r < 100; ++r)
            Rows.push_back({r == 10 ? C.Refused : "n", std::to_string(r)});
        auto Ins = FConn.Prepare("insert into keep (name, score) values (:name, :score)");
        const TDBArrayResult R = Ins->ExecuteArray({"name", "score"}, Rows);
        ASSERT_EQ(R.Errors.size(), 1u);
        EXPECT_EQ(R.Errors[0].Row, 10u);
        auto Q = FConn.OpenQuery("select count(*), count(distinct score) from keep");
        ASSERT_TRUE(Q->Fetch());
        EXPECT_EQ(Q->AsText(0), "99");
        EXPECT_EQ(Q->AsText(1), "99");
    }
}

// Runs Call on a thread of its own and cancels it through Conn until it returns; the message it
// failed with, empty when it ran to its end.
std::string CancelWhileRunning(TDBConnection& Conn, const std::function<void()>& Call)
{
    std::atomic<bool> Done{false};
    std::string Message = "<no error>";
    std::thread Worker([&] {
        try {
            Call();
            Message.clear();
        } catch (const EQuillError& E) {
            Message = E.what();
        }
        Done = true;
    });
    // The first cancel may come before the call has started; a call that has not started is
    // not stopped, so ask again until it returns.
    for (int i = 0; i < 500 && !Done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Conn.Cancel();
    }
    Worker.join();
    return Message;
}

TEST_F(SqliteConnection, CancelStopsALongStatementAndAFetchFromAnotherThread)
{
    const std::string Endless = "with recursive c(x) as (select 1 union all select x+1 from c) ";
    EXPECT_NE(CancelWhileRunning(FConn, [&] { FConn.ExecSQL(Endless + "select count(*) from c"); }).find("interrupted"),
              std::string::npos);
    // a fetch that runs long stops too
    EXPECT_NE(CancelWhileRunning(FConn,
                                 [&] {
                                     auto Q = FConn.OpenQuery(Endless + "select x from c");
                                     while (Q->Fetch()) {
                                     }
                                 })
                  .find("interrupted"),
              std::string::npos);
    // the connection goes on; a cancel while nothing runs changes nothing
    FConn.Cancel();
    EXPECT_EQ(FConn.ExecSQL("insert into person (id, name) values (1, 'a')"), 1);
    EXPECT_EQ(Count(), 1);
}

TEST(ConnectionCancel, HarmlessOnClosedConnectionsOfEveryKind)
{
    TSqliteConnection Sqlite;
    Sqlite.Cancel();
    // no Oracle client is needed to cancel nothing
    TOracleConnection Oracle;
    Oracle.Cancel();
    EXPECT_FALSE(Oracle.Connected());
}

} // namespace
} // namespace quill
