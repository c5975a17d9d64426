// The SQLite wrapper and the triple table over it.
#include <gtest/gtest.h>

#include "tests/support/UTestSupport.h"
#include "platform/USqlite.h"
#include "rdf/URdfLoader.h"
#include "rdf/UTripleTable.h"

namespace quill {
namespace {

using TRows = std::vector<std::vector<std::string>>;

// A failure names the SQLite call that failed, then keeps SQLite's own text and the statement.
TEST(Sqlite, ErrorsNameTheCallAndKeepSqlitesMessage)
{
    TSqliteDatabase Db;
    Db.OpenMemory();
    Db.Exec("create table t (a text primary key)");
    try {
        Db.Prepare("selec 1");
        FAIL() << "no exception";
    } catch (const ESqliteError& E) {
        EXPECT_EQ(std::string(E.what()), "sqlite3_prepare_v2: near \"selec\": syntax error (SQL: selec 1)");
    }
    TSqliteStatement Ins = Db.Prepare("insert into t values (:a)");
    Ins.BindText(":a", "x");
    Ins.Execute();
    Ins.Reset();
    try {
        Ins.Execute();
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()), "sqlite3_step: UNIQUE constraint failed: t.a (SQL: insert into t values (:a))");
    }
    try {
        Ins.BindInt64(2, 1);
        FAIL() << "no exception";
    } catch (const ESqliteError& E) {
        EXPECT_EQ(std::string(E.what()),
                  "sqlite3_bind_int64 (parameter 2): column index out of range (SQL: insert into t values (:a))");
    }
    try {
        Db.Exec("insert into nowhere values (1)");
        FAIL() << "no exception";
    } catch (const ESqliteError& E) {
        EXPECT_EQ(std::string(E.what()), "sqlite3_exec: no such table: nowhere (SQL: insert into nowhere values (1))");
    }
    // The statement is usable again after the failure.
    Ins.BindText(":a", "y");
    Ins.Execute();
    EXPECT_EQ(Db.QueryValue("select group_concat(a) from t"), "x,y");
    EXPECT_THROW(Ins.BindText(":nope", "z"), ESqliteError);
    EXPECT_THROW(TSqliteDatabase().Exec("select 1"), ESqliteError);
}

TEST(Sqlite, ValuesNullsAndFiles)
{
    test::TTempDir Dir;
    const std::string File = Dir.File("d.db");
    {
        TSqliteDatabase Db;
        Db.Open(File);
        Db.Exec("create table t (a text, b integer, c real)");
        TSqliteStatement Ins = Db.Prepare("insert into t values (?1, ?2, ?3)");
        Ins.BindText(1, std::string("n\0ul", 4));
        Ins.BindInt64(2, 1LL << 40);
        Ins.BindNull(3);
        Ins.Execute();
        Ins.Reset();
        Ins.BindText(1, "");
        Ins.BindNull(2);
        Ins.BindDouble(3, 2.5);
        Ins.Execute();
        EXPECT_EQ(Db.Changes(), 1);
    }
    TSqliteDatabase Db;
    Db.Open(File, true);
    TSqliteStatement Sel = Db.Prepare("select a, b, c from t order by rowid");
    ASSERT_TRUE(Sel.Step());
    EXPECT_EQ(Sel.ColumnText(0), std::string("n\0ul", 4));
    EXPECT_EQ(Sel.ColumnInt64(1), 1LL << 40);
    EXPECT_TRUE(Sel.ColumnIsNull(2));
    EXPECT_EQ(Sel.ColumnText(2), "");
    ASSERT_TRUE(Sel.Step());
    EXPECT_FALSE(Sel.ColumnIsNull(0));
    EXPECT_TRUE(Sel.ColumnIsNull(1));
    EXPECT_EQ(Sel.ColumnDouble(2), 2.5);
    EXPECT_FALSE(Sel.Step());
    EXPECT_THROW(Db.Exec("insert into t values ('x', 1, 1)"), ESqliteError);
    EXPECT_THROW(TSqliteDatabase().Open(Dir.File("no/such/dir.db")), ESqliteError);
}

