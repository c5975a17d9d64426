// The script splitter: statement ends, quotes, comments, PL/SQL blocks and macros.
#include <gtest/gtest.h>

#include "db/USqlScript.h"

namespace quill {
namespace {

// One statement the split must yield: its exact text after trimming, and the 1-based line on which
// that text starts.
struct TExpected {
    std::string Text;
    int Line;
};

// One named script and the statements it must split into, in order. An empty list means the script
// must yield no statement at all, as in the "empty" case.
struct TScriptCase {
    const char* Name;
    std::string Script;
    std::vector<TExpected> Statements;
};

TEST(SqlScript, SplitsStatements)
{
    const TScriptCase Cases[] = {
        {"plain", "select 1 from dual;\nselect 2 from dual;", {{"select 1 from dual", 1}, {"select 2 from dual", 2}}},
        {"last without ;", "a;\n\n  b  ", {{"a", 1}, {"b", 3}}},
        {"; in strings",
         "insert into t values ('a;b', \"c;d\");\nx;",
         {{"insert into t values ('a;b', \"c;d\")", 1}, {"x", 2}}},
        {"doubled quote", "select 'it''s; here' from dual;", {{"select 'it''s; here' from dual", 1}}},
        {"multi-line string",
         "insert into t values ('a\n;\n/\nb');\nc;",
         {{"insert into t values ('a\n;\n/\nb')", 1}, {"c", 5}}},
        {"q-quotes",
         "select q'[a;']' , Q'{b;}', q'(c;)', q'<d;>', q'!e;!', nq'#f;#' from dual;\nz;",
         {{"select q'[a;']' , Q'{b;}', q'(c;)', q'<d;>', q'!e;!', nq'#f;#' from dual", 1}, {"z", 2}}},
        {"q inside a word", "select aq';' from t;", {{"select aq';' from t", 1}}},
        {"comments",
         "-- lead; comment\nselect 1 /* a; b */ from dual; -- tail;\n/* only; */",
         {{"select 1 /* a; b */ from dual", 2}}},
        {"comment inside quotes", "select '--x;' from dual;", {{"select '--x;' from dual", 1}}},
        {"slash ends statement",
         "select 1 from dual\n/\nselect 2 from dual\n /  \n",
         {{"select 1 from dual", 1}, {"select 2 from dual", 3}}},
        {"plsql block",
         "begin\n  x := 1;\n  y;\nend;\n/\nselect 1 from dual;",
         {{"begin\n  x := 1;\n  y;\nend;", 1}, {"select 1 from dual", 6}}},
        {"declare block to end", "DECLARE v number; BEGIN null; END;", {{"DECLARE v number; BEGIN null; END;", 1}}},
        {"create or replace package body",
         "create or replace package body p as\n procedure a is begin null; end;\nend;\n/\nb;",
         {{"create or replace package body p as\n procedure a is begin null; end;\nend;", 1}, {"b", 5}}},
        {"editionable trigger",
         "/* c */ CREATE OR REPLACE EDITIONABLE TRIGGER t before insert on x begin null; end;\n/\n",
         {{"CREATE OR REPLACE EDITIONABLE TRIGGER t before insert on x begin null; end;", 1}}},
        {"create type", "create type t as object (a number);\n/\n", {{"create type t as object (a number);", 1}}},
        {"create table is no block",
         "create table t (a number);\ncreate index i on t(a);",
         {{"create table t (a number)", 1}, {"create index i on t(a)", 2}}},
        {"begin transaction",
         "BEGIN;\ninsert into t values (1);\nBEGIN TRANSACTION;\ncommit;",
         {{"BEGIN", 1}, {"insert into t values (1)", 2}, {"BEGIN TRANSACTION", 3}, {"commit", 4}}},
        {"CR LF lines", "a;\r\nb;\r\n/\r\nc\r\n/\r\n", {{"a", 1}, {"b", 2}, {"c", 4}}},
        {"division is no slash line", "select 4\n/ 2 from dual;", {{"select 4\n/ 2 from dual", 1}}},
        {"empty", " \n -- nothing\n ; ; \n/\n", {}},
        // Client settings end at their line and are no statements; SQL's own SET statements are.
        {"client settings",
         "SET DEFINE OFF\nset echo on;\ninsert into t values ('&x');\nSET TRANSACTION READ ONLY;\n"
         "set role none;\nset\ndefine = 1;",
         {{"insert into t values ('&x')", 3},
          {"SET TRANSACTION READ ONLY", 4},
          {"set role none", 5},
          {"set\ndefine = 1", 6}}},
    };
    // The case name is streamed into every failure, so the one failing case among the table can be
    // told apart.
    for (const auto& C : Cases) {
        const auto Statements = SplitSqlScript(C.Script);
        // ASSERT rather than EXPECT, because the loop below indexes the expected list and would
        // run past its end if the counts differ.
        ASSERT_EQ(Statements.size(), C.Statements.size()) << C.Name;
        for (std::size_t i = 0; i < Statements.size(); ++i) {
            EXPECT_EQ(Statements[i].Text, C.Statements[i].Text) << C.Name << " #" << i;
            EXPECT_EQ(Statements[i].Line, C.Statements[i].Line) << C.Name << " #" << i;
        }
    }
}

TEST(SqlScript, MarksBlocks)
{
    // The block is ended by the slash line. The select after it ends with a semicolon and is not
    // marked as a block.
    const auto Statements = SplitSqlScript("begin null; end;\n/\nselect 1 from dual;");
    ASSERT_EQ(Statements.size(), 2u);
    EXPECT_TRUE(Statements[0].IsBlock);
    EXPECT_FALSE(Statements[1].IsBlock);
}

TEST(SqlScript, FindsMacrosOutsideQuotesAndComments)
{
    // Only &tab and &col_1 count in the first statement. '&notme' and 'A&B' are inside quotes,
    // &comment is in a line comment, and &&twice is the doubled form. In the second statement the
    // q-quoted &q is skipped, leaving only &x.
    const auto Statements = SplitSqlScript(
        "select * from &tab where a = '&notme' and b = &&twice -- &comment\n and c = &col_1 and d='A&B';\n"
        "select q'[&q]' from dual where x=&x;");
    ASSERT_EQ(Statements.size(), 2u);
    ASSERT_EQ(Statements[0].Macros.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& M = Statements[0].Macros[i];
        EXPECT_EQ(M.Name, i == 0 ? "tab" : "col_1");
        // Offset points at the ampersand within the statement text. A slice of the name's length
        // plus one therefore reads back "&" followed by the name.
        EXPECT_EQ(Statements[0].Text.substr(M.Offset, M.Name.size() + 1), "&" + M.Name);
    }
    ASSERT_EQ(Statements[1].Macros.size(), 1u);
    EXPECT_EQ(Statements[1].Macros[0].Name, "x");

    // Of the four ampersands only &y counts: the lone "&" before a blank, the digit-led &1 and the
    // doubled &&x are all skipped.
    EXPECT_EQ(FindSqlMacros("a & b, &1, &&x, &y;").size(), 1u);
    EXPECT_TRUE(FindSqlMacros("'A&B'").empty());
}

TEST(SqlScript, UnterminatedQuoteRunsToTheEnd)
{
    // The quote opened after select never closes. It swallows both semicolons and the newline, so
    // the whole rest of the script is returned as one statement with its last ";" kept.
    const auto Statements = SplitSqlScript("select 'abc; from dual;\nx;");
    ASSERT_EQ(Statements.size(), 1u);
    EXPECT_EQ(Statements[0].Text, "select 'abc; from dual;\nx;");
}

} // namespace
} // namespace quill
