// Scripts run on a Sqlite connection, and table creation through the creator's executor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/UDBKinds.h"
#include "db/UTableCreator.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "db/sqlite/USqliteConnection.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using ::testing::HasSubstr;

namespace {

// Each test gets a new Sqlite file in its own temporary folder, opened in SetUp. Executor keeps a
// pointer to Conn, and members are built in declaration order, so Conn has to be declared before
// Executor.
class SqlExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Conn.SetDatabase(Dir.File("x.db"));
        Conn.Open();
    }
    // Joins the sorted names of every entry in sqlite_master with commas, which covers indexes as
    // well as tables. With no entries group_concat gives NULL, and that is returned as "".
    std::string Tables()
    {
        auto Q = Conn.OpenQuery("select group_concat(name, ',') from (select name from sqlite_master order by name)");
        Q->Fetch();
        return Q->IsNull(0) ? "" : Q->AsText(0);
    }

    test::TTempDir Dir;
    TSqliteConnection Conn;
    TUniSqlExecutor Executor{&Conn};
};

} // namespace

TEST_F(SqlExecutorTest, StopsAtTheFirstFailingStatement)
{
    // A script that holds only a comment runs no statement and still succeeds.
    EXPECT_TRUE(Executor.Execute("-- nothing yet\n"));
    try {
        // The second statement fails, so the third must never run. That is why only table "a"
        // exists afterwards and one statement is counted.
        Executor.Execute("create table a (x);\ncreate table a (y);\ncreate table b (z);");
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_THAT(E.what(), HasSubstr("already exists"));
        // The message names the failing statement's line in the script and its text, as well as
        // the database's own error.
        EXPECT_THAT(E.what(), HasSubstr("Line 2: create table a (y)"));
    }
    EXPECT_FALSE(Executor.Succeeded());
    EXPECT_EQ(Executor.StatementsRun(), 1);
    EXPECT_EQ(Tables(), "a");
    // A ";" inside a text does not end the statement.
    EXPECT_TRUE(Executor.Execute("insert into a values ('x;y');\ninsert into a values ('z')"));
    // The count covers only the latest Execute call: it is 2 here, not 1 + 2.
    EXPECT_EQ(Executor.StatementsRun(), 2);
}

TEST_F(SqlExecutorTest, ExecuteCreateRunsTheIndexesOnlyAfterTheTable)
{
    // The creator runs its statements through the executor handed to SetExecutor. They therefore
    // reach this fixture's connection.
    auto Creator = CreateTableCreator("Sqlite");
    Creator->SetExecutor(&Executor);
    TTableInfo Info;
    Info.TableName = "ORDERS";
    Info.FieldNames = {"ID", "NAME"};
    Info.FieldTypes.Add("ID", "INTEGER");
    Info.FieldTypes.Add("NAME", "TEXT");
    Info.IndexColumns.Add("ORDERS_NAME", "NAME");
    Info.IndexTypes.Add("ORDERS_NAME", "UNIQUE");
    Creator->SetTableInfo(&Info);
    EXPECT_TRUE(ExecuteCreate(*Creator));
    // sqlite_master lists the index too. Its name "ORDERS_NAME_ORDERS" is the index key from
    // IndexColumns followed by "_" and the table name.
    EXPECT_EQ(Tables(), "ORDERS,ORDERS_NAME_ORDERS");

    // The table exists now: the CREATE TABLE fails and no index statement runs.
    Info.IndexColumns.Clear();
    Info.IndexTypes.Clear();
    // A new index is given so that, if the index statements ran despite the failed CREATE TABLE, a
    // third entry would show up.
    Info.IndexColumns.Add("ORDERS_ID", "ID");
    EXPECT_THROW(ExecuteCreate(*Creator), EQuillError);
    // The list is unchanged, which shows that the index statement after the failing CREATE TABLE
    // never ran.
    EXPECT_EQ(Tables(), "ORDERS,ORDERS_NAME_ORDERS");
}
