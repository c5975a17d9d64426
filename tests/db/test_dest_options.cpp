// The table destination options: the session keys with their older forms, the field map text,
// building the destination structure from a live Sqlite table and choosing the writer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBConnection.h"
#include "db/UDBImportSettings.h"
#include "db/USqlWriter.h"
#include "db/UTableDestOptions.h"
#include "db/UUniDBWriter.h"
#include "db/oracle/UOracleSettings.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using namespace quill::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A Sqlite destination logged on through its factory, with options over it.
class DestOptionsTest : public ::testing::Test {
protected:
    // Logs a fresh Sqlite database in the temporary folder on through the factory's own logon,
    // using a "database" parameter. It then creates ORDERS, whose three columns ID, NAME and
    // CREATED every test below reads back. ASSERT_TRUE ends SetUp at a failed logon, so no later
    // step runs on an unconnected factory.
    void SetUp() override
    {
        Factory = CreateDBObjectFactory("Sqlite");
        TNameValueList Params;
        Params.Add("database", Dir.File("dest.db"));
        ASSERT_TRUE(Factory->GetDBLogon().LogonByCmdParams(Params));
        // The conversion factory needs this connection before any options exist, because
        // NewOptions hands the options a pointer to it.
        Convert.SetConnection(&Factory->GetConnection());
        Exec("create table ORDERS (ID integer, NAME varchar(20), CREATED date)");
    }
    void TearDown() override { Factory->GetDBLogon().Logoff(); }

    void Exec(const std::string& SQL) { Factory->GetConnection().ExecSQL(SQL); }
    // Every call builds independent options over the same factory and conversion factory. The
    // options receive raw pointers, so they must not outlive the fixture.
    std::unique_ptr<TTableDestOptions> NewOptions()
    {
        return std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    }
    // Prepends the [Load] header to the given keys and returns the file's path. Each call
    // overwrites the same s.rif, so keys must end with a newline to be read as separate lines.
    std::string Session(const std::string& Keys) { return Dir.Write("s.rif", "[Load]\n" + Keys); }

    TTempDir Dir;
    std::unique_ptr<TDBObjectFactory> Factory;
    TDBConvertObjectFactory Convert;
};

// One row of the parse table: the field-map text, the names expected in FFieldNames, the date
// formats and NULL texts expected as name=value strings in insertion order, and whether the parse
// must throw.
struct TFieldsCase {
    const char* Value;
    std::vector<std::string> Names;
    std::vector<std::string> DateFormats; // name=format entries
    std::vector<std::string> NullValues;  // name=text entries
    bool Fails;
};

} // namespace

TEST_F(DestOptionsTest, ParsesTheFieldMapText)
{
    // Entries are split on "|" and parts on ";", "," or "#", in the order name, type, date format,
    // NULL text. "A#T#x#y" therefore gives A the date format x and the NULL text y. With only
    // three parts, the third is the NULL text, so E gets "-". Empty parts add no entry, and the
    // blanks around the whole text are dropped. A two-part entry like "a;b" throws, and so does an
    // empty entry after a trailing "|".
    const TFieldsCase Cases[] = {
        {"ID;NUMBER;;NULL|NAME;VARCHAR2;;NULL", {"ID", "NAME"}, {}, {"ID=NULL", "NAME=NULL"}, false},
        {"ID,NUMBER,,NULL", {"ID"}, {}, {"ID=NULL"}, false},
        {"A#T#x#y", {"A"}, {"A=x"}, {"A=y"}, false},
        // Three parts: the third is the NULL text, no date format.
        {"D;DATE;YYYY-MM-DD;N|E;DATE;-", {"D", "E"}, {"D=YYYY-MM-DD"}, {"D=N", "E=-"}, false},
        {" ID;NUMBER;;|NAME;;; ", {"ID", "NAME"}, {}, {}, false},
        {"ID;NUMBER;;|a;b", {"ID"}, {}, {}, true},
        {"ID;NUMBER;;|", {"ID"}, {}, {}, true},
    };
    for (const auto& C : Cases) {
        auto O = NewOptions();
        bool Failed = false;
        try {
            O->ParseDestFields(C.Value);
        } catch (const EQuillError& E) {
            EXPECT_STREQ(E.what(), "TTableDestOptions.LoadFromFile, Parse Fields Error.");
            Failed = true;
        }
        // Streaming C.Value labels the failing case in the test output.
        EXPECT_EQ(Failed, C.Fails) << C.Value;
        // The entries before a bad one stay added.
        EXPECT_EQ(O->FFieldNames, C.Names) << C.Value;
        std::vector<std::string> Dates, Nulls;
        // Flattening each pair to name=value lets a single vector comparison check both the order
        // and the values of the list.
        for (const auto& [N, V] : O->FDateFormats.Items())
            Dates.push_back(N + "=" + V);
        for (const auto& [N, V] : O->FNullValues.Items())
            Nulls.push_back(N + "=" + V);
        EXPECT_EQ(Dates, C.DateFormats) << C.Value;
        EXPECT_EQ(Nulls, C.NullValues) << C.Value;
    }
}

