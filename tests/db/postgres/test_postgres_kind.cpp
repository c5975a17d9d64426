// The Postgres kind's parts against a real server on loopback: the connection (statements,
// parameters, queries read in portions, transactions, error texts), the logon option, the
// dictionary, the helper's quoting, the table creator and the type map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "db/postgres/UPostgresConnection.h"
#include "db/postgres/UPostgresDBHelper.h"
#include "db/postgres/UPostgresDBLogonOption.h"
#include "platform/UIniFile.h"
#include "platform/UNameValueList.h"
#include "platform/UQuillError.h"
#include "platform/USettingsStore.h"
#include "tables/UDelphiFieldTypeMap.h"
#include "tests/support/UPostgresTestServer.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using namespace quill::test;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Builds the name/value pairs that LogonByCmdParams reads, with the port as decimal text. The
// password is a separate argument so the wrong-password test can reuse the shared server's other
// settings.
TNameValueList LogonPairs(const TPostgresTestServer& S, const std::string& Password)
{
    TNameValueList P;
    P.SetValue("dbtype", "postgres");
    P.SetValue("server", S.Host());
    P.SetValue("port", std::to_string(S.Port()));
    P.SetValue("database", S.Database());
    P.SetValue("username", S.User());
    P.SetValue("password", Password);
    return P;
}

// A factory of the kind, logged on through command-line pairs.
std::unique_ptr<TDBObjectFactory> LoggedOn()
{
    // Every test that logs on goes through this one shared server, so the tests drop their own
    // tables before and after use.
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    // The kind is named in lower case here and in mixed case elsewhere in these tests, and both
    // create the Postgres kind.
    auto Factory = CreateDBObjectFactory("postgres");
    // A failed logon throws EQuillError, as the wrong-password test shows, so the returned factory
    // always has a connection that is logged on.
    Factory->GetDBLogon().LogonByCmdParams(LogonPairs(S, S.Password()));
    return Factory;
}

// Joins the first column of every fetched row with commas, and shows NULL as "<null>". For
// example, rows 'a' and NULL give "a,<null>", and no rows give an empty string.
std::string Column(TDBConnection& Conn, const std::string& SQL)
{
    std::string Out;
    // The query is released when the function returns, so the connection is free again before the
    // next statement in the caller.
    auto Q = Conn.OpenQuery(SQL);
    while (Q->Fetch())
        Out += (Out.empty() ? "" : ",") + (Q->IsNull(0) ? std::string("<null>") : Q->AsText(0));
    return Out;
}

} // namespace

