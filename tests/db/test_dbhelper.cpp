// Dialect helpers: quoting, upserts, row limits and their creation by provider name.
#include <gtest/gtest.h>

#include <memory>

#include "db/UDBKinds.h"
#include "db/oracle/UOracleDBHelper.h"
#include "db/sqlite/USqliteDBHelper.h"
#include "platform/UQuillError.h"

namespace quill {
namespace {

// Each name is checked against three helpers; a name is kept as it is only when it is one whole
// quoted identifier (non-empty, quote at each end, any inner quote doubled), otherwise it is
// wrapped in quotes with each inner quote doubled, e.g. a"b becomes "a""b".
TEST(DBHelper, QuoteNameByKind)
{
    TOracleDBHelper Ora;
    TSqliteDBHelper Lite;
    struct TCase {
        const char* Name;
        const char* Oracle;
        const char* Sqlite;
    } Cases[] = {
        {"Sales", "\"Sales\"", "\"Sales\""},
        {"SALES", "\"SALES\"", "\"SALES\""},
        {"\"Sales\"", "\"Sales\"", "\"Sales\""},    // already quoted
        {"\"a\"\"b\"", "\"a\"\"b\"", "\"a\"\"b\""}, // one quoted identifier with a doubled quote
        {"a\"b", "\"a\"\"b\"", "\"a\"\"b\""},       // an inner quote is doubled
        {"Order Date", "\"Order Date\"", "\"Order Date\""},
        // Begins and ends with a quote but is not one identifier: the column list must not
        // become a comment.
        {"\"\"T\" --\"", "\"\"\"\"\"T\"\" --\"\"\"", "\"\"\"\"\"T\"\" --\"\"\""},
        {"\"a\".\"b\"", "\"\"\"a\"\".\"\"b\"\"\"", "\"\"\"a\"\".\"\"b\"\"\""},
        {"\"\"", "\"\"\"\"\"\"", "\"\"\"\"\"\""}, // an empty quoted name is no identifier
        {"\"", "\"\"\"\"", "\"\"\"\""},
    };
    // The base helper (a kind without its own quoting) quotes the same way.
    struct TBaseHelper : TDBHelper {
        // Empty stubs: this test calls only QuoteName, which the local helper takes unchanged from
        // TDBHelper.
        void GetMergeSQL(const std::string&, const std::string&, std::string&, const std::vector<std::string>&,
                         const std::vector<std::string>&, const std::string&) const override
        {
        }
        bool NeedStringToDateFunction() const override { return false; }
    } Base;
    for (const auto& C : Cases) {
        EXPECT_EQ(Ora.QuoteName(C.Name), C.Oracle) << C.Name;
        EXPECT_EQ(Lite.QuoteName(C.Name), C.Sqlite) << C.Name;
        // The base helper is held to the Sqlite column, so a kind that keeps the base quoting
        // quotes like Sqlite.
        EXPECT_EQ(Base.QuoteName(C.Name), C.Sqlite) << C.Name;
    }
    // Only the single quotes are doubled; no surrounding quotes are added.
    EXPECT_EQ(Ora.QuoteString("O'Brien's"), "O''Brien''s");
}

TEST(DBHelper, QuoteTableNameAndList)
{
    TOracleDBHelper Ora;
    // Schema and table are trimmed before quoting, and a blank schema drops both the schema and
    // the dot.
    EXPECT_EQ(Ora.QuoteTableName(" SALES ", " ORDERS "), "\"SALES\".\"ORDERS\"");
    EXPECT_EQ(Ora.QuoteTableName("  ", "ORDERS"), "\"ORDERS\"");
    EXPECT_EQ(Ora.QuoteNameList({"A", "b c"}), "\"A\",\"b c\"");
    // An empty list gives an empty string, with no stray comma.
    EXPECT_EQ(Ora.QuoteNameList({}), "");
    // Sqlite has no schemas: a schema given with the table is not written.
    TSqliteDBHelper Lite;
    // The schema is dropped even when it is not blank.
    EXPECT_EQ(Lite.QuoteTableName("SALES", "ORDERS"), "\"ORDERS\"");
}

TEST(DBHelper, OracleMergeKeyFirstMiddleLast)
{
    TOracleDBHelper Ora;
    const std::vector<std::string> Fields = {"A", "B", "C"};
    const std::vector<std::string> Values = {":a", ":b", ":c"};
    struct TCase {
        const char* Key;
        const char* KeyValue;
        const char* Update;
    } Cases[] = {
        {"A", ":a", "\"B\"=:b,\"C\"=:c"},
        {"B", ":b", "\"A\"=:a,\"C\"=:c"},
        {"C", ":c", "\"A\"=:a,\"B\"=:b"},
    };
    // The key is moved into the ON clause and left out of the SET list, while the INSERT keeps
    // every field in order; Values[i] is paired with Fields[i].
    for (const auto& C : Cases) {
        std::string SQL;
        Ora.GetMergeSQL("S", "T", SQL, Values, Fields, C.Key);
        EXPECT_EQ(SQL, std::string("MERGE INTO \"S\".\"T\" USING dual ON (\"") + C.Key + "\"=" + C.KeyValue +
                           ")\nWHEN MATCHED THEN UPDATE SET " + C.Update +
                           "\nWHEN NOT MATCHED THEN INSERT (\"A\",\"B\",\"C\")\nVALUES (:a,:b,:c)")
            << C.Key;
    }
}

TEST(DBHelper, MergeWithOnlyTheKeyAndWithAMissingKey)
{
    TOracleDBHelper Ora;
    std::string SQL;
    // With only the key there is nothing to update, so the WHEN MATCHED branch is left out
    // entirely.
    Ora.GetMergeSQL("", "T", SQL, {":id"}, {"ID"}, "ID");
    EXPECT_EQ(SQL, "MERGE INTO \"T\" USING dual ON (\"ID\"=:id)\nWHEN NOT MATCHED THEN INSERT (\"ID\")\nVALUES (:id)");

    TSqliteDBHelper Lite;
    // Sqlite likewise writes only the guarded insert when no field besides the key remains.
    Lite.GetMergeSQL("", "T", SQL, {":id"}, {"ID"}, "ID");
    EXPECT_EQ(SQL, "INSERT INTO \"T\" (\"ID\")\nSELECT :id\nWHERE NOT EXISTS (SELECT 1 FROM \"T\" WHERE \"ID\"=:id)");

    // A key that is not among the fields throws on both kinds instead of producing SQL.
    EXPECT_THROW(Ora.GetMergeSQL("", "T", SQL, {":a"}, {"A"}, "ID"), EQuillError);
    EXPECT_THROW(Lite.GetMergeSQL("", "T", SQL, {":a"}, {"A"}, "ID"), EQuillError);
}

TEST(DBHelper, SqliteUpsertIsUpdateThenInsertWhenMissing)
{
    TSqliteDBHelper Lite;
    std::string SQL;
    // Two statements joined by ";\n": an UPDATE of the non-key fields, then an INSERT that runs
    // only when no row with the key exists, so each case touches one row.
    Lite.GetMergeSQL("", "T", SQL, {":a", ":b"}, {"A", "B"}, "B");
    EXPECT_EQ(SQL,
              "UPDATE \"T\" SET \"A\"=:a\nWHERE \"B\"=:b;\n"
              "INSERT INTO \"T\" (\"A\",\"B\")\nSELECT :a,:b\nWHERE NOT EXISTS (SELECT 1 FROM \"T\" WHERE \"B\"=:b)");
}

TEST(DBHelper, RowLimitsAndCounting)
{
    TOracleDBHelper Ora;
    // Without a WHERE the limit is appended; with one the query is wrapped, so "a=1 or b=2" is not
    // bound into "b=2 and ROWNUM <= 5" by precedence.
    EXPECT_EQ(Ora.AddRowLimit("select * from T", 100), "select * from T where ROWNUM <= 100");
    // A condition of its own is kept intact inside a subquery.
    EXPECT_EQ(Ora.AddRowLimit("select * from T where a=1 or b=2", 5),
              "select * from (select * from T where a=1 or b=2) where ROWNUM <= 5");
    TSqliteDBHelper Lite;
    EXPECT_EQ(Lite.AddRowLimit("select * from T", 7), "select * from T LIMIT 7");

    // PIVOT and UNPIVOT are found in any case and after a line break, and only Oracle refuses to
    // count them.
    EXPECT_TRUE(Ora.CanCountRecords("select * from T"));
    EXPECT_FALSE(Ora.CanCountRecords("select * from T PIVOT (sum(x) for y in (1))"));
    EXPECT_FALSE(Ora.CanCountRecords("select * from T\n UnPivot (x for y in (a))"));
    EXPECT_TRUE(Lite.CanCountRecords("select * from T pivot"));
}

TEST(DBHelper, DateFunctionsAndCharExpressions)
{
    TOracleDBHelper Ora;
    EXPECT_TRUE(Ora.NeedStringToDateFunction());
    struct TCase {
        TFieldType Type;
        const char* Function;
    } Cases[] = {{ftDate, "to_date"},
                 {ftTime, "to_date"},
                 {ftDateTime, "to_date"},
                 {ftTimeStamp, "to_timestamp"},
                 {ftTimeStampOffset, "to_timestamp_tz"},
                 {ftString, ""}};
    // A non-date type gives an empty name rather than an error.
    for (const auto& C : Cases)
        EXPECT_EQ(Ora.GetStringToDateFunction(C.Type), C.Function) << FieldTypeName(C.Type);
    EXPECT_EQ(Ora.GetCurrentDateFunction(), "sysdate");
    EXPECT_EQ(Ora.GetTestSQL(), "select sysdate from dual");

    EXPECT_EQ(Ora.GetDateToCharExpr("D", "YYYY-MM-DD"), "to_char(\"D\",'YYYY-MM-DD') \"D\"");
    // "Default" and an empty format both leave the bare quoted column, with no conversion and no
    // alias.
    EXPECT_EQ(Ora.GetDateToCharExpr("D", "Default"), "\"D\"");
    EXPECT_EQ(Ora.GetDateToCharExpr("D", ""), "\"D\"");
    EXPECT_EQ(Ora.GetNumberToCharExpr("N", "999.99"), "ltrim(to_char(\"N\",'999.99')) \"N\"");
    EXPECT_EQ(Ora.GetNumberToCharExpr("N", ""), "\"N\"");

    TSqliteDBHelper Lite;
    EXPECT_FALSE(Lite.NeedStringToDateFunction());
    EXPECT_EQ(Lite.GetStringToDateFunction(ftDateTime), "");
    EXPECT_EQ(Lite.GetDateToCharExpr("D", "YYYY"), "\"D\"");
}

// A kind that needs a conversion function but does not name one.
class TForgetfulHelper : public TOracleDBHelper {
public:
    // Falls back to the base version, which throws with the name from ClassName(); the ClassName
    // override is what puts TForgetfulHelper into the message.
    std::string GetStringToDateFunction(TFieldType Type) const override
    {
        return TDBHelper::GetStringToDateFunction(Type);
    }
    std::string ClassName() const override { return "TForgetfulHelper"; }
};

TEST(DBHelper, MissingDateFunctionIsReported)
{
    TForgetfulHelper Helper;
    try {
        Helper.GetStringToDateFunction(ftDate);
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Class: TForgetfulHelper Should implement GetStringToDateFunction");
    }
}

TEST(DBHelper, LoaderNeedsClientModeAndSqlLoader)
{
    TOracleDBHelper Ora;
    TNameValueList Options;
    // Direct=False is checked only without SQL*Loader, because with it installed the answer
    // depends on the machine.
    Options.SetValue("Direct", "False");
    // No Oracle home on a build machine: never usable, whatever the options.
    if (!IsSqlLoaderInstalled()) {
        EXPECT_FALSE(Ora.IsLoaderUsable(Options));
    }
    Options.SetValue("Direct", "True");
    // Direct=True makes the loader unusable whether or not SQL*Loader is present.
    EXPECT_FALSE(Ora.IsLoaderUsable(Options));
}

TEST(DBKinds, CreateByProviderName)
{
    struct TCase {
        const char* Provider;
        const char* Class;
    } Cases[] = {{"Oracle", "TOracleDBHelper"},
                 {"oracle", "TOracleDBHelper"},
                 {"SQLite", "TSqliteDBHelper"},
                 {"Sqlite", "TSqliteDBHelper"}};
    // Provider names match in any case: "oracle" and "Sqlite" find the same helpers as "Oracle"
    // and "SQLite".
    for (const auto& C : Cases)
        EXPECT_EQ(CreateDBHelper(C.Provider)->ClassName(), C.Class) << C.Provider;

    try {
        CreateDBHelper("Foo");
        FAIL() << "no error";
    } catch (const EQuillError& E) {
        // For an unknown provider the message names the class that was looked for, built as
        // U<name>DBHelper.T<name>DBHelper.
        EXPECT_STREQ(E.what(), "Can not find class type: UFooDBHelper.TFooDBHelper");
    }
    // The provider spelling "SQLite" is turned into the kind name "Sqlite" before the class name
    // is built.
    EXPECT_EQ(DBKindClassName("SQLite", "DBHelper"), "USqliteDBHelper.TSqliteDBHelper");
    EXPECT_EQ(DBProviderName("sqlite"), "SQLite");
    EXPECT_EQ(DBProviderName("Oracle"), "Oracle");
}

} // namespace
} // namespace quill
