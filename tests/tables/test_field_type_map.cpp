// Column types proposed for field types, per database kind, with the DefaultFieldType setting
// of config.ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/UDBKinds.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "tables/UDelphiFieldTypeMap.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

// Every test reads its settings from a home of its own, never from the user's config.ini. The
// tables of the kinds come from the database layer's kind table.
class TFieldTypeMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DBKinds();
        TDelphiFieldTypeMap::LoadDefaultFieldType();
    }
    test::TTempHome Home;
};

TEST_F(TFieldTypeMapTest, OracleTable)
{
    TDelphiFieldTypeMap Map;
    ASSERT_TRUE(Map.SelectDBKind("ORACLE"));
    struct TCase {
        TFieldType Type;
        const char* Expected;
    };
    const std::vector<TCase> Cases = {
        // the types inference produces
        {ftString, "varchar2(255)"},
        {ftMemo, "clob"},
        {ftDateTime, "date"},
        {ftTimeStamp, "timestamp"},
        {ftInteger, "number"},
        {ftFloat, "number"},
        // the rest of the table
        {ftLargeint, "number"},
        {ftBoolean, "number(1)"},
        {ftWideString, "nvarchar2(255)"},
        {ftBytes, "blob"},
        {ftBlob, "blob"},
        {ftDate, "date"},
        {ftTime, "date"},
        // not in the table: the "unknown" entry
        {ftSmallint, "varchar2(255)"},
        {ftCurrency, "varchar2(255)"},
        {ftBCD, "varchar2(255)"},
        {ftFMTBcd, "varchar2(255)"},
        {ftWideMemo, "varchar2(255)"},
        {ftTimeStampOffset, "varchar2(255)"},
        {ftUnknown, "varchar2(255)"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Map.GetDBType(Case.Type), Case.Expected) << FieldTypeName(Case.Type);
    // Names are looked up without regard to case.
    EXPECT_EQ(Map.GetDBType("FTMEMO"), "clob");
    EXPECT_EQ(Map.GetDBType("no such type"), "varchar2(255)");
}

TEST_F(TFieldTypeMapTest, Selection)
{
    TDelphiFieldTypeMap Map;
    EXPECT_EQ(Map.GetDBType(ftString), "");
    EXPECT_EQ(Map.GetDBType(ftInteger), "");
    EXPECT_FALSE(Map.SelectDBKind("Informix"));
    EXPECT_FALSE(Map.HasSelection());
    ASSERT_TRUE(Map.SelectDBKind("oracle"));
    EXPECT_FALSE(Map.SelectDBKind("Informix")); // keeps the Oracle table
    EXPECT_EQ(Map.GetDBType(ftMemo), "clob");
}

TEST_F(TFieldTypeMapTest, SecondKindRegisteredByName)
{
    TDelphiFieldTypeMap Before;
    TDelphiFieldTypeMap::RegisterKind("MsSql", {{"string", "text"}, {"unknown", "text"}, {"integer", "bigint"}});
    TDelphiFieldTypeMap Map;
    ASSERT_TRUE(Map.SelectDBKind("Microsoft SQL Server 2019")); // normalised to "MsSql"
    EXPECT_EQ(Map.GetDBType(ftInteger), "bigint");
    EXPECT_EQ(Map.GetDBType(ftMemo), "text");
    // A map takes the tables registered when it is made.
    EXPECT_FALSE(Before.SelectDBKind("MsSql"));
    ASSERT_TRUE(Map.SelectDBKind("Oracle"));
    EXPECT_EQ(Map.GetDBType(ftInteger), "number");
}

TEST_F(TFieldTypeMapTest, DefaultFieldTypeFromConfigIni)
{
    test::WriteFileBytes(GetConfigIniPath(), "[DBImport]\nDefaultFieldType=nvarchar2(400)\n");
    TDelphiFieldTypeMap::LoadDefaultFieldType();
    TDelphiFieldTypeMap Map;
    Map.SelectDBKind("Oracle");
    EXPECT_EQ(Map.GetDBType(ftString), "nvarchar2(400)");
    EXPECT_EQ(Map.GetDBType(ftWideString), "nvarchar2(255)");
    EXPECT_EQ(Map.GetDBType(ftUnknown), "varchar2(255)");

    // A change is written back and survives a fresh read.
    TDelphiFieldTypeMap::SetDefaultFieldType("varchar2(100 char)");
    EXPECT_EQ(TIniFile(GetConfigIniPath()).ReadString("DBImport", "DefaultFieldType", ""), "varchar2(100 char)");
    TDelphiFieldTypeMap::LoadDefaultFieldType();
    EXPECT_EQ(Map.GetDBType(ftString), "varchar2(100 char)");

    TDelphiFieldTypeMap::SetDefaultFieldType("");
    EXPECT_EQ(Map.GetDBType(ftString), "varchar2(255)");
}

TEST(FieldTypeMapNames, ShortNamesAndKinds)
{
    EXPECT_EQ(TDelphiFieldTypeMap::ShortTypeName("ftString"), "string");
    EXPECT_EQ(TDelphiFieldTypeMap::ShortTypeName("ftLargeint"), "largeint");
    EXPECT_EQ(TDelphiFieldTypeMap::ShortTypeName("ftTimeStamp"), "timestamp");
    struct TCase {
        const char* Kind;
        const char* Expected;
    };
    for (const TCase& Case : std::vector<TCase>{{"Oracle", "Oracle"},
                                                {"PostgreSQL", "Postgres"},
                                                {"Microsoft SQL Server", "MsSql"},
                                                {"MySQL", "Mysql"},
                                                {"SQLite", "Sqlite"},
                                                {"dBase DBF", "DBF"},
                                                {"", ""}})
        EXPECT_EQ(NormalizeDBKindName(Case.Kind), Case.Expected) << Case.Kind;
}

} // namespace
} // namespace quill