TEST(PostgresConnection, StatementsParametersQueriesAndTransactions)
{
    auto Factory = LoggedOn();
    TDBConnection& Conn = Factory->GetConnection();
    EXPECT_EQ(Conn.ProviderName(), "PostgreSQL");
    EXPECT_THAT(Conn.ServerVersion(), StartsWith("PostgreSQL 15"));
    // Both statements go in one ExecSQL text, which the connection runs as a single exec call.
    Conn.ExecSQL("drop table if exists conn_t; create table conn_t (id bigint, name text, born date, ok boolean, "
                 "data bytea)");

    // Named parameters, a repeated one, "::" casts, NULL for an empty text, binary data whole.
    auto Ins = Conn.Prepare("insert into conn_t values (:id, :name || '::' || :NAME::text, :born, :ok, :data)");
    // Names are listed once each, in lower case and in order of first use. ":NAME" counts as the
    // same parameter as ":name", and the "::text" cast is not read as a parameter.
    EXPECT_EQ(Ins->ParamNames(), (std::vector<std::string>{"id", "name", "born", "ok", "data"}));
    Ins->SetParamType("data", ftBlob);
    // "ID" sets the parameter listed as "id", so a name lookup ignores case.
    Ins->SetParam("ID", "1");
    Ins->SetParam("name", "O'Neil \"x\"");
    Ins->SetParam("born", "1980-05-17");
    Ins->SetParam("ok", "1");
    Ins->SetParam("data", std::string("a\0b", 3));
    EXPECT_EQ(Ins->Execute(), 1);
    Ins->SetParam("id", "2");
    // The empty text is stored as NULL.
    Ins->SetParam("name", "");
    Ins->SetParamNull("data");
    Ins->Execute();
    // In row 1, both name and NAME carry the same value, so the column holds value || '::' ||
    // value. In row 2, name is NULL, and NULL concatenated with anything is NULL, which shows as
    // "<null>".
    EXPECT_EQ(Column(Conn, "select name from conn_t order by id"), "O'Neil \"x\"::O'Neil \"x\",<null>");
    EXPECT_EQ(Column(Conn, "select length(data)::text from conn_t where id = 1"), "3");

    // Array execution: a refused row is reported, the others stay.
    Conn.ExecSQL("alter table conn_t add constraint positive check (id > 0)");
    // The check constraint was added after ids 1 and 2 were stored. Both of those pass id > 0.
    auto Arr = Conn.Prepare("insert into conn_t (id, name) values (:id, :name)");
    // Rows are zero-based. "-4" is row 1 and breaks the constraint, so only 3 and 5 count toward
    // RowsAffected = 2.
    const TDBArrayResult R = Arr->ExecuteArray({"id", "name"}, {{"3", "c"}, {"-4", "d"}, {"5", "e"}});
    EXPECT_EQ(R.RowsAffected, 2);
    ASSERT_EQ(R.Errors.size(), 1u);
    EXPECT_EQ(R.Errors[0].Row, 1u);
    EXPECT_THAT(R.Errors[0].Message, HasSubstr("positive"));
    // Rows 3 and 5 remain after row 1 failed, so the failure of one row does not undo the others.
    EXPECT_EQ(Column(Conn, "select id from conn_t order by id"), "1,2,3,5");

    // Transactions: a rollback undoes, a commit keeps.
    Conn.StartTransaction();
    EXPECT_TRUE(Conn.InTransaction());
    Conn.ExecSQL("delete from conn_t");
    Conn.Rollback();
    EXPECT_FALSE(Conn.InTransaction());
    // The rollback restored ids 1, 2, 3 and 5, which gives 4.
    EXPECT_EQ(Column(Conn, "select count(*) from conn_t"), "4");

    // A query read in portions leaves the connection usable in between: a statement run while
    // it is open does not cut it short.
    auto Big = Conn.OpenQuery("select g, repeat('x', 100) from generate_series(1, 50000) g");
    EXPECT_EQ(Big->FieldType(0), ftInteger);
    // The unnamed expression takes the function's name as its field name.
    EXPECT_EQ(Big->FieldName(1), "repeat");
    int64_t Rows = 0, Sum = 0;
    while (Big->Fetch()) {
        ++Rows;
        Sum += std::stoll(Big->AsText(0));
        if (Rows == 10) {
            // This runs a second statement on the same connection while Big is only partly
            // fetched.
            EXPECT_EQ(Column(Conn, "select count(*) from conn_t"), "4");
        }
    }
    EXPECT_EQ(Rows, 50000);
    // The sum of 1 to 50000 is 1,250,025,000, which is more than a 32-bit int can hold. That is
    // why the arithmetic and the counter are int64_t.
    EXPECT_EQ(Sum, int64_t{50000} * 50001 / 2);
    // Big is released here so that the next section starts with no open query.
    Big.reset();

    // A query given up early, outside and inside a transaction: the connection goes on, and the
    // transaction is not spoilt.
    for (const bool InTransaction : {false, true}) {
        if (InTransaction)
            Conn.StartTransaction();
        // Two million rows are far more than one portion. Releasing the query after one fetch must
        // not wait for the rest.
        auto Endless = Conn.OpenQuery("select g from generate_series(1, 2000000) g");
        ASSERT_TRUE(Endless->Fetch());
        EXPECT_EQ(Endless->AsText(0), "1");
        Endless.reset();
        EXPECT_EQ(Column(Conn, "select count(*) from conn_t"), "4") << InTransaction;
        if (InTransaction)
            Conn.Commit();
    }

    // Every error names the libpq call.
    try {
        Conn.ExecSQL("select * from no_such_table");
        FAIL();
    } catch (const EQuillError& E) {
        // The text starts with the libpq function name, followed by the server's own message.
        EXPECT_THAT(E.what(), StartsWith("PQexec: relation \"no_such_table\" does not exist"));
    }
    try {
        // A syntax error is reported at Prepare, before any Execute.
        Conn.Prepare("select nonsense from");
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_THAT(E.what(), StartsWith("PQprepare: syntax error"));
    }
    // A commit of a spoilt transaction is an error, not a silent rollback.
    Conn.StartTransaction();
    // This failure aborts the open transaction on the server.
    EXPECT_THROW(Conn.ExecSQL("insert into conn_t (id) values (-1)"), EQuillError);
    EXPECT_THROW(Conn.Commit(), EQuillError);
    // Even though the commit threw, the connection no longer counts itself as in a transaction.
    EXPECT_FALSE(Conn.InTransaction());
    Conn.ExecSQL("drop table conn_t");
}

