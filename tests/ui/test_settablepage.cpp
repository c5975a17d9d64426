// The destination page on a real Sqlite database: the tables listed, the update key offered only
// for Update and Upsert (unique keys first), the page's checks in their order, a session's
// settings shown, the table named like the source chosen, Save To SQL File, and "Create New
// Table" through the Create Table hook.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableDestOptions.h"
#include "engine/USourceOptions.h"
#include "platform/UIniFile.h"
#include "platform/UNameValueList.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UFindComponent.h"
#include "ui/USetTableDlg.h"
#include "ui/UTableDestController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;

namespace {

template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

QStringList Items(const QComboBox& Box)
{
    QStringList L;
    for (int i = 0; i < Box.count(); ++i)
        L << Box.itemText(i);
    return L;
}

// A Sqlite destination with two tables, and the destination page over it.
class SetTablePageTest : public ::testing::Test {
protected:
    // TestApp comes before any widget is made. The hooks are reset so that a Create Table hook set
    // by an earlier test cannot enable "Create New Table" here. The ASSERT on the logon ends the
    // setup early, and gtest then skips the test body.
    void SetUp() override
    {
        TestApp();
        // The main window's start-up (another test) may have set them.
        DestPageHooks() = TDestPageHooks();
        Factory = CreateDBObjectFactory("Sqlite");
        TNameValueList Params;
        Params.Add("database", Dir.File("dest.db"));
        ASSERT_TRUE(Factory->GetDBLogon().LogonByCmdParams(Params));
        // The conversion factory is bound to the same connection, so the options built from both
        // see the tables created below.
        Convert.SetConnection(&Factory->GetConnection());
        // ORDERS gets a unique index on CODE, which makes CODE its one unique single-column key.
        // PEOPLE has no index, so its key list is just its columns in table order.
        Exec("create table ORDERS (ID integer, CODE varchar(10), NAME varchar(20), CREATED date)");
        Exec("create unique index ORDERS_CODE on ORDERS (CODE)");
        Exec("create table PEOPLE (PID integer, NAME varchar(20))");
    }
    // The hooks are reset again so this test's hook does not reach later tests. The page is
    // destroyed before the logoff, while the connection it listed tables from is still open.
    void TearDown() override
    {
        DestPageHooks() = TDestPageHooks();
        Page.reset();
        Factory->GetDBLogon().Logoff();
    }
    void Exec(const std::string& SQL) { Factory->GetConnection().ExecSQL(SQL); }

    // Builds the page after the options were prepared (as a wizard loads a session first).
    void MakePage()
    {
        // The caller must have filled Options first, because the controller takes the raw pointer
        // as it stands. The package binds the page's controls before the controller binds the
        // package. The change callback is installed after binding, so none of the binding is
        // counted. The page is shown last, so isHidden and isVisible reflect the controller's
        // choices.
        Page = std::make_unique<TSetTableDlg>();
        Package.Bind(*Page);
        Controller.SetOptions(Options.get());
        Controller.BindUIPackage(&Package);
        Controller.SetOnChange([this](TSender) { ++Changes; });
        Page->show();
    }
    template <typename T>
    T* Control(const char* Name)
    {
        return Find<T>(*Page, Name);
    }
    // Lets a test set the page's values through the controller's view instead of driving each
    // control.
    TDestTableView& View() { return *Controller.TableController().TableView(); }

    quill::test::TTempHome Home;
    quill::test::TTempDir Dir;
    std::unique_ptr<TDBObjectFactory> Factory;
    TDBConvertObjectFactory Convert;
    std::unique_ptr<TTableDestOptions> Options;
    std::unique_ptr<TSetTableDlg> Page;
    TTableDestUIPackage Package;
    TTableDestController Controller;
    // Counts every OnChange report from the controller; each test checks exact counts against it.
    int Changes = 0;
};

} // namespace