TEST_F(DestOptionsTest, LoadsTheKeysAndTheirOlderForms)
{
    auto O = NewOptions();
    // Uses the older key names Schema, Table, SaveToSql=1 and Fields. They must land where
    // DestSchema, DestTable, SaveTo and DestFields would put them.
    O->LoadFromFile(Session("Schema=main\nTable=ORDERS\nSaveToSql=1\nFields=ID;;N\n"), "Load");
    EXPECT_EQ(O->GetDestSchema(), "main");
    EXPECT_EQ(O->TableOptions().FDestSchema, "main");
    EXPECT_EQ(O->GetDestTable(), "ORDERS");
    EXPECT_EQ(O->GetLoadType(), TLoadType::Append); // missing LoadType
    EXPECT_EQ(O->GetSaveTo(), "SQL File");
    EXPECT_THAT(O->FFieldNames, ElementsAre("ID"));

    // Each case presets a load type that differs from the expected one, so a passing result can
    // only come from the key. The numbering is 0 Append, 1 Replace, 2 Update, 3 Upsert; " 2 " is
    // trimmed to Update, and an empty key resets the type to Append rather than keeping the
    // preset.
    const struct {
        const char* Key;
        TLoadType Before;
        TLoadType After;
    } LoadTypes[] = {{"LoadType=0", TLoadType::Upsert, TLoadType::Append},
                     {"LoadType=3", TLoadType::Replace, TLoadType::Upsert},
                     {"LoadType= 2 ", TLoadType::Replace, TLoadType::Update},
                     {"LoadType=", TLoadType::Upsert, TLoadType::Append}};
    for (const auto& C : LoadTypes) {
        auto L = NewOptions();
        L->TableOptions().FLoadType = C.Before;
        L->LoadFromFile(Session(std::string("DestTable=T\n") + C.Key + "\n"), "Load");
        EXPECT_EQ(L->GetLoadType(), C.After) << C.Key;
    }
    // An unknown load type is refused rather than run as Append.
    for (const char* Bad : {"7", "-1", "abc", "1.5", "4"}) {
        auto L = NewOptions();
        try {
            L->LoadFromFile(Session(std::string("DestTable=T\nLoadType=") + Bad + "\n"), "Load");
            ADD_FAILURE() << Bad << " accepted";
        } catch (const EQuillError& E) {
            EXPECT_THAT(E.what(), HasSubstr(std::string("Invalid LoadType: ") + Bad +
                                            " (0 Append, 1 Replace, 2 Update, 3 Upsert)"));
        }
    }
}

TEST_F(DestOptionsTest, SavesWhatLoadsBack)
{
    auto O = NewOptions();
    O->SchemaOptions().FDestSchema = "";
    O->TableOptions().FDestTable = "ORDERS";
    // Items are name, date format, NULL text and a flag. Refresh then fills in the column types
    // from ORDERS, which appear in DestFields as declared, in lower case.
    O->AddItemUnchecked({"NAME", "", "-", false});
    O->AddItemUnchecked({"CREATED", "YYYY-MM-DD", "", false});
    O->Refresh();
    const std::string File = Dir.File("saved.rif");
    O->SaveToFile(File, "Load");

    // A new session's load type is saved as Replace, without the key of Update and Upsert.
    EXPECT_EQ(O->GetLoadType(), TLoadType::Replace);
    TIniFile Ini(File);
    EXPECT_EQ(Ini.ReadString("Load", "LoadType", ""), "1");
    EXPECT_FALSE(Ini.ValueExists("Load", "UpdateKey"));
    // Worked: NAME has type varchar(20), an empty date format and NULL text "-". CREATED has type
    // date, format YYYY-MM-DD and an empty NULL text that leaves the fourth part blank.
    EXPECT_EQ(Ini.ReadString("Load", "DestFields", ""), "NAME;varchar(20);;-|CREATED;date;YYYY-MM-DD;");

    auto L = NewOptions();
    L->LoadFromFile(File, "Load");
    // A reload of the saved file must compare equal to the options that wrote it. Changing the
    // load type and key afterwards must break that equality.
    EXPECT_TRUE(L->IsSame(*O));
    L->TableOptions().FLoadType = TLoadType::Upsert;
    L->TableOptions().FUpdateKey = "ID";
    EXPECT_FALSE(L->IsSame(*O));
    // Once the type is Upsert, saving writes UpdateKey, which the Replace save above left out.
    L->SaveToFile(File, "Load");
    EXPECT_EQ(TIniFile(File).ReadString("Load", "UpdateKey", ""), "ID");
}