TEST(PostgresConnection, CancelStopsTheRunningStatementFromAnotherThread)
{
    auto Factory = LoggedOn();
    TDBConnection& Conn = Factory->GetConnection();
    // Done is atomic because the worker sets it while the main loop reads it. Message needs no
    // atomic, since it is read only after join.
    std::atomic<bool> Done{false};
    std::string Message;
    std::thread Worker([&] {
        try {
            Conn.ExecSQL("select pg_sleep(60)");
        } catch (const EQuillError& E) {
            Message = E.what();
        }
        Done = true;
    });
    // a cancel that reaches the server before the statement does is lost; ask again
    for (int i = 0; i < 250 && !Done; ++i) {
        // The loop tries up to 250 times, 40 ms apart, which is about 10 seconds. Without a
        // cancel, pg_sleep(60) would hold the worker for a full minute.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Cancel is called from the main thread while the worker thread is blocked inside ExecSQL
        // on the same connection.
        Conn.Cancel();
    }
    Worker.join();
    EXPECT_THAT(Message, HasSubstr("canceling statement due to user request"));
    // the connection goes on
    EXPECT_EQ(Column(Conn, "select 1"), "1");
}

TEST(PostgresConnection, AWrongPasswordIsRefusedWithoutShowingIt)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    auto Factory = CreateDBObjectFactory("Postgres");
    // A distinctive password makes it possible to check below that the error text never contains
    // it.
    const std::string Wrong = "Wr0ng-Secret-7731";
    try {
        Factory->GetDBLogon().LogonByCmdParams(LogonPairs(S, Wrong));
        FAIL() << "logged on with a wrong password";
    } catch (const EQuillError& E) {
        // The wrapped message names the database and the libpq call, followed by the server's
        // reason.
        EXPECT_THAT(E.what(), HasSubstr("Can not via cmd login database " + S.Database() + ". PQconnectdbParams: "));
        EXPECT_THAT(E.what(), HasSubstr("password authentication failed"));
        EXPECT_THAT(E.what(), Not(HasSubstr(Wrong)));
    }
}

TEST(PostgresLogonOption, CommandLineIniAndSettingsStore)
{
    TPostgresDBLogonOption Option;
    EXPECT_EQ(Option.GetRegistryKey(), "Software\\Parvane\\PostgresList");
    TNameValueList Pairs;
    Pairs.SetValue("dbtype", "postgres");
    // This host is never contacted. Only the option's text handling is checked here.
    Pairs.SetValue("server", "db.example.org");
    Pairs.SetValue("port", "6543");
    Pairs.SetValue("database", "sales");
    Pairs.SetValue("username", "app");
    Pairs.SetValue("password", " s3 cret ");
    Option.LoadFromCmdParams(Pairs);
    // The text starts with a space, and every value is double-quoted. The kind is written as
    // "Postgres" even though it was given as "postgres", and the spaces around the password are
    // kept.
    EXPECT_EQ(Option.GetCmdParamsText(), " dbtype=\"Postgres\" server=\"db.example.org\" port=\"6543\" "
                                         "database=\"sales\" username=\"app\" password=\" s3 cret \"");
    EXPECT_TRUE(Option.Validate());

    // The connection is created by kind without logging on. WriteToConnection turns the port text
    // "6543" into the number 6543.
    auto Conn = TDBObjectFactory::CreateConnection("Postgres");
    Option.WriteToConnection(*Conn);
    EXPECT_EQ(Conn->Port(), 6543);
    // The connection name has the form user@server:port:database.
    EXPECT_EQ(Option.GetConnectionName(*Conn), "app@db.example.org:6543:sales");

    // INI: the kind is named, the password enciphered; it reads back whole.
    TTempDir Dir;
    const std::string File = Dir.File("logon.ini");
    // SavePassword is set so that the password is written to the INI file, in enciphered form.
    Option.SavePassword = true;
    Option.SaveToIni(File, "TargetDB");
    const std::string Text = ReadFileBytes(File);
    EXPECT_THAT(Text, HasSubstr("DBType=Postgres"));
    EXPECT_THAT(Text, HasSubstr("PasswordEncrypted="));
    EXPECT_THAT(Text, Not(HasSubstr("s3 cret")));
    TPostgresDBLogonOption Back;
    Back.LoadFromIni(File, "TargetDB");
    // The spaces around the password survive the trip through encipherment.
    EXPECT_EQ(Back.Password, " s3 cret ");
    EXPECT_EQ(Back.Server, "db.example.org");
    EXPECT_EQ(Back.Port, "6543");
    EXPECT_EQ(Back.Database, "sales");
    EXPECT_EQ(Back.Username, "app");

    // The settings store keeps it under the kind's list.
    TSettingsStore Store(Dir.File("settings.ini"));
    Option.SaveToRegistry(Store, "app@db.example.org:6543:sales");
    EXPECT_TRUE(Store.KeyExists("Software\\Parvane\\PostgresList\\app@db.example.org:6543:sales"));
    // The settings file is checked as raw bytes, so a plain-text password anywhere in it would
    // fail the test.
    EXPECT_THAT(ReadFileBytes(Dir.File("settings.ini")), Not(HasSubstr("s3 cret")));
    TPostgresDBLogonOption FromStore;
    FromStore.LoadFromRegistry(Store, "app@db.example.org:6543:sales");
    EXPECT_EQ(FromStore.Password, " s3 cret ");
    EXPECT_EQ(FromStore.Port, "6543");

    // Each case breaks exactly one field, and the exact message is compared against ErrorMessage.
    const struct {
        const char* User;
        const char* Database;
        const char* Port;
        const char* Message;
    } Invalid[] = {
        {"", "sales", "5432", "Please enter Username."},
        {"app", "", "5432", "Please enter Database."},
        {"app", "sales", "99999", "Please enter a valid Port."},
        {"app", "sales", "abc", "Please enter a valid Port."},
    };
    for (const auto& C : Invalid) {
        TPostgresDBLogonOption O;
        O.Username = C.User;
        O.Database = C.Database;
        O.Port = C.Port;
        EXPECT_FALSE(O.Validate()) << C.Message;
        EXPECT_EQ(O.ErrorMessage, C.Message);
    }
}

