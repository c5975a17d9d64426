// CREATE TABLE / CREATE INDEX statements and the name rules of table creation.
#include <gtest/gtest.h>

#include <regex>

#include "db/UDBKinds.h"
#include "db/UDBObjectFactory.h"
#include "db/UDestTableCreator.h"
#include "db/oracle/UOracleTableCreator.h"
#include "db/sqlite/USqliteTableCreator.h"
#include "platform/UQuillError.h"
#include "platform/USqlite.h"
#include "rdf/URdfSourceOptions.h"
#include "tables/UDelphiFieldTypeMap.h"
#include "tables/UTableStruct.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// The definition of the example: ID (primary key) and NAME (default x) in SALES.ORDERS.
TTableInfo OrdersInfo(const std::string& IdType, const std::string& NameType)
{
    TTableInfo Info;
    Info.SchemaName = "SALES";
    Info.TableName = "ORDERS";
    Info.FieldNames = {"ID", "NAME"};
    Info.FieldTypes.SetValue("ID", IdType);
    Info.FieldTypes.SetValue("NAME", NameType);
    // TruthTrue marks ID as the primary key. Both examples expect not null on it and a pk_ORDERS
    // constraint from this.
    Info.PrimaryKeys.SetValue("ID", TruthTrue);
    Info.Defaults.SetValue("NAME", "x");
    return Info;
}

TEST(TableCreator, OracleExample)
{
    TOracleTableCreator Creator;
    // Oracle keeps the schema, so the table is "SALES"."ORDERS". The text default is quoted, and
    // the key column gains not null.
    TTableInfo Info = OrdersInfo("number", "nvarchar2(255)");
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    EXPECT_EQ(Creator.GetCreateSql(), "create table \"SALES\".\"ORDERS\" (\n"
                                      "\"ID\" number not null ,\n"
                                      "\"NAME\" nvarchar2(255) DEFAULT 'x' ,\n"
                                      "CONSTRAINT \"pk_ORDERS\" PRIMARY KEY(\"ID\")\n"
                                      ")");
    // With no index statements, GetSqlText is the create statement followed by a newline.
    EXPECT_EQ(Creator.GetSqlText(), Creator.GetCreateSql() + "\n");
}

TEST(TableCreator, SqliteExampleRunsForReal)
{
    TSqliteTableCreator Creator;
    TTableInfo Info = OrdersInfo("INTEGER", "TEXT");
    Info.FieldNames.push_back("CREATED");
    Info.FieldTypes.SetValue("CREATED", "DATE");
    // sysdate is given as the default. The expected Sqlite text turns it into
    // datetime('now','localtime') in parentheses.
    Info.Defaults.SetValue("CREATED", "sysdate");
    Info.FieldNames.push_back("QTY");
    Info.FieldTypes.SetValue("QTY", "REAL");
    Info.Defaults.SetValue("QTY", "1.5");
    // A unique index on NAME alone. The expected create text shows NAME gaining not null from it.
    Info.IndexColumns.SetValue("IX_NAME", "NAME");
    Info.IndexTypes.SetValue("IX_NAME", "UNIQUE");
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    // The Sqlite statement carries no schema, even though the info names SALES.
    EXPECT_EQ(Creator.GetCreateSql(), "create table \"ORDERS\" (\n"
                                      "\"ID\" INTEGER not null ,\n"
                                      "\"NAME\" TEXT DEFAULT 'x'  not null ,\n"
                                      "\"CREATED\" DATE DEFAULT (datetime('now','localtime')) ,\n"
                                      "\"QTY\" REAL DEFAULT 1.5 ,\n"
                                      "CONSTRAINT \"pk_ORDERS\" PRIMARY KEY(\"ID\")\n"
                                      ")");
    ASSERT_EQ(Creator.GetIndexSqls().size(), 1u);
    EXPECT_EQ(Creator.GetIndexSqls()[0], "create unique index \"IX_NAME_ORDERS\" on \"ORDERS\" (\"NAME\")");

    TSqliteDatabase Db;
    Db.OpenMemory();
    Db.Exec(Creator.GetCreateSql());
    for (const auto& Sql : Creator.GetIndexSqls())
        Db.Exec(Sql);
    // Only ID is given, so the row shows all three defaults: NAME "x", CREATED the local date and
    // time, and QTY 1.5.
    Db.Exec("insert into ORDERS (ID) values (1)");
    const auto Rows = Db.QueryRows("select NAME, CREATED, QTY from ORDERS");
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0][0], "x");
    // The time of day varies between runs, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(Rows[0][1], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << Rows[0][1];
    EXPECT_EQ(Rows[0][2], "1.5");
    EXPECT_THROW(Db.Exec("insert into ORDERS (ID, NAME) values (1, 'y')"), ESqliteError); // primary key
    EXPECT_THROW(Db.Exec("insert into ORDERS (ID, NAME) values (2, 'x')"), ESqliteError); // unique index
    EXPECT_THROW(Db.Exec("insert into ORDERS (ID) values (null)"), ESqliteError);         // not null
    // The declared types come back, so date columns can be told from text ones.
    const auto Types = Db.QueryRows("select type from pragma_table_info('ORDERS') order by cid");
    // Index 2 is CREATED, counting from ID at cid 0. Its declared DATE is read back as written.
    EXPECT_EQ(Types[2][0], "DATE");
}