TEST_F(DestOptionsTest, RefreshBuildsTheStructureFromTheTableAndTheMap)
{
    auto O = NewOptions();
    O->TableOptions().FDestTable = "ORDERS";
    O->TableOptions().FLoadType = TLoadType::Update;
    O->TableOptions().FUpdateKey = "ID";

    // Without a map every column is written, in table order.
    O->Refresh();
    // S is a reference to the options' structure, and later Refresh calls rebuild it in place. The
    // checks after each Refresh therefore read the new state through the same reference.
    auto& S = O->TableStruct();
    EXPECT_THAT(S.Columns(), ElementsAre("ID", "NAME", "CREATED"));
    EXPECT_THAT(O->GetDestFieldNames(), ElementsAre("ID", "NAME", "CREATED"));
    EXPECT_EQ(S.LoadType(), TLoadType::Update);
    EXPECT_EQ(S.UpdateKey(), "ID");
    EXPECT_TRUE(S.DateFormats().Empty());

    // The map chooses and orders the columns; only date columns keep "auto detect".
    O->AddDefaultItems();
    EXPECT_EQ(O->FDateFormats.Text(), "CREATED=auto detect");
    O->ClearItems();
    // NAME asks for "auto detect", but it is a varchar column, so the structure keeps no date
    // format for it. Its NULL text "NA" is carried over.
    O->AddItem({"NAME", "auto detect", "NA", false});
    O->AddItem({"ID", "", "", false});
    O->Refresh();
    EXPECT_THAT(S.Columns(), ElementsAre("NAME", "ID"));
    EXPECT_TRUE(S.DateFormats().Empty());
    EXPECT_EQ(S.NullValues().Value("NAME"), "NA");

    // A table name of blanks gives an empty column list without an error. An unknown name like
    // GONE throws instead.
    O->TableOptions().FDestTable = "  ";
    O->Refresh();
    EXPECT_TRUE(S.Columns().empty());

    O->TableOptions().FDestTable = "GONE";
    EXPECT_THROW(O->Refresh(), EQuillError);
}

TEST_F(DestOptionsTest, SelectsTheWriterAndDescribesTheItem)
{
    auto O = NewOptions();
    // The padded name comes out trimmed in both ItemDesc and GetItemName below.
    O->TableOptions().FDestTable = " ORDERS ";
    O->Refresh();

    // With the default SaveTo, the table writer is chosen and the item is described as database
    // path plus table.
    O->SelectDataWriter();
    EXPECT_EQ(O->FDataWriter, O->DBWriter());
    EXPECT_EQ(O->ItemDesc(), "DB: " + Dir.File("dest.db") + ", Table: ORDERS");
    std::string Name;
    O->GetItemName(Name);
    EXPECT_EQ(Name, "ORDERS");

    // "SQL File" without a file name still writes into the table.
    O->TableOptions().FSaveTo = "SQL File";
    O->SelectDataWriter();
    EXPECT_EQ(O->FDataWriter, O->DBWriter());
    EXPECT_EQ(O->ItemDesc(), "");

    // Giving a file name switches to the SQL writer. With no encoding named, its encoding is
    // "ANSI".
    O->TableOptions().FSaveToSqlFile = Dir.File("out.sql");
    O->SelectDataWriter();
    // No encoding named: the system's text encoding, not BOM-less UTF-16.
    EXPECT_EQ(O->SqlWriter()->Encoding(), "ANSI");
    O->TableOptions().FSqlToSqlEncoding = "UTF-8";
    O->SelectDataWriter();
    // ASSERT_EQ ends the test here if the SQL writer was not chosen, so the file and encoding
    // checks only run against it.
    ASSERT_EQ(O->FDataWriter, O->SqlWriter());
    EXPECT_EQ(O->SqlWriter()->FileName(), Dir.File("out.sql"));
    EXPECT_EQ(O->SqlWriter()->Encoding(), "UTF-8");
    EXPECT_EQ(O->ItemDesc(), Dir.File("out.sql"));
}

// The settings are static, and a missing file leaves the date language empty. The value is read
// from NLS_DATE_LANGUAGE in the [Load] section.
TEST(DestSettingsTest, OracleDateLanguageFallsBackToTheLoadSection)
{
    TTempDir Dir;
    TOracleSettings::Load(Dir.File("missing.ini"));
    EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "");
    const std::string Ini = Dir.Write("config.ini", "[Load]\nNLS_DATE_LANGUAGE=GERMAN\n");
    TOracleSettings::Load(Ini);
    EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "GERMAN");
    TOracleSettings::SetNlsDateLanguage("FRENCH");
    TOracleSettings::Save(Ini);
    // Clearing the value in memory before reloading proves that FRENCH came back from the saved
    // file.
    TOracleSettings::SetNlsDateLanguage("");
    TOracleSettings::Load(Ini);
    EXPECT_EQ(TOracleSettings::NlsDateLanguage(), "FRENCH");
}

TEST(DestSettingsTest, DefaultFieldTypeIsKeptInConfigIni)
{
    TTempHome Home;
    TDBImportSettings::Load();
    EXPECT_EQ(TDBImportSettings::DefaultFieldType(), "");
    TDBImportSettings::SetDefaultFieldType("varchar2(400)");
    // Setting the default field type writes it at once to the DBImport section of the file at
    // GetConfigIniPath, with no separate Save call.
    EXPECT_EQ(TIniFile(GetConfigIniPath()).ReadString("DBImport", "DefaultFieldType", ""), "varchar2(400)");
    TDBImportSettings::SetDefaultFieldType("");
    // After setting an empty value and reloading, the type reads back empty.
    TDBImportSettings::Load();
    EXPECT_EQ(TDBImportSettings::DefaultFieldType(), "");
}