TEST(PostgresLogonOption, AnIniSessionLogsOn)
{
    const TPostgresTestServer& S = TPostgresTestServer::Shared();
    TTempDir Dir;
    TPostgresDBLogonOption Option;
    Option.Server = S.Host();
    Option.Port = std::to_string(S.Port());
    Option.Database = S.Database();
    Option.Username = S.User();
    Option.Password = S.Password();
    const std::string File = Dir.File("session.rif");
    Option.SaveToIni(File, "TargetDB");
    // The kind is read from the DBType entry that SaveToIni wrote into the file, not from any
    // argument.
    auto Factory = CreateDBObjectFactory(ResolveDestDBType({}, File));
    EXPECT_EQ(Factory->GetDBType(), "Postgres");
    // LogonByIni reports success as a bool instead of throwing.
    EXPECT_TRUE(Factory->GetDBLogon().LogonByIni(File, "TargetDB"));
    EXPECT_TRUE(Factory->GetDBLogon().CheckConnection());
    EXPECT_EQ(Factory->GetDBLogon().GetConnectionName(),
              S.User() + "@" + S.Host() + ":" + std::to_string(S.Port()) + ":" + S.Database());
}

TEST(PostgresHelper, QuoteNameKeepsOnlyWellFormedQuotedIdentifiers)
{
    const TPostgresDBHelper Helper;
    const struct {
        const char* Name;
        const char* Quoted;
    } Cases[] = {
        {"SPO", "\"SPO\""},           {"order item", "\"order item\""},
        {"a\"b", "\"a\"\"b\""},       {"\"Kept\"", "\"Kept\""},
        {"\"a\"\"b\"", "\"a\"\"b\""}, {"\"T\" --\"", "\"\"\"T\"\" --\"\"\""}, // not one identifier: quoted as a whole
        {"\"\"", "\"\"\"\"\"\""},
    };
    // Quotes inside a name are doubled before the name is wrapped. "\"T\" --\"" is not a single
    // identifier, so its three quotes become six and it is wrapped as a whole. "\"\"" is an empty
    // identifier and is treated the same way, giving six quotes.
    for (const auto& C : Cases)
        EXPECT_EQ(Helper.QuoteName(C.Name), C.Quoted) << C.Name;
    // Both parts are quoted, even the lower-case schema name that would not need it.
    EXPECT_EQ(Helper.QuoteTableName("sales", "Order"), "\"sales\".\"Order\"");
    // The original query becomes a subquery named quill_limited, so its ORDER BY stays in effect
    // beneath the LIMIT.
    EXPECT_EQ(Helper.AddRowLimit("select * from t order by a", 5),
              "SELECT * FROM (select * from t order by a) AS quill_limited LIMIT 5");
}

