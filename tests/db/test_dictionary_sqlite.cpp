// The Sqlite dictionary over a real database file, made by the object factory as the program
// makes it: tables, views, column types, keys, indexes and the generated statements.
#include <gtest/gtest.h>

#include <memory>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UStrings.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

class SqliteDictionary : public ::testing::Test {
protected:
    // The schema covers each case read below: an integer primary key with no index of its own, a
    // NOT NULL UNIQUE column, a composite index, a single-column unique index, a table whose name
    // holds an apostrophe with a two-column primary key, and a view.
    void SetUp() override
    {
        FConn = TDBObjectFactory::CreateConnection("Sqlite");
        FConn->SetDatabase(FDir.File("dict.db"));
        FConn->Open();
        FConn->ExecSQL("create table orders (id integer primary key, code varchar(12) not null unique, "
                       "amount decimal(10,2) default 0, placed datetime, memo text, "
                       "region char(2), seq int)");
        FConn->ExecSQL("create index ix_region_seq on orders(region, seq)");
        FConn->ExecSQL("create unique index ux_seq on orders(seq)");
        FConn->ExecSQL("create table \"it's\" (a text, b text, primary key (a, b))");
        FConn->ExecSQL("create view v_orders as select id, code from orders");
        // The dictionary is made for the open connection. FConn is declared before FDict, so the
        // dictionary is destroyed first.
        FDict = TDBObjectFactory::CreateDBDictionary(*FConn);
    }

    test::TTempDir FDir;
    std::unique_ptr<TDBConnection> FConn;
    std::unique_ptr<TDBDictionary> FDict;
};

TEST_F(SqliteDictionary, TablesViewsAndSchemas)
{
    EXPECT_EQ(FDict->ClassName(), "TSqliteDBDictionary");
    // Views are left out of the table list, and the view appears only under GetViews.
    EXPECT_EQ(FDict->GetTables(""), (std::vector<std::string>{"it's", "orders"}));
    EXPECT_EQ(FDict->GetViews(""), std::vector<std::string>{"v_orders"});
    // Here there are no schemas, and the current schema is "".
    EXPECT_TRUE(FDict->GetSchemas().empty());
    EXPECT_EQ(FDict->GetCurrentSchema(), "");
    // The display name is the database file's path.
    EXPECT_EQ(FDict->GetConnectionDisplayName(), FDir.File("dict.db"));
}

TEST_F(SqliteDictionary, TableInfoColumnsKeysAndIndexes)
{
    auto Info = FDict->GetTableInfo("", "orders");
    EXPECT_EQ(Info->FieldNames, (std::vector<std::string>{"id", "code", "amount", "placed", "memo", "region", "seq"}));
    EXPECT_EQ(Info->FieldTypes.Value("code"), "varchar(12)");
    EXPECT_EQ(Info->FieldTypes.Value("amount"), "decimal(10,2)");
    EXPECT_EQ(Info->FieldTypes.Value("region"), "char(2)");
    // Compared without regard to case, with the actual text streamed on failure.
    EXPECT_TRUE(SameText(Info->FieldTypes.Value("seq"), "int")) << Info->FieldTypes.Value("seq");
    // NOT NULL is stored as "-1" and nullable as "0", the same coding the Oracle dictionary uses.
    EXPECT_EQ(Info->NotNulls.Value("code"), "-1");
    EXPECT_EQ(Info->NotNulls.Value("memo"), "0");
    EXPECT_EQ(Info->Defaults.Value("amount"), "0");
    EXPECT_EQ(Info->PrimaryKeys.Value("id"), "-1");
    EXPECT_FALSE(Info->PrimaryKeys.Contains("code"));
    EXPECT_EQ(Info->IndexTypes.Value("memo"), "No");
    EXPECT_EQ(Info->IndexTypes.Value("ix_region_seq"), "NON_UNIQUE");
    EXPECT_EQ(Info->IndexColumns.Value("ix_region_seq"), "region,seq");
    EXPECT_EQ(Info->IndexTypes.Value("ux_seq"), "UNIQUE");

    // The column types as the conversion reads them.
    const TNameValueList Types = FDict->GetFieldDBTypes("", "orders");
    EXPECT_EQ(Types.Value("placed"), "datetime");
    EXPECT_EQ(Types.Count(), 7u);
}

TEST_F(SqliteDictionary, UniqueKeysAreSingleColumnUniqueIndexes)
{
    // The integer primary key has no index of its own but is a key all the same; the composite
    // index is not a key.
    EXPECT_EQ(FDict->GetUniqueKeys("", "orders"), (std::vector<std::string>{"id", "code", "seq"}));
    // A two-column primary key gives no single-column key, yet both columns are marked as primary.
    EXPECT_TRUE(FDict->GetUniqueKeys("", "it's").empty());
    auto Info = FDict->GetTableInfo("", "it's");
    EXPECT_EQ(Info->PrimaryKeys.Value("a"), "-1");
    EXPECT_EQ(Info->PrimaryKeys.Value("b"), "-1");
}

TEST_F(SqliteDictionary, NamesAreBoundNotPasted)
{
    // An apostrophe neither breaks a catalog lookup nor reaches the SQL text.
    EXPECT_EQ(FDict->GetFieldNames("", "it's"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FDict->GetTableInfo("", "it's")->FieldNames, (std::vector<std::string>{"a", "b"}));
    // A name shaped like an injected union yields no fields rather than a row from the injected
    // select. A missing table also yields none.
    EXPECT_TRUE(FDict->GetTableInfo("", "x') union select 1 --")->FieldNames.empty());
    EXPECT_TRUE(FDict->GetFieldNames("", "missing").empty());
}

TEST_F(SqliteDictionary, GeneratedStatements)
{
    // The schema "main" is left out of the generated statement.
    EXPECT_EQ(FDict->GetSelectAllSQL("main", "orders"), "select * from \"orders\"");
    EXPECT_EQ(FDict->GetCountSQL("", "orders"), "select count(1) from \"orders\"");
    EXPECT_EQ(FDict->GetDropTableSQL("", "it's"), "drop table \"it's\"");
    // Running the generated drop proves that the quoting of it's is valid SQL, since the table
    // disappears from GetTables.
    FConn->ExecSQL(FDict->GetDropTableSQL("", "it's"));
    EXPECT_EQ(FDict->GetTables(""), std::vector<std::string>{"orders"});
}

} // namespace
} // namespace quill