TEST(TableCreator, WithoutPrimaryKeyTheLastCommaGoes)
{
    // With no primary key there is no constraint line, so the last column line must end without a
    // comma.
    TOracleTableCreator Creator;
    TTableInfo Info;
    Info.TableName = "T";
    Info.FieldNames = {"A", "B"};
    Info.FieldTypes.SetValue("A", "number");
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    // B has no type: it gets the default column type.
    EXPECT_EQ(Creator.GetCreateSql(), "create table \"T\" (\n\"A\" number,\n\"B\" nvarchar2(255)\n)");
}

TEST(TableCreator, NotNullFromKeysAndSingleColumnUniqueIndexes)
{
    TOracleTableCreator Creator;
    TTableInfo Info;
    Info.TableName = "T";
    Info.FieldNames = {"K", "U", "P1", "P2", "N", "F"};
    // "True" given as text marks a key just as TruthTrue does.
    Info.PrimaryKeys.SetValue("K", "True");
    Info.IndexColumns.SetValue("UX", "U");
    Info.IndexTypes.SetValue("UX", "UNIQUE");
    // A unique index over two columns makes neither of them not null.
    Info.IndexColumns.SetValue("PX", "P1,P2");
    Info.IndexTypes.SetValue("PX", "UNIQUE");
    Info.IndexColumns.SetValue("NX", "N");
    Info.IndexTypes.SetValue("NX", "NON_UNIQUE");
    Info.IndexColumns.SetValue("KX", "N, K"); // holds a key column: no statement
    Info.NotNulls.SetValue("F", "-1");        // asked for in the dialog: kept
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    const std::string& Sql = Creator.GetCreateSql();
    // K gets not null from the key, U from its one-column unique index, and F from its NotNulls
    // entry.
    for (const char* Column : {"K", "U", "F"})
        EXPECT_NE(Sql.find(std::string("\"") + Column + "\" nvarchar2(255) not null"), std::string::npos) << Column;
    for (const char* Column : {"P1", "P2", "N"})
        EXPECT_NE(Sql.find(std::string("\"") + Column + "\" nvarchar2(255),"), std::string::npos) << Column;
    const std::vector<std::string> Indexes = {
        "create unique index \"UX_T\" on \"T\" (\"U\")",
        "create unique index \"PX_T\" on \"T\" (\"P1\",\"P2\")",
        "create index \"NX_T\" on \"T\" (\"N\")",
    };
    // KX is missing from the list because it holds the key column K. A non-unique index is written
    // without "unique".
    EXPECT_EQ(Creator.GetIndexSqls(), Indexes);
    // The creator writes its derived not null back into the info. U now reads "-1" in NotNulls,
    // like a dialog choice, while P1 gets no entry.
    EXPECT_EQ(Info.NotNulls.Value("U"), "-1");
    EXPECT_FALSE(Info.NotNulls.Contains("P1"));
}