TEST(PostgresDictionary, SchemasTablesViewsColumnsAndKeys)
{
    auto Factory = LoggedOn();
    TDBConnection& Conn = Factory->GetConnection();
    // The schema name contains a space, so every later reference to it must be quoted.
    Conn.ExecSQL("drop schema if exists \"Dict S\" cascade; create schema \"Dict S\"; "
                 "create table \"Dict S\".\"Items\" (id bigint primary key, code varchar(12) not null unique, "
                 "price numeric(10,2), made timestamptz default now(), note text); "
                 "create view \"Dict S\".\"Cheap\" as select * from \"Dict S\".\"Items\" where price < 10; "
                 "insert into \"Dict S\".\"Items\" (id, code) values (1, 'a'), (2, 'b')");
    TDBDictionary& Dict = Factory->GetDBDictionary();
    EXPECT_EQ(Dict.ClassName(), "TPostgresDBDictionary");
    const auto Schemas = Dict.GetSchemas();
    EXPECT_THAT(Schemas, ::testing::Contains("Dict S"));
    EXPECT_THAT(Schemas, ::testing::Contains("public"));
    // System schemas such as pg_catalog are left out of the list.
    EXPECT_THAT(Schemas, Not(::testing::Contains("pg_catalog")));
    EXPECT_EQ(Dict.GetCurrentSchema(), "public");
    EXPECT_EQ(Dict.GetTables("Dict S"), std::vector<std::string>{"Items"});
    EXPECT_EQ(Dict.GetViews("Dict S"), std::vector<std::string>{"Cheap"});

    const TNameValueList Types = Dict.GetFieldDBTypes("Dict S", "Items");
    // Types use the server's internal names, so bigint reads back as int8. Length and precision
    // are kept, as in varchar(12) and numeric(10,2).
    EXPECT_EQ(Types.Value("id"), "int8");
    EXPECT_EQ(Types.Value("code"), "varchar(12)");
    EXPECT_EQ(Types.Value("price"), "numeric(10,2)");
    EXPECT_EQ(Types.Value("made"), "timestamptz");
    const auto Info = Dict.GetTableInfo("Dict S", "Items");
    // Field names come back in column order.
    EXPECT_EQ(Info->FieldNames, (std::vector<std::string>{"id", "code", "price", "made", "note"}));
    EXPECT_EQ(Info->PrimaryKeys.Value("id"), TruthTrue);
    // The primary key column and the unique constraint column are both reported.
    EXPECT_THAT(Dict.GetUniqueKeys("Dict S", "Items"), ::testing::UnorderedElementsAre("id", "code"));

    // The generated statements quote what needs it and run.
    EXPECT_EQ(Dict.GetSelectAllSQL("Dict S", "Items"), "select * from \"Dict S\".\"Items\"");
    EXPECT_EQ(Column(Conn, Dict.GetCountSQL("Dict S", "Items")), "2");
    // The view depends on the table, so it is dropped before the generated drop-table statement
    // runs.
    Conn.ExecSQL("drop view \"Dict S\".\"Cheap\"");
    Conn.ExecSQL(Dict.GetDropTableSQL("Dict S", "Items"));
    EXPECT_TRUE(Dict.GetTables("Dict S").empty());

    // Field types of a query follow the server's types.
    auto Q = Conn.OpenQuery("select 1::int8, 1.5::float8, 2.5::numeric, true, now()::date, now()::timestamp, "
                            "now(), 'x'::varchar, 'y'::text, '\\x00'::bytea");
    // timestamp maps to ftDateTime, while timestamptz (the type of now()) maps to ftTimeStamp.
    // varchar maps to ftString, and text maps to ftMemo.
    const TFieldType Expected[] = {ftLargeint, ftFloat,     ftBCD,    ftBoolean, ftDate,
                                   ftDateTime, ftTimeStamp, ftString, ftMemo,    ftBlob};
    for (int i = 0; i < Q->FieldCount(); ++i)
        EXPECT_EQ(Q->FieldType(i), Expected[i]) << i;
}