TEST_F(SetTablePageTest, ListsTablesAndOffersTheUpdateKeyOnlyForUpdateAndUpsert)
{
    Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    MakePage();
    // Sqlite has no schemas: the schema box is not shown.
    EXPECT_TRUE(Control<QComboBox>("cbbDestSchema")->isHidden());
    auto* Tables = Control<QComboBox>("cbbDestTable");
    // The list is sorted by name, as the later test shows when AAA and INVOICES sort ahead of
    // ORDERS. Nothing is selected at first, so the current index is -1.
    EXPECT_EQ(Items(*Tables), QStringList({"ORDERS", "PEOPLE"}));
    EXPECT_EQ(Tables->currentIndex(), -1);
    // Without the Create Table dialog there is nothing to create a table with.
    EXPECT_FALSE(Control<QToolButton>("btnNewTable")->isEnabled());

    // Choosing a table reports exactly one change. It also fills the key list with CODE first,
    // because of its unique index, followed by ID, NAME and CREATED in table order.
    Tables->setCurrentIndex(0);
    EXPECT_EQ(Changes, 1);
    // Unique single-column keys first, then the other columns in table order.
    EXPECT_EQ(Items(*Control<QComboBox>("cbbUpdateKey")), QStringList({"CODE", "ID", "NAME", "CREATED"}));
    EXPECT_EQ(Options->GetDestTable(), "ORDERS");
    // Every edit rebuilds the destination structure from the live table.
    EXPECT_EQ(Options->GetDestFieldNames(), (std::vector<std::string>{"ID", "CODE", "NAME", "CREATED"}));

    struct TCase {
        const char* LoadType;
        bool KeyShown;
    };
    // Only Update and Upsert show the key box and its label. Each choice is written to the options
    // at once, and LoadTypeName turns it back into the same text.
    const TCase Cases[] = {{"Update", true}, {"Append", false}, {"Upsert", true}, {"Replace", false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.LoadType);
        Control<QComboBox>("cbbLoadType")->setCurrentText(Case.LoadType);
        EXPECT_EQ(!Control<QComboBox>("cbbUpdateKey")->isHidden(), Case.KeyShown);
        EXPECT_EQ(!Control<QLabel>("lblUpdateKey")->isHidden(), Case.KeyShown);
        EXPECT_STREQ(LoadTypeName(Options->GetLoadType()), Case.LoadType);
    }
    Control<QComboBox>("cbbLoadType")->setCurrentText("Upsert");
    Control<QComboBox>("cbbUpdateKey")->setCurrentText("CODE");
    EXPECT_EQ(Options->GetUpdateKey(), "CODE");
    quill::test::SaveScreenshot(*Page, "set_table_page");

    // Another table: its own keys; the key stays when the new table has it.
    Tables->setCurrentText("PEOPLE");
    // PEOPLE has no CODE column, so the chosen key CODE is dropped and the box is empty. NAME,
    // chosen next, exists in ORDERS too, so it survives the switch back.
    EXPECT_EQ(Items(*Control<QComboBox>("cbbUpdateKey")), QStringList({"PID", "NAME"}));
    EXPECT_EQ(Control<QComboBox>("cbbUpdateKey")->currentText(), "");
    Control<QComboBox>("cbbUpdateKey")->setCurrentText("NAME");
    Tables->setCurrentText("ORDERS");
    EXPECT_EQ(Control<QComboBox>("cbbUpdateKey")->currentText(), "NAME");
}