TEST(TableCreator, IndexNames)
{
    TOracleTableCreator Creator;
    TTableInfo Info;
    Info.TableName = "ORDERS";
    Info.FieldNames = {"A", "B"};
    Info.IndexColumns.SetValue("IX_ORDERS", "A");                       // ends with the table name
    Info.IndexColumns.SetValue("my ix.a", "A");                         // blanks and dots
    Info.IndexColumns.SetValue("A_VERY_LONG_INDEX_NAME_NUMBER_1", "A"); // cut to 30
    Info.IndexColumns.SetValue("A_VERY_LONG_INDEX_NAME_NUMBER_2", "B"); // cut to the same name
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    const auto& Sqls = Creator.GetIndexSqls();
    ASSERT_EQ(Sqls.size(), 4u);
    // A name that already ends with the table name is kept as it is.
    EXPECT_EQ(Sqls[0], "create index \"IX_ORDERS\" on \"ORDERS\" (\"A\")");
    // The blank is dropped and the dot becomes an underscore, then "_" and the table name are
    // appended.
    EXPECT_EQ(Sqls[1], "create index \"myix_a_ORDERS\" on \"ORDERS\" (\"A\")");
    // The 31-character name is cut to its first 30 characters and gets no table name appended.
    EXPECT_EQ(Sqls[2], "create index \"A_VERY_LONG_INDEX_NAME_NUMBER_\" on \"ORDERS\" (\"A\")");
    // The second cut name collides and gets a random two-digit suffix in place of its end.
    EXPECT_TRUE(std::regex_match(
        Sqls[3], std::regex(R"(create index "A_VERY_LONG_INDEX_NAME_NUMB_\d{1,2}" on "ORDERS" \("B"\))")))
        << Sqls[3];
}

TEST(TableCreator, UniqueColumnNames)
{
    TOracleTableCreator Creator;
    TTableInfo Info;
    Info.TableName = "T";
    const std::string Long30(30, 'X');
    Info.FieldNames = {"Name", "NAME", "name", Long30 + "A", Long30 + "B"};
    Info.FieldTypes.SetValue("NAME", "number");
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    // Names differing only in case collide, so the second and third get _2 and _3. Both
    // 31-character names are cut to 30. The second cut then collides with the first and is cut to
    // 28 characters, which leaves room for _2 within 30.
    const std::vector<std::string> Expected = {"Name", "NAME_2", "name_3", Long30, std::string(28, 'X') + "_2"};
    EXPECT_EQ(Creator.GetUniqueFieldNames(), Expected);
}

TEST(TableCreator, NormalizeNames)
{
    TOracleTableCreator Ora;
    TSqliteTableCreator Lite;
    struct TCase {
        bool Field;
        std::string Name, Oracle, Sqlite;
    } Cases[] = {
        {false, "my table (2024)", "MY_TABLE_2024", "my_table_2024"},
        {false, std::string(40, 'a'), std::string(30, 'A'), std::string(40, 'a')},
        {false, " \"[Sales]\" ", "SALES", "Sales"},
        {false, "a|b/c.d,e;f:g-h+i\tj", "A_B_C_D_E_F_G_H_I_J", "a_b_c_d_e_f_g_h_i_j"},
        {false, "x<br>y$#'", "X_Y", "x_y"},
        {false, "price\xEF\xBC\x88usd\xEF\xBC\x89", "PRICE_USD_", "price_usd_"},
        {true, "books.book.title", "BOOK_TITLE", "book_title"},
        {true, "order-item.itemId", "ORDER_ITEMID", "order_itemId"},
        {true, "a.b", "A_B", "a_b"},
    };
    // Oracle upper-cases table names and cuts them to 30, while Sqlite keeps their case and
    // length, as the 40-letter case shows. Surrounding blanks, quotes and brackets are dropped.
    // Field names keep only their last two dotted parts, joined by an underscore, so
    // "books.book.title" becomes BOOK_TITLE.
    for (const auto& C : Cases) {
        EXPECT_EQ(C.Field ? Ora.NormalizeFieldName(C.Name) : Ora.NormalizeTableName(C.Name), C.Oracle) << C.Name;
        EXPECT_EQ(C.Field ? Lite.NormalizeFieldName(C.Name) : Lite.NormalizeTableName(C.Name), C.Sqlite) << C.Name;
    }
}

