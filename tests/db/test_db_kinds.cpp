// The table of database kinds: every kind builds a whole destination through it, and the class
// names and errors of creating by name come from it.
#include <gtest/gtest.h>

#include <functional>
#include <set>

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
    struct TCase {
        const char* Kind;
        const char* Provider;
        const char* IntegerColumn;  // the type map's column for ftInteger
    } Cases[] = {
        {"Oracle", "Oracle", "number"},
        {"Sqlite", "SQLite", "INTEGER"},
    };
    ASSERT_EQ(DBKinds().size(), std::size(Cases));
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Kind);
        const std::string K = C.Kind;
        const TDBKind* Kind = FindDBKind(C.Provider);
        ASSERT_NE(Kind, nullptr);
        EXPECT_EQ(Kind->Name(), K);
        EXPECT_EQ(FindDBKind(K), Kind);
        EXPECT_EQ(DBProviderName(K), C.Provider);

        // The factory of the kind, and every object of a destination made from it.
        auto Factory = CreateDBObjectFactory(K);
        EXPECT_EQ(Factory->GetDBType(), K);
        EXPECT_EQ(Factory->GetConnection().ProviderName(), C.Provider);
        EXPECT_EQ(Factory->GetDBLogon().LogonOption().GetDBType(), K);
        EXPECT_EQ(Factory->GetDBDictionary().ClassName(), "T" + K + "DBDictionary");
        EXPECT_EQ(CreateDBHelper(C.Provider)->ClassName(), "T" + K + "DBHelper");
        EXPECT_EQ(TDBObjectFactory::CreateTableCreator(K)->ClassName(), "T" + K + "TableCreator");
        TDBConvertObjectFactory Convert;
        Convert.SetConnection(&Factory->GetConnection());
        auto Writer = Convert.CreateWriter();
        EXPECT_EQ(Writer->ClassName(), "T" + K + "Writer");
        EXPECT_EQ(Writer->Connection(), &Factory->GetConnection());
        EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser(K)->ClassName(), "T" + K + "DateFormatParser");

        // What the lower layers look up by kind name is the kind's own.
        TTableStruct Struct;
        Struct.SetDBType(C.Provider);
        EXPECT_EQ(Struct.DateFormatParser().ClassName(), "T" + K + "DateFormatParser");
        TDelphiFieldTypeMap Map = CreateFieldTypeMap();
        ASSERT_TRUE(Map.SelectDBKind(C.Provider));
        EXPECT_EQ(Map.GetDBType(ftInteger), C.IntegerColumn);

        // Creating by qualified name finds the same classes.
        EXPECT_EQ(TRttiUtil::CreateObjectByName<TDBHelper>(DBKindClassName(K, "DBHelper"), "TDBHelper")->ClassName(),
                  "T" + K + "DBHelper");
        EXPECT_EQ(TRttiUtil::CreateObjectByName<TDBWriter>(DBKindClassName(K, "Writer"), "TDBWriter")->ClassName(),
                  "T" + K + "Writer");
    }
}

TEST(DBKinds, NamesAndErrorsComeFromTheTable)
{
    std::set<std::string> Names;
    for (const TDBKind* Kind : DBKinds())
        Names.insert(Kind->Name());
    EXPECT_EQ(Names, (std::set<std::string>{"Oracle", "Sqlite"}));
    EXPECT_EQ(FindDBKind("PostgreSQL 15"), nullptr);
    EXPECT_EQ(DBKindClassName("sqlite", "Writer"), "USqliteWriter.TSqliteWriter");

    // A kind the program does not have names the class it looked for, whatever is asked of it.
    struct TCase {
        std::function<void()> Action;
        const char* Error;
    } Cases[] = {
        {[] { CreateDBObjectFactory("PG"); }, "Can not find class type: UPostgresConnection.TPostgresConnection"},
        {[] { CreateDBHelper("MySQL"); }, "Can not find class type: UMysqlDBHelper.TMysqlDBHelper"},
        {[] { CreateTableCreator("Informix"); }, "Can not find class type: UInformixTableCreator.TInformixTableCreator"},
        {[] { TDBConvertObjectFactory().CreateWriter("Postgres"); },
         "Can not find class type: UPostgresWriter.TPostgresWriter"},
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
