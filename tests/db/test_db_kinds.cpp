// The table of database kinds: every kind builds a whole destination through it, and the class
// names and errors of creating by name come from it.
#include <gtest/gtest.h>

#include <functional>

#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBKinds.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/URttiUtil.h"
#include "db/UTableCreator.h"
#include "db/UUniDBWriter.h"
#include "formats/UDateFormatParser.h"
#include "platform/UQuillError.h"
#include "tables/UTableStruct.h"

namespace quill {
namespace {

std::string ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EQuillError& E) {
        return E.what();
    }
    return "no error";
}

TEST(DBKinds, EveryKindBuildsItsDestination)
{
    // Every kind of the table, also one added later, builds a whole destination from it.
    for (const TDBKind* Kind : DBKinds()) {
        const std::string K = Kind->Name();
        SCOPED_TRACE(K);
        const std::string Provider = Kind->ProviderName();
        EXPECT_EQ(FindDBKind(Provider), Kind);
        EXPECT_EQ(FindDBKind(K), Kind);
        EXPECT_EQ(DBProviderName(K), Provider);

        // The factory of the kind, and every object of a destination made from it.
        auto Factory = CreateDBObjectFactory(K);
        EXPECT_EQ(Factory->GetDBType(), K);
        EXPECT_EQ(Factory->GetConnection().ProviderName(), Provider);
        EXPECT_FALSE(Factory->GetConnection().Connected());
        EXPECT_EQ(Factory->GetDBLogon().LogonOption().GetDBType(), K);
        EXPECT_EQ(Factory->GetDBDictionary().ClassName(), "T" + K + "DBDictionary");
        EXPECT_EQ(CreateDBHelper(Provider)->ClassName(), "T" + K + "DBHelper");
        EXPECT_EQ(TDBObjectFactory::CreateTableCreator(K)->ClassName(), "T" + K + "TableCreator");
        TDBConvertObjectFactory Convert;
        Convert.SetConnection(&Factory->GetConnection());
        auto Writer = Convert.CreateWriter();
        EXPECT_EQ(Writer->ClassName(), "T" + K + "Writer");
        EXPECT_EQ(Writer->Connection(), &Factory->GetConnection());
        EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser(K)->ClassName(), "T" + K + "DateFormatParser");

        // What the lower layers look up by kind name is the kind's own.
        TTableStruct Struct;
        Struct.SetDBType(Provider);
        EXPECT_EQ(Struct.DateFormatParser().ClassName(), "T" + K + "DateFormatParser");
        TDelphiFieldTypeMap Map = CreateFieldTypeMap();
        ASSERT_TRUE(Map.SelectDBKind(Provider));
        for (const auto& [Short, Column] : Kind->FieldTypeMapEntries()) {
            if (Short != "string") { // the DefaultFieldType setting may stand for it
                EXPECT_EQ(Map.GetDBType(Short), Column) << Short;
            }
        }

        // Creating by qualified name finds the same classes.
        EXPECT_EQ(TRttiUtil::CreateObjectByName<TDBHelper>(DBKindClassName(K, "DBHelper"), "TDBHelper")->ClassName(),
                  "T" + K + "DBHelper");
        EXPECT_EQ(TRttiUtil::CreateObjectByName<TDBWriter>(DBKindClassName(K, "Writer"), "TDBWriter")->ClassName(),
                  "T" + K + "Writer");
    }
}

TEST(DBKinds, NamesAndErrorsComeFromTheTable)
{
    // The kinds of this build with their provider names and a column of their type tables.
    struct TKindCase {
        const char* Name;
        const char* Provider;
        TFieldType Type;
        const char* Column;
    } Kinds[] = {{"Oracle", "Oracle", ftMemo, "clob"},
                 {"Sqlite", "SQLite", ftFloat, "REAL"},
                 {"Postgres", "PostgreSQL", ftFloat, "double precision"}};
    for (const auto& C : Kinds) {
        const TDBKind* Kind = FindDBKind(C.Provider);
        ASSERT_NE(Kind, nullptr) << C.Name;
        EXPECT_EQ(Kind->Name(), C.Name);
        EXPECT_EQ(Kind->ProviderName(), C.Provider);
        TDelphiFieldTypeMap Map = CreateFieldTypeMap();
        ASSERT_TRUE(Map.SelectDBKind(C.Name));
        EXPECT_EQ(Map.GetDBType(C.Type), C.Column);
    }
    EXPECT_EQ(DBKinds().front()->Name(), "Oracle");
    EXPECT_EQ(FindDBKind("Informix"), nullptr);
    EXPECT_EQ(DBKindClassName("sqlite", "Writer"), "USqliteWriter.TSqliteWriter");

    // A kind the program does not have names the class it looked for, whatever is asked of it.
    struct TCase {
        std::function<void()> Action;
        const char* Error;
    } Cases[] = {
        {[] { CreateDBObjectFactory("Sql"); }, "Can not find class type: UMsSqlConnection.TMsSqlConnection"},
        {[] { CreateDBHelper("MySQL"); }, "Can not find class type: UMysqlDBHelper.TMysqlDBHelper"},
        {[] { CreateTableCreator("Informix"); },
         "Can not find class type: UInformixTableCreator.TInformixTableCreator"},
        {[] { TDBConvertObjectFactory().CreateWriter("Microsoft SQL Server"); },
         "Can not find class type: UMsSqlWriter.TMsSqlWriter"},
        {[] { TDBConvertObjectFactory::CreateDateFormatParser("dBase DBF"); },
         "Can not find class type: UDBFDateFormatParser.TDBFDateFormatParser"},
        {[] { DBKind("Mdb", "DBLogonOption"); }, "Can not find class type: UMdbDBLogonOption.TMdbDBLogonOption"},
        // A class of a kind asked for as another role's base.
        {[] { TRttiUtil::CreateObjectByName<TDBDictionary>(DBKindClassName("Sqlite", "DBHelper"), "TDBDictionary"); },
         "Cast Error: TObject to TDBDictionary, Real type: TSqliteDBHelper"},
        {[] { TRttiUtil::CreateObjectByName<TDBHelper>(DBKindClassName("Oracle", "Writer"), "TDBHelper"); },
         "Cast Error: TObject to TDBHelper, Real type: TOracleWriter"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ErrorOf(C.Action), C.Error);
}

} // namespace
} // namespace quill