TEST(TableCreator, CheckNames)
{
    TOracleTableCreator Ora;
    EXPECT_EQ(Ora.CheckTableName("ORDERS"), "");
    EXPECT_EQ(Ora.CheckTableName("a/b"), "Table Name can not contain char \" /  \".");
    EXPECT_EQ(Ora.CheckFieldName("a (b)"), "Field Name can not contain char \" ( )    \".");
    // Oracle caps index names at 30 characters, so 31 is refused.
    EXPECT_EQ(Ora.CheckIndexName(std::string(31, 'I')), "Index Name length can not > 30.");
    TSqliteTableCreator Lite;
    // Sqlite caps table names at 128 characters: 128 passes and 129 is refused with the message
    // below.
    EXPECT_EQ(Lite.CheckTableName(std::string(128, 'T')), "");
    EXPECT_EQ(Lite.CheckTableName(std::string(129, 'T')), "Table Name length can not > 128.");
}

TEST(TableCreator, DefaultClauses)
{
    struct TCase {
        std::string Type, Default, Oracle;
    } Cases[] = {
        {"date", "whatever", " DEFAULT sysdate "}, {"timestamp with time zone", "x", " DEFAULT CURRENT_TIMESTAMP "},
        {"number(1)", "TRUE", " DEFAULT 1 "},      {"number(1)", "false", " DEFAULT 0 "},
        {"number(1)", "7", " DEFAULT 7 "},         {"varchar2(20)", "O'Brien", " DEFAULT 'O''Brien' "},
    };
    // number(1) turns the words true and false, in any case, into 1 and 0 and passes a digit
    // through. The date and timestamp types ignore the given default and use their current-time
    // word.
    for (const auto& C : Cases) {
        TOracleTableCreator Creator;
        TTableInfo Info;
        Info.TableName = "T";
        Info.FieldNames = {"C"};
        Info.FieldTypes.SetValue("C", C.Type);
        Info.Defaults.SetValue("C", C.Default);
        Creator.SetTableInfo(&Info);
        Creator.BuildSql();
        EXPECT_EQ(Creator.GetCreateSql(), "create table \"T\" (\n\"C\" " + C.Type + C.Oracle + "\n)") << C.Type;
    }
}

// Defaults are pasted into the statement: a number or truth column takes its literals only, any
// other column a text literal with its quotes doubled.
TEST(TableCreator, DefaultsOfEveryKindAreLiteralsOrRefused)
{
    // A truth word is accepted only by number(1), Sqlite INTEGER and Postgres boolean. Plain
    // number and REAL refuse it. Postgres boolean refuses "yes" but turns "0" into false.
    struct TCase {
        const char* Kind;
        const char* Type;
        const char* Default;
        const char* Clause; // nullptr: refused
    } Cases[] = {
        {"Oracle", "number(1)", "1); drop table x; --", nullptr},
        {"Oracle", "number(1)", "true", " DEFAULT 1 "},
        {"Oracle", "NUMBER(1)", "False", " DEFAULT 0 "},
        {"Oracle", "number", "-1.5e3", " DEFAULT -1.5e3 "},
        {"Oracle", "number(10,2)", "12,5", nullptr},
        {"Oracle", "binary_double", "abc", nullptr},
        {"Oracle", "number", "true", nullptr},
        {"Oracle", "varchar2(20)", "a'); drop table x; --", " DEFAULT 'a''); drop table x; --' "},
        {"Sqlite", "INTEGER", "1 or 1", nullptr},
        {"Sqlite", "INTEGER", "TRUE", " DEFAULT 1 "},
        {"Sqlite", "REAL", ".5", " DEFAULT .5 "},
        {"Sqlite", "REAL", "true", nullptr},
        {"Sqlite", "TEXT", "it's", " DEFAULT 'it''s' "},
        {"Postgres", "numeric", "1e", nullptr},
        {"Postgres", "bigint", "42", " DEFAULT 42 "},
        {"Postgres", "boolean", "yes", nullptr},
        {"Postgres", "boolean", "0", " DEFAULT false "},
        {"Postgres", "text", "x'y", " DEFAULT 'x''y' "},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Kind) + " " + C.Type + " " + C.Default);
        // The creator is made from the kind name, so the Oracle, Sqlite and Postgres rules all go
        // through the same calls.
        auto Creator = TDBObjectFactory::CreateTableCreator(C.Kind);
        TTableInfo Info;
        Info.TableName = "T";
        Info.FieldNames = {"C"};
        Info.FieldTypes.SetValue("C", C.Type);
        Info.Defaults.SetValue("C", C.Default);
        Creator->SetTableInfo(&Info);
        // The check is called directly first. BuildSql must then refuse with the very same message
        // plus " (Field C)", so the check and the build agree.
        const std::string Message = Creator->CheckDefaultValue(C.Type, C.Default);
        if (C.Clause == nullptr) {
            EXPECT_NE(Message.find("column must be"), std::string::npos) << Message;
            try {
                Creator->BuildSql();
                ADD_FAILURE() << "built: " << Creator->GetCreateSql();
            } catch (const EQuillError& E) {
                EXPECT_EQ(std::string(E.what()), Message + " (Field C)");
            }
        } else {
            EXPECT_EQ(Message, "");
            Creator->BuildSql();
            EXPECT_NE(Creator->GetCreateSql().find(std::string("\"C\" ") + C.Type + C.Clause), std::string::npos)
                << Creator->GetCreateSql();
        }
    }
}