TEST_F(SetTablePageTest, ChecksStopAtTheFirstMissingSetting)
{
    struct TCase {
        const char* Table;
        const char* LoadType;
        const char* Key;
        const char* SaveTo;
        const char* SqlFile;
        const char* Message; // "" when the page is valid
    };
    // The rows follow the checks' order: table first, then the key for Update and Upsert (whatever
    // the target), then the file name when saving to an SQL file. Append and Replace need no key,
    // and Replace to a database table needs nothing more. An empty Message marks a valid page.
    const TCase Cases[] = {
        {"", "Update", "", "SQL File", "", "select table name"},
        {"ORDERS", "Update", "", "SQL File", "", "select update key"},
        {"ORDERS", "Upsert", "", "Database Table", "", "select update key"},
        {"ORDERS", "Upsert", "ID", "SQL File", "", "enter SQL file name"},
        {"ORDERS", "Append", "", "SQL File", "", "enter SQL file name"},
        {"ORDERS", "Append", "", "SQL File", "out.sql", ""},
        {"ORDERS", "Replace", "", "Database Table", "", ""},
    };
    Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    MakePage();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Table) + "/" + Case.LoadType + "/" + Case.SaveTo);
        // The table is set before the key, since choosing a table rebuilds the key list the key is
        // picked from.
        View().SetTable(Case.Table);
        View().SetLoadType(Case.LoadType);
        View().SetUpdateKey(Case.Key);
        View().SetSaveTo(Case.SaveTo);
        View().SetSqlFile(Case.SqlFile);
        QString Shown;
        // The message box is answered only where one is expected. For a valid page, Shown stays
        // empty and equals the empty Message.
        if (*Case.Message != 0)
            AnswerMessageBox(Shown);
        EXPECT_EQ(Controller.IsValid(), *Case.Message == 0);
        EXPECT_EQ(Shown.toStdString(), Case.Message);
    }
}

TEST_F(SetTablePageTest, SessionSettingsAreShownAndAStaleKeyIsRefused)
{
    Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    // The lower-case table name is matched to the catalog's ORDERS. The key names no column of
    // ORDERS, so the page must leave the key empty.
    Options->TableOptions().FDestTable = "orders"; // another case than the catalog's
    Options->TableOptions().FLoadType = TLoadType::Update;
    Options->TableOptions().FUpdateKey = "NOT_A_COLUMN";
    Options->TableOptions().FSaveTo = "SQL File";
    Options->TableOptions().FSaveToSqlFile = "out.sql";
    Options->TableOptions().FSqlToSqlEncoding = "UTF-8";
    MakePage();
    Controller.LoadSessionOptions();
    // Loading a session's settings reports no change.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Control<QComboBox>("cbbDestTable")->currentText(), "ORDERS");
    EXPECT_EQ(Control<QComboBox>("cbbLoadType")->currentText(), "Update");
    EXPECT_FALSE(Control<QComboBox>("cbbUpdateKey")->isHidden());
    EXPECT_EQ(Control<QComboBox>("cbbUpdateKey")->currentText(), "");
    EXPECT_EQ(Control<QLineEdit>("edtSqlFile")->text(), "out.sql");
    EXPECT_TRUE(Control<QLineEdit>("edtSqlFile")->isEnabled());
    EXPECT_TRUE(Control<QComboBox>("cbbEncoding")->isEnabled());
    EXPECT_EQ(Control<QComboBox>("cbbEncoding")->currentText(), "UTF-8");
    QString Shown;
    // With Update chosen and the stale key refused, validation stops at the key check.
    AnswerMessageBox(Shown);
    EXPECT_FALSE(Controller.IsValid());
    EXPECT_EQ(Shown, "select update key");

    // Back to the database table: the file settings are disabled again.
    Control<QRadioButton>("rgSaveToItem0")->click();
    // rgSaveToItem0 is "Database Table". Choosing it disables the file name and encoding and
    // writes the choice to the options.
    EXPECT_FALSE(Control<QLineEdit>("edtSqlFile")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>("cbbEncoding")->isEnabled());
    EXPECT_EQ(Options->GetSaveTo(), "Database Table");
}

