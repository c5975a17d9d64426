// The SQL window's text substitution (DEFINE, &&name, &name macros) and the decision whether a
// query's result can be edited, with the UPDATE an edit posts.
#include <gtest/gtest.h>

#include <memory>

#include "db/UDBKinds.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlDefines.h"
#include "db/USqlEditTarget.h"
#include "db/sqlite/USqliteConnection.h"
#include "db/UDBHelper.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

TEST(SqlDefines, DefineLinesAreCollectedLeftOutAndReplaced)
{
    struct TCase {
        const char* Script;
        const char* Expected; // after CollectDefines and ReplaceDefinedValues
    };
    const TCase Cases[] = {
        // blanks around "=", one blank on each side
        {"DEFINE tab = EMP\nselect * from &&tab", "\nselect * from EMP"},
        {"DEFINE tab=EMP\nselect * from &&TAB", "\nselect * from EMP"},
        // the keyword in any case, more than one value on a line, a quoted value with blanks
        {"define tab=EMP max=10\nselect * from &&tab where n < &&max", "\nselect * from EMP where n < 10"},
        {"DEFINE who = \"A B\"\nselect '&&who' from t", "\nselect 'A B' from t"},
        // an undefined name stays as written; a longer name is not cut at a defined prefix
        {"DEFINE tab=EMP\nselect &&other from &&table", "\nselect &&other from &&table"},
        // without DEFINE nothing changes, and a word that only contains DEFINE is not one
        {"select 'UNDEFINED' from &&tab", "select 'UNDEFINED' from &&tab"},
        {"  DEFINE x=1\r\nselect &&x from t", "\r\nselect 1 from t"},
    };
    for (const TCase& C : Cases) {
        TDefinedValuesParser Parser;
        EXPECT_EQ(Parser.ReplaceDefinedValues(Parser.CollectDefines(C.Script)), C.Expected) << C.Script;
    }
    TDefinedValuesParser Parser;
    Parser.CollectDefines("DEFINE a = 1\nDEFINE b=2\nselect 1");
    EXPECT_EQ(Parser.DefinedValues().Text(), "a=1\nb=2");
    // a new collection forgets the old values
    Parser.CollectDefines("select 1");
    EXPECT_TRUE(Parser.DefinedValues().Empty());
}

TEST(SqlDefines, CommandWordsAndMacros)
{
    EXPECT_EQ(SplitCommandWords("DEFINE  a=1\tb=\"x y\" c=\"say \"\"hi\"\"\""),
              (std::vector<std::string>{"DEFINE", "a=1", "b=x y", "c=say \"hi\""}));
    // macros: single "&", each name once whatever its case, none inside quotes or comments
    const std::string Script = "select * from &tab where a = &Val and b = &VAL -- &note\n and c = '&q' and d=&&x";
    EXPECT_EQ(CollectSqlMacroNames(Script), (std::vector<std::string>{"tab", "Val"}));
    TNameValueList Values;
    Values.SetValue("TAB", "emp");
    Values.SetValue("val", "7");
    EXPECT_EQ(ReplaceSqlMacros("select * from &tab where a = &Val and b=&other", Values),
              "select * from emp where a = 7 and b=");
}

TEST(SqlEditTarget, SingleTableSelectsAreRecognised)
{
    struct TCase {
        const char* Sql;
        const char* Provider;
        bool Single;
        const char* Schema;
        const char* Table;
    };
    const TCase Cases[] = {
        {"select * from person", "SQLite", true, "", "person"},
        {"  SELECT id, name FROM main.person WHERE id > 1 ORDER BY name", "SQLite", true, "main", "person"},
        {"select * from \"My \"\"T\"\"\" where x='a from b'", "SQLite", true, "", "My \"T\""},
        {"select * from emp", "Oracle", true, "", "EMP"},
        {"select * from Sales.Emp", "PostgreSQL", true, "sales", "emp"},
        {"select * from a, b", "SQLite", false, "", ""},
        {"select * from a join b on a.id = b.id", "SQLite", false, "", ""},
        {"select * from a x", "SQLite", false, "", ""},
        {"select distinct name from a", "SQLite", false, "", ""},
        {"select name, count(*) from a group by name", "SQLite", false, "", ""},
        {"select * from a union select * from b", "SQLite", false, "", ""},
        {"select * from (select * from a)", "SQLite", false, "", ""},
        {"with c as (select 1) select * from c", "SQLite", false, "", ""},
        {"select 1", "SQLite", false, "", ""},
    };
    for (const TCase& C : Cases) {
        std::string Schema, Table, List, Text;
        EXPECT_EQ(ParseSingleTableSelect(C.Sql, C.Provider, Schema, Table, List, Text), C.Single) << C.Sql;
        if (C.Single) {
            EXPECT_EQ(Schema, C.Schema) << C.Sql;
            EXPECT_EQ(Table, C.Table) << C.Sql;
        }
    }
}

TEST(SqlEditTarget, KeysRowIdsAndReadOnlyResultsOnSqlite)
{
    test::TTempDir Dir;
    TSqliteConnection Conn;
    Conn.SetDatabase(Dir.File("edit.db"));
    Conn.Open();
    Conn.ExecSQL("create table keyed (id integer primary key, name text)");
    Conn.ExecSQL("create table plain (name text, note text)");
    Conn.ExecSQL("create view v as select * from keyed");
    auto Helper = TDBObjectFactory::CreateDBHelper(Conn.ProviderName());

    std::string Sql = "select * from keyed";
    TSqlEditTarget Keyed = AnalyseEditTarget(Conn, Sql);
    EXPECT_TRUE(Keyed.Editable);
    EXPECT_EQ(Keyed.KeyColumns, (std::vector<std::string>{"id"}));
    EXPECT_EQ(Sql, "select * from keyed");
    EXPECT_EQ(BuildEditUpdateSQL(Keyed, *Helper, "name"), "update \"keyed\" set \"name\" = :v where \"id\" = :k0");
    // a result without the key cannot find its rows
    CheckEditTargetColumns(Keyed, {"name"});
    EXPECT_FALSE(Keyed.Editable);
    EXPECT_NE(Keyed.Reason.find("key column id"), std::string::npos);

    // without a primary key the row id finds the rows: the query reads it first
    Sql = "select name from plain where note is null";
    TSqlEditTarget Plain = AnalyseEditTarget(Conn, Sql);
    EXPECT_TRUE(Plain.Editable);
    EXPECT_EQ(Sql, "select plain.rowid quill_rowid, name from plain where note is null");
    EXPECT_EQ(BuildEditUpdateSQL(Plain, *Helper, "name"), "update \"plain\" set \"name\" = :v where rowid = :k0");
    CheckEditTargetColumns(Plain, {"quill_rowid", "name"});
    EXPECT_TRUE(Plain.Editable);
    // the rewritten query runs
    EXPECT_NO_THROW(Conn.OpenQuery(Sql));

    // a computed column, a view and a join are read-only, each with its reason
    Sql = "select name, upper(name) from plain";
    TSqlEditTarget Computed = AnalyseEditTarget(Conn, Sql);
    CheckEditTargetColumns(Computed, {"quill_rowid", "name", "upper(name)"});
    EXPECT_FALSE(Computed.Editable);
    Sql = "select * from v";
    EXPECT_NE(AnalyseEditTarget(Conn, Sql).Reason.find("v is not a table"), std::string::npos);
    Sql = "select * from keyed, plain";
    EXPECT_NE(AnalyseEditTarget(Conn, Sql).Reason.find("one table"), std::string::npos);
}

} // namespace
} // namespace quill