TEST(TableCreator, NumberLiteralsAndColumnTypes)
{
    // Digits with an optional sign, a decimal point on either side of them and an exponent pass.
    // An exponent needs digits, and blanks, commas, hex and word forms are not numbers.
    for (const char* Text : {"1", "-0.5", "+.5", "5.", "1e10", "1E-3", "007"})
        EXPECT_TRUE(TTableCreator::IsNumberLiteral(Text)) << Text;
    for (const char* Text : {"", ".", "-", "1e", "1e+", "0x10", "inf", "nan", " 1", "1 ", "1,5", "1..2", "1-2"})
        EXPECT_FALSE(TTableCreator::IsNumberLiteral(Text)) << Text;

    TOracleTableCreator Creator;
    // Types with blanks, a size list such as (10,2) or a [] suffix pass. An unbalanced
    // parenthesis, a quote or a comment marker is refused.
    for (const char* Type : {"varchar2(255)", "timestamp with time zone", "number(10,2)", "int[]", "long raw"})
        EXPECT_EQ(Creator.CheckColumnType(Type), "") << Type;
    for (const char* Type : {"number); drop table x; --", "varchar2(10", "a)(b", "text'", "clob /* c */"})
        EXPECT_NE(Creator.CheckColumnType(Type), "") << Type;
    TTableInfo Info;
    Info.TableName = "T";
    Info.FieldNames = {"C"};
    Info.FieldTypes.SetValue("C", "number); drop table x; --");
    Creator.SetTableInfo(&Info);
    // BuildSql runs the same type check and throws, so the refused type never reaches the
    // statement.
    EXPECT_THROW(Creator.BuildSql(), EQuillError);
}

// Index and constraint names come from the user; quoted, none of them can end the statement.
TEST(TableCreator, HostileIndexAndKeyNamesStayNames)
{
    TSqliteTableCreator Creator;
    TTableInfo Info;
    // The double quote in the table name is doubled inside the quoted identifier, as the pk_
    // constraint name shows.
    Info.TableName = "odd\"name";
    Info.FieldNames = {"ID", "A"};
    Info.PrimaryKeys.SetValue("ID", TruthTrue);
    Info.IndexColumns.SetValue("ix\"); drop table keep; --", "A");
    Creator.SetTableInfo(&Info);
    Creator.BuildSql();
    EXPECT_NE(Creator.GetCreateSql().find("CONSTRAINT \"pk_odd\"\"name\" PRIMARY KEY"), std::string::npos)
        << Creator.GetCreateSql();

    TSqliteDatabase Db;
    Db.OpenMemory();
    Db.Exec("create table keep (x)");
    Db.Exec(Creator.GetCreateSql());
    ASSERT_EQ(Creator.GetIndexSqls().size(), 1u);
    Db.Exec(Creator.GetIndexSqls()[0]);
    // Any sqlite_autoindex entries are left out, so only the index built from the creator's
    // statement is counted.
    const auto Indexes = Db.QueryRows("select name from sqlite_master where type = 'index' and tbl_name = 'odd\"name' "
                                      "and name not like 'sqlite_autoindex%'");
    ASSERT_EQ(Indexes.size(), 1u);
    // Blanks are stripped from the index name, as in IndexNames. The quote and the semicolon stay
    // inside the quoted name, and the keep table survives.
    EXPECT_EQ(Indexes[0][0], "ix\");droptablekeep;--_odd\"name");
    EXPECT_EQ(Db.QueryRows("select name from sqlite_master where name = 'keep'").size(), 1u);
}