TEST(PostgresTableCreator, CreatesATableWithItsTypesAndIndexes)
{
    auto Factory = LoggedOn();
    TDBConnection& Conn = Factory->GetConnection();
    Conn.ExecSQL("drop table if exists \"Made\"");
    // The creator is made by kind and needs no connection. It only builds SQL text.
    auto Creator = TDBObjectFactory::CreateTableCreator("Postgres");
    EXPECT_EQ(Creator->ClassName(), "TPostgresTableCreator");
    EXPECT_EQ(Creator->DefaultColumnType(), "text");
    TTableInfo Info;
    Info.TableName = "Made";
    const std::vector<std::pair<std::string, std::string>> Columns = {
        {"Id", "bigint"},  {"Name", "varchar(40)"}, {"Price", "numeric"},      {"Ratio", "double precision"},
        {"Day", "date"},   {"At", "timestamp"},     {"AtZone", "timestamptz"}, {"Ok", "boolean"},
        {"Data", "bytea"}, {"Note", "text"}};
    // FieldNames sets the column order, and FieldTypes is looked up by column name.
    for (const auto& [Name, Type] : Columns) {
        Info.FieldNames.push_back(Name);
        Info.FieldTypes.SetValue(Name, Type);
    }
    Info.PrimaryKeys.SetValue("Id", TruthTrue);
    Info.Defaults.SetValue("Ok", "true");
    // The apostrophe in this default must be escaped in the generated literal for the create
    // statement to run.
    Info.Defaults.SetValue("Note", "it's");
    Info.Defaults.SetValue("Day", "today");
    Info.IndexColumns.SetValue("IX_Name", "Name");
    Info.IndexTypes.SetValue("IX_Name", "UNIQUE");
    Creator->SetTableInfo(&Info);
    Creator->BuildSql();
    Conn.ExecSQL(Creator->GetCreateSql());
    // Index statements are separate from the create statement and run after it.
    for (const auto& Sql : Creator->GetIndexSqls())
        Conn.ExecSQL(Sql);

    // Only Id and Name are given, so Ok, Note and Day take their defaults.
    Conn.ExecSQL("insert into \"Made\" (\"Id\", \"Name\") values (1, 'x')");
    // The expected result is "true/it's/true": Ok defaults to true, Note keeps the apostrophe, and
    // Day equals today's date.
    EXPECT_EQ(Column(Conn, "select \"Ok\"::text || '/' || \"Note\" || '/' || (\"Day\" = current_date)::text "
                           "from \"Made\""),
              "true/it's/true");
    // The table was created without a schema, and an empty schema name finds it.
    const TNameValueList Types = Factory->GetDBDictionary().GetFieldDBTypes("", "Made");
    EXPECT_EQ(Types.Value("Name"), "varchar(40)");
    EXPECT_EQ(Types.Value("AtZone"), "timestamptz");
    EXPECT_EQ(Types.Value("Data"), "bytea");
    // The unique index on Name is reported as a unique key, alongside the primary key Id.
    EXPECT_THAT(Factory->GetDBDictionary().GetUniqueKeys("", "Made"), ::testing::UnorderedElementsAre("Id", "Name"));
    Conn.ExecSQL("drop table \"Made\"");
}

TEST(PostgresTypeMap, FieldTypesBecomePostgresColumnTypes)
{
    TDelphiFieldTypeMap Map;
    // The map is selected by the provider name, and SelectDBKind returns whether that kind is
    // known.
    ASSERT_TRUE(Map.SelectDBKind("PostgreSQL"));
    const struct {
        TFieldType Type;
        const char* Column;
    } Cases[] = {
        {ftInteger, "bigint"}, {ftLargeint, "bigint"},    {ftFloat, "double precision"},  {ftBCD, "numeric"},
        {ftDate, "date"},      {ftDateTime, "timestamp"}, {ftTimeStamp, "timestamp"},     {ftBoolean, "boolean"},
        {ftBlob, "bytea"},     {ftMemo, "text"},          {ftWideString, "varchar(255)"},
    };
    // ftInteger widens to bigint. The generic string type becomes varchar(255), and both date-time
    // types become timestamp without a time zone.
    for (const auto& C : Cases)
        EXPECT_EQ(Map.GetDBType(C.Type), C.Column) << FieldTypeName(C.Type);
    EXPECT_EQ(NormalizeDBKind("PostgreSQL"), "Postgres");
    EXPECT_EQ(DBProviderName("postgres"), "PostgreSQL");
    EXPECT_EQ(CreateDBHelper("PostgreSQL")->ClassName(), "TPostgresDBHelper");
}
