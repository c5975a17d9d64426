// The SQLite wrapper, and the triple table.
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
    // An in-memory database, so no file is created.
    TSqliteDatabase Db;
    Db.OpenMemory();
    Db.Exec("create table t (a text primary key)");
    // Each failure message has the same three parts: the SQLite call, then SQLite's own text, then
    // " (SQL: …)" with the statement as written.
    try {
        Db.Prepare("selec 1");
        FAIL() << "no exception";
    } catch (const ESqliteError& E) {
        EXPECT_EQ(std::string(E.what()), "sqlite3_prepare_v2: near \"selec\": syntax error (SQL: selec 1)");
    }
    // The parameter is bound by its name ":a".
    TSqliteStatement Ins = Db.Prepare("insert into t values (:a)");
    Ins.BindText(":a", "x");
    Ins.Execute();
    // Reset is needed before the statement can run again. The second Execute reuses the bound "x"
    // and so breaks the primary key.
    Ins.Reset();
    try {
        Ins.Execute();
        FAIL() << "no exception";
    } catch (const EQuillError& E) {
        EXPECT_EQ(std::string(E.what()),
                  "sqlite3_step: UNIQUE constraint failed: t.a (SQL: insert into t values (:a))");
    }
    try {
        // Index 2 on a one-parameter statement is out of range, and the message names the
        // parameter index.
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
    // Binding an unknown parameter name throws, as does Exec on a database never opened.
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
        // The explicit length of 4 stores the zero byte and the text after it.
        Ins.BindText(1, std::string("n\0ul", 4));
        // 2^40 does not fit in 32 bits, which shows that the full 64-bit value is bound.
        Ins.BindInt64(2, 1LL << 40);
        Ins.BindNull(3);
        Ins.Execute();
        Ins.Reset();
        Ins.BindText(1, "");
        Ins.BindNull(2);
        Ins.BindDouble(3, 2.5);
        Ins.Execute();
        // Changes counts only the last statement's rows: 1, not 2.
        EXPECT_EQ(Db.Changes(), 1);
    }
    TSqliteDatabase Db;
    // The second argument opens the file read-only, which is why the insert below throws.
    Db.Open(File, true);
    TSqliteStatement Sel = Db.Prepare("select a, b, c from t order by rowid");
    ASSERT_TRUE(Sel.Step());
    EXPECT_EQ(Sel.ColumnText(0), std::string("n\0ul", 4));
    EXPECT_EQ(Sel.ColumnInt64(1), 1LL << 40);
    EXPECT_TRUE(Sel.ColumnIsNull(2));
    // A NULL column reads as empty text.
    EXPECT_EQ(Sel.ColumnText(2), "");
    ASSERT_TRUE(Sel.Step());
    EXPECT_FALSE(Sel.ColumnIsNull(0));
    EXPECT_TRUE(Sel.ColumnIsNull(1));
    EXPECT_EQ(Sel.ColumnDouble(2), 2.5);
    EXPECT_FALSE(Sel.Step());
    EXPECT_THROW(Db.Exec("insert into t values ('x', 1, 1)"), ESqliteError);
    // A file in a directory that does not exist cannot be opened.
    EXPECT_THROW(TSqliteDatabase().Open(Dir.File("no/such/dir.db")), ESqliteError);
}

// Each test gets a fresh table. Add leaves the graph and datatype empty unless given.
class TripleTable : public ::testing::Test {
protected:
    void Add(const std::string& S, const std::string& P, const std::string& O, const std::string& G = "",
             const std::string& D = "")
    {
        Table.Append(S, P, O, G, D);
    }
    TTripleTable Table;
};