TEST(TableCreator, OracleLists)
{
    TOracleTableCreator Creator;
    EXPECT_EQ(Creator.DefaultColumnType(), "nvarchar2(255)");
    EXPECT_EQ(Creator.FieldTypeModes(), (std::vector<std::string>{"nvarchar2(255)", "clob"}));
    // The count of Oracle column types is pinned, so adding or removing one means changing this
    // number.
    EXPECT_EQ(Creator.ColumnTypes().size(), 16u);
    // The large object check ignores case: "Long Raw" is matched.
    EXPECT_TRUE(Creator.IsLargeObjectType("Long Raw"));
    EXPECT_FALSE(Creator.IsLargeObjectType("varchar2(255)"));
}

TEST(TableCreator, CreateByKindAndSqliteTypeMap)
{
    // The kind name matches regardless of case, so "SQLite" gives the Sqlite creator. An unknown
    // kind throws.
    EXPECT_EQ(CreateTableCreator("Oracle")->ClassName(), "TOracleTableCreator");
    EXPECT_EQ(CreateTableCreator("SQLite")->ClassName(), "TSqliteTableCreator");
    EXPECT_THROW(CreateTableCreator("Foo"), EQuillError);

    TDelphiFieldTypeMap Map = CreateFieldTypeMap();
    ASSERT_TRUE(Map.SelectDBKind("SQLite"));
    struct TCase {
        TFieldType Type;
        const char* Column;
    } Cases[] = {{ftString, "TEXT"},   {ftInteger, "INTEGER"},     {ftFloat, "REAL"},
                 {ftDateTime, "DATE"}, {ftTimeStamp, "TIMESTAMP"}, {ftMemo, "TEXT"},
                 {ftBlob, "BLOB"},     {ftBoolean, "INTEGER"},     {ftCurrency, "TEXT"}};
    for (const auto& C : Cases)
        EXPECT_EQ(Map.GetDBType(C.Type), C.Column) << FieldTypeName(C.Type);
    ASSERT_TRUE(Map.SelectDBKind("Oracle"));
    // Selecting another kind switches the whole map: the same date-time type becomes "date" for
    // Oracle.
    EXPECT_EQ(Map.GetDBType(ftDateTime), "date");
}

TEST(DestTableCreator, TripleObjectColumnIsLargeTextWhateverTheSample)
{
    // Ten integer objects first: typed from the sample, the column would refuse the later "text".
    test::TTempDir Dir;
    std::string Triples;
    for (int i = 1; i <= 10; ++i)
        Triples += "<http://x/s" + std::to_string(i) + "> <http://x/p> \"" + std::to_string(i) + "\" <http://x/g> .\n";
    // Ten quads with numeric objects come before one with text. A column typed from the first rows
    // alone would look numeric and refuse the last one.
    Triples += "<http://x/s11> <http://x/p> \"text\" <http://x/g> .\n";
    test::WriteFileBytes(Dir.File("in.nq"), Triples);

    auto Factory = CreateDBObjectFactory("Sqlite");
    TRdfSourceOptions Source;
    Source.SetSourceFile(Dir.File("in.nq"));
    Source.FDataMode = "S-P-O";
    TDestTableCreator Creator(*Factory);
    Creator.SetSourceOptions(&Source);
    Creator.ProposeTable();
    const auto Info = Creator.GetProposedTableInfo();
    // Both the object and the graph columns are TEXT whatever the sample holds. The source struct
    // marks object as ftMemo, which the Sqlite map also turns into TEXT.
    EXPECT_EQ(Info->FieldTypes.Value("object"), "TEXT");
    EXPECT_EQ(Info->FieldTypes.Value("graph_name"), "TEXT");
    EXPECT_EQ(Source.TableStruct().GetFieldType("object"), ftMemo);
}

} // namespace
} // namespace quill