class TripleTable : public ::testing::Test {
protected:
    void Add(const std::string& S, const std::string& P, const std::string& O, const std::string& G = "",
             const std::string& D = "")
    {
        Table.Append(S, P, O, G, D);
    }
    TTripleTable Table;
};

TEST_F(TripleTable, AnswersTheStatementsOfTheRowStrategies)
{
    Add("A", "name", "n1");
    Add("A", "name", "n2");
    Add("A", "type", "C");
    Add("B", "age", "5", "", "xsd:int");
    Table.Flush();
    TSqliteDatabase& Db = Table.Database();
    EXPECT_EQ(Db.QueryValue("select count(1) from t_spo"), "4");
    EXPECT_EQ(Db.QueryRows("select distinct predicate, object_datatype from t_spo"),
              (TRows{{"name", ""}, {"type", ""}, {"age", "xsd:int"}}));
    Db.Exec("create table t_group as select subject, predicate, group_concat(object) as object, graph_name, "
            "object_datatype from t_spo group by subject, predicate, graph_name, object_datatype");
    EXPECT_EQ(Db.QueryRows("select ts.subject, t_p1.object from (select distinct subject from t_spo) ts "
                           " left outer join t_group t_p1 on ts.subject=t_p1.subject and t_p1.predicate='name' "
                           " limit 5"),
              (TRows{{"A", "n1,n2"}, {"B", ""}}));
    EXPECT_EQ(Db.QueryValue("select count(distinct subject) from t_spo where object='C'"), "1");
}

TEST_F(TripleTable, KeepsLongValuesDuplicatesAndInsertionOrder)
{
    const std::string Long(5000, 's');
    Add(Long, Long, Long, Long, Long);
    Add("b", "p", "o");
    Add("b", "p", "o");
    const TRows Rows = Table.Rows();
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[0], (std::vector<std::string>(5, Long)));
    EXPECT_EQ(Rows[1], Rows[2]);
    Table.Clear();
    EXPECT_EQ(Table.RowCount(), 0);
    Add("c", "p", "o");
    EXPECT_EQ(Table.Rows(), (TRows{{"c", "p", "o", "", ""}}));
}

TEST_F(TripleTable, BulkAppendSpansSeveralCommits)
{
    for (int i = 0; i < 120000; ++i)
        Add("s" + std::to_string(i), "p", "o");
    // A transaction of its own must be possible once the pending rows are flushed.
    Table.Flush();
    EXPECT_FALSE(Table.Database().InTransaction());
    Table.Database().BeginTransaction();
    Table.Database().Exec("delete from t_spo where rowid > 100000");
    Table.Database().Commit();
    EXPECT_EQ(Table.RowCount(), 100000);
    EXPECT_EQ(Table.Database().QueryValue("select subject from t_spo order by rowid desc limit 1"), "s99999");
}

class TAddLoader : public TRdfLoader {
public:
    TAddLoader() : TRdfLoader("x") {}
    void Load() override {}
    bool HasNext() override { return false; }
    void LoadNext() override {}
    void Reset() override {}
};

TEST_F(TripleTable, AddTripleRemovesAngleBracketsFromEachValue)
{
    TAddLoader Loader;
    Loader.SetTable(&Table);
    Loader.AddTriple("<http://a/s>", "p", "<http://a/o>", "<http://a/g>", "<http://a/dt>");
    Loader.AddTriple("_:b", "p", "\"lit\"", "", "en");
    EXPECT_EQ(Table.Rows(), (TRows{{"http://a/s", "p", "http://a/o", "http://a/g", "http://a/dt"},
                                   {"_:b", "p", "\"lit\"", "", "en"}}));
}

} // namespace
} // namespace quill