TEST_F(SetTablePageTest, SourceNamedLikeATableChoosesItAndAnUnknownNameKeepsTheChoice)
{
    Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    MakePage();
    // Only FObjectName matters to the controller here; the other members are stubs that satisfy
    // the abstract interface.
    struct TFakeSource : TSourceOptions {
        void CreateReader() override {}
        void PrepareReader() override {}
        void GetDesc(std::string& Text) override { Text = "fake"; }
        void GetShortName(std::string& Text) override { Text = "fake"; }
        void SetSource(const std::string&) override {}
        void SetParam(const std::string&, const std::string&) override {}
        void GetParam(const std::string&, std::string&) override {}
        std::string ClassName() const override { return "TFakeSource"; }
    } Source;
    Controller.SetSourceOptions(&Source);
    // "people" selects PEOPLE despite the case and reports one change. "invoices" names no table,
    // so the choice stays PEOPLE and the count stays 1.
    Source.FObjectName = "people";
    Controller.SourceChanged();
    EXPECT_EQ(Control<QComboBox>("cbbDestTable")->currentText(), "PEOPLE");
    EXPECT_EQ(Options->GetDestTable(), "PEOPLE");
    EXPECT_EQ(Changes, 1);
    Source.FObjectName = "invoices";
    Controller.SourceChanged();
    EXPECT_EQ(Control<QComboBox>("cbbDestTable")->currentText(), "PEOPLE");
    EXPECT_EQ(Changes, 1);
}

TEST_F(SetTablePageTest, NewTableComesFromTheCreateTableHookAndIsSelected)
{
    // The hook stands in for the Create Table dialog. It checks it was given the page's factory,
    // creates the table on that same connection, returns the name through Table and returns true
    // to mean a table was made.
    DestPageHooks().CreateTable = [this](QWidget*, TDBObjectFactory& F, const TTableCreateHelper&, QString& Table,
                                         QString*) {
        EXPECT_EQ(&F, Factory.get());
        F.GetConnection().ExecSQL("create table INVOICES (NO integer)");
        Table = "INVOICES";
        return true;
    };
    Options = std::make_unique<TTableDestOptions>(Factory.get(), &Convert);
    MakePage();
    auto* NewTable = Control<QToolButton>("btnNewTable");
    // The button is enabled only because the hook is set; without it the first test finds it
    // disabled.
    ASSERT_TRUE(NewTable->isEnabled());
    NewTable->click();
    auto* Tables = Control<QComboBox>("cbbDestTable");
    // After creation, the list is reread and sorted. INVOICES is selected and written to the
    // options with a single change.
    EXPECT_EQ(Items(*Tables), QStringList({"INVOICES", "ORDERS", "PEOPLE"}));
    EXPECT_EQ(Tables->currentText(), "INVOICES");
    EXPECT_EQ(Options->GetDestTable(), "INVOICES");
    EXPECT_EQ(Changes, 1);

    // "Refresh Tables" keeps the choice.
    Exec("create table AAA (X integer)");
    // AAA sorts first, yet the current table stays INVOICES.
    Control<QToolButton>("btnRefreshTables")->click();
    EXPECT_EQ(Items(*Tables), QStringList({"AAA", "INVOICES", "ORDERS", "PEOPLE"}));
    EXPECT_EQ(Tables->currentText(), "INVOICES");
}

TEST_F(SetTablePageTest, WrongOptionsAndPackagesAreCastErrors)
{
    // A bare controller with no page or options is enough, since the type checks happen on the
    // call itself.
    TTableDestController C;
    struct TOther : TDataConvertModel {
        void SaveToFile(const std::string&, const std::string&) override {}
        void LoadFromIni(const TIniFile&, const std::string&) override {}
        bool IsSame(const TDataConvertModel&) const override { return false; }
        std::string ClassName() const override { return "TOther"; }
    } Other;
    try {
        // SetOptions refuses a model that is not a TTableDestOptions, and the message names the
        // real type taken from ClassName. FAIL is reached only if nothing is thrown.
        C.SetOptions(&Other);
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Cast Error: TDataConvertModel to TTableDestOptions, Real type: TOther");
    }
    TDestSchemaUIPackage Wrong;
    try {
        // BindUIPackage refuses another page's package in the same way.
        C.BindUIPackage(&Wrong);
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Cast Error: TPartUIPackage to TTableDestUIPackage, Real type: TDestSchemaUIPackage");
    }
}