TEST_F(TripleTable, KeepsEachTextOnceAndRowsAsIds)
{
    Add("A", "name", "n1");
    Add("A", "name", "n2");
    Add("A", "type", "C");
    Add("B", "age", "5", "", "xsd:int");
    // AppendClass adds a class row kept apart from the triples, so RowCount stays 4.
    Table.AppendClass("A", "C");
    ASSERT_EQ(Table.RowCount(), 4);
    const auto& T = Table.Triples();
    // One id per distinct text, wherever it stands; the empty text is id 0.
    EXPECT_EQ(T[0].Subject, T[2].Subject);
    EXPECT_EQ(T[0].Predicate, T[1].Predicate);
    EXPECT_NE(T[0].Object, T[1].Object);
    EXPECT_EQ(T[2].Object, Table.FindTerm("C"));
    EXPECT_EQ(T[0].GraphName, TTripleTable::EmptyTerm);
    EXPECT_EQ(Table.Term(T[3].Datatype), "xsd:int");
    EXPECT_EQ(Table.FindTerm("never stored"), TTripleTable::NoTerm);
    EXPECT_EQ(Table.TermCount(), 11u); // "", A, name, n1, n2, type, C, B, age, 5, xsd:int
    ASSERT_EQ(Table.ClassRows().size(), 1u);
    EXPECT_EQ(Table.ClassRows()[0].Subject, T[0].Subject);
    EXPECT_EQ(Table.ClassRows()[0].Class, T[2].Object);
}

TEST_F(TripleTable, TellsApartTextsThatDifferLateOrByZeroBytes)
{
    // IRIs share long prefixes; texts may hold zero bytes and differ only in length.
    const std::string Prefix(300, 'p');
    const std::string Zero("a\0b", 3), ZeroLonger("a\0b\0", 4);
    Add(Prefix + "1", Prefix + "2", Zero);
    Add(Prefix + "2", Prefix + "1", ZeroLonger);
    EXPECT_EQ(Table.Rows(),
              (TRows{{Prefix + "1", Prefix + "2", Zero, "", ""}, {Prefix + "2", Prefix + "1", ZeroLonger, "", ""}}));
    // The same text in different positions maps to one id.
    EXPECT_EQ(Table.Triples()[0].Subject, Table.Triples()[1].Predicate);
}

TEST_F(TripleTable, KeepsLongValuesDuplicatesAndInsertionOrder)
{
    const std::string Long(5000, 's');
    Add(Long, Long, Long, Long, Long);
    Add("b", "p", "o");
    // Duplicate rows are kept, each as its own row.
    Add("b", "p", "o");
    const TRows Rows = Table.Rows();
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[0], (std::vector<std::string>(5, Long)));
    EXPECT_EQ(Rows[1], Rows[2]);
    // Clear empties the table, and later appends start from no rows.
    Table.Clear();
    EXPECT_EQ(Table.RowCount(), 0);
    Add("c", "p", "o");
    EXPECT_EQ(Table.Rows(), (TRows{{"c", "p", "o", "", ""}}));
}

TEST_F(TripleTable, BulkAppendGrowsTheIndexAndClearStartsOver)
{
    // Two rounds check that Clear leaves a large table reusable.
    for (int Round = 0; Round < 2; ++Round) {
        // Texts larger than an arena block live beside it.
        const std::string Big(3u << 20, 'x');
        for (int i = 0; i < 120000; ++i)
            Add("s" + std::to_string(i), "p", i == 5000 ? Big : "o");
        EXPECT_EQ(Table.RowCount(), 120000);
        // 120000 subjects plus "", "p", "o" and Big give 120004 terms.
        EXPECT_EQ(Table.TermCount(), 120004u);
        EXPECT_EQ(Table.Term(Table.Triples().back().Subject), "s119999");
        EXPECT_EQ(Table.Term(Table.Triples()[5000].Object), Big);
        EXPECT_EQ(Table.Term(Table.FindTerm("s99999")), "s99999");
        Table.Clear();
        EXPECT_EQ(Table.RowCount(), 0);
        // Clear drops the terms as well as the rows.
        EXPECT_EQ(Table.FindTerm("s99999"), TTripleTable::NoTerm);
    }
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
    // Brackets are removed from every field that has them. Texts without them, such as "_:b" and
    // "\"lit\"", are stored unchanged.
    Loader.AddTriple("<http://a/s>", "p", "<http://a/o>", "<http://a/g>", "<http://a/dt>");
    Loader.AddTriple("_:b", "p", "\"lit\"", "", "en");
    EXPECT_EQ(Table.Rows(), (TRows{{"http://a/s", "p", "http://a/o", "http://a/g", "http://a/dt"},
                                   {"_:b", "p", "\"lit\"", "", "en"}}));
}

} // namespace
} // namespace quill
