// The Create Table dialog on a real Sqlite file: a proposal becomes a table whose statements are
// the ones "View SQL" showed, input errors keep the dialog open, a failing statement is reported,
// the structure view refuses edits; "Auto Detect" and the whole-table types.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableCreateHelper.h"
#include "db/UTableCreator.h"
#include "platform/UIniFile.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UCreateTableCommand.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UFindComponent.h"
#include "ui/USqlMessageForm.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::SaveScreenshot;
using quill::test::TestApp;
using quill::test::WaitFor;
using quill::test::WhenModal;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// Shorthand over FindComponentOrRaise, so each lookup of a dialog's child widget by object name is
// one short call whatever the widget type.
template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// Actions are looked up like widgets; the tests use this for the view menu items pmiViewSQL and
// pmiViewForm, which switch the dialog between form and SQL text.
QAction* FindAction(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<QAction>(Owner, Name);
}

// Gives an empty QString when the cell has no item, so an unfilled cell can be compared with ""
// instead of dereferencing null, as with the blank row InsertColumn adds in
// WholeTableTypesAndAutoDetect.
QString Cell(QWidget& Dialog, const char* Grid, int Row, int Column)
{
    const QTableWidgetItem* Item = Find<QTableWidget>(Dialog, Grid)->item(Row, Column);
    return Item != nullptr ? Item->text() : QString();
}

// Dereferences item() without a check, so the cell must already hold an item; the rows filled from
// a proposal and the rows added by InsertColumn or InsertIndex are the ones the tests write to.
void SetCell(QWidget& Dialog, const char* Grid, int Row, int Column, const QString& Text)
{
    Find<QTableWidget>(Dialog, Grid)->item(Row, Column)->setText(Text);
}

// Always works on grdColumns; the check state is set through the item, which the dialog reacts to,
// as the Not Null test shows when unchecking Not Null also unchecks the key.
void SetChecked(QWidget& Dialog, int Row, int Column, bool Checked)
{
    Find<QTableWidget>(Dialog, "grdColumns")->item(Row, Column)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// The statement Sqlite keeps for a table: the text it was given, its keywords "CREATE TABLE" in
// upper case.
std::string AsSqliteKeepsIt(const std::string& CreateSql)
{
    // Only the first 12 characters are replaced, so the text must begin with "create table" in
    // lower case; for example "create table \"person_list\" (...)" becomes "CREATE TABLE
    // \"person_list\" (...)" with the rest unchanged.
    return "CREATE TABLE" + CreateSql.substr(std::string("create table").size());
}

// Each test gets a fresh home and temp directory and is logged on to a new dest.db inside it, so
// no table carries over from one test to the next.
class CreateTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The logon reads its settings from an ini section, so the section TargetDB is written
        // here with the Sqlite type and the file in the temp directory before LogonByIni reads it.
        TIniFile Ini("");
        Ini.WriteString("TargetDB", "DBType", "Sqlite");
        Ini.WriteString("TargetDB", "Database", Dir.File("dest.db"));
        ASSERT_TRUE(Factory->GetDBLogon().LogonByIni(Ini, "TargetDB"));
    }
    // Logging off here lets the next test's SetUp log on to its own file.
    void TearDown() override { Factory->GetDBLogon().Logoff(); }

    // Every value comes back as text, and a NULL comes back as "<null>" so it is told apart from
    // an empty string, as in the dflt_value of id in the first test.
    TRows Query(const std::string& SQL)
    {
        TRows Rows;
        auto Q = Factory->GetConnection().OpenQuery(SQL);
        while (Q->Fetch()) {
            std::vector<std::string> Row;
            for (int i = 0; i < Q->FieldCount(); ++i)
                Row.push_back(Q->IsNull(i) ? "<null>" : Q->AsText(i));
            Rows.push_back(Row);
        }
        return Rows;
    }

    // A dialog for the Sqlite file with the proposal's columns, not shown.
    std::unique_ptr<TCreateTableDlg> ProposalDialog(const TNameValueList& Columns)
    {
        auto Dialog = std::make_unique<TCreateTableDlg>();
        // The creator is set before the columns are filled; the Oracle case shows that the creator
        // decides how proposed names and types are adapted.
        Dialog->SetTableCreatorForDialog(Creator.get());
        Dialog->SetupSchemaList(Factory->GetDBDictionary());
        Dialog->SetTableName("items");
        Dialog->FillProposedColumns(Columns);
        return Dialog;
    }

    // Members are initialised in declaration order, so Home and Dir exist before SetUp writes
    // dest.db, and Factory is built before the Creator lambda reads it.
    quill::test::TTempHome Home;
    quill::test::TTempDir Dir;
    std::unique_ptr<TDBObjectFactory> Factory = CreateDBObjectFactory("Sqlite");
    // The creator runs its statements through the factory's executor, so the tables it makes land
    // in the same Sqlite file the fixture logged on to.
    std::unique_ptr<TTableCreator> Creator = [this] {
        auto Made = TDBObjectFactory::CreateTableCreator("Sqlite");
        Made->SetExecutor(&Factory->GetSqlExecutor());
        return Made;
    }();
};

// The proposal's names are not valid as they stand: the space in "person list" and the dot in
// "full.name" both become underscores in the dialog.
TEST_F(CreateTableTest, AProposalBecomesTheTableTheSqlViewShowed)
{
    TTableCreateHelper Proposal;
    Proposal.FTableName = "person list";
    Proposal.FMappedColumns.Add("id", "INTEGER");
    Proposal.FMappedColumns.Add("full.name", "TEXT");
    // An empty proposed type becomes TEXT in the grid, as the Types list checks for row 2.
    Proposal.FMappedColumns.Add("born", "");
    Proposal.FMappedColumns.Add("price", "REAL");

    QString SqlView, Message, MessageSql;
    bool MessageIsError = true;
    // The handler runs once the dialog goes modal, while ShowCreateTableDlg below is still blocked
    // in it; it must be registered before that call or nothing would answer the dialog.
    WhenModal([&](QWidget* Dialog) {
        EXPECT_EQ(Dialog->windowTitle(), "Create Table");
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "edtTableName")->text(), "person_list");
        EXPECT_TRUE(Find<QComboBox>(*Dialog, "cbbSchema")->isHidden()) << "Sqlite has no schemas";
        const QStringList Names = {"id", "full_name", "born", "price"};
        const QStringList Types = {"INTEGER", "TEXT", "TEXT", "REAL"};
        for (int Row = 0; Row < 4; ++Row) {
            EXPECT_EQ(Cell(*Dialog, "grdColumns", Row, TCreateTableDlg::clmFieldName), Names[Row]);
            EXPECT_EQ(Cell(*Dialog, "grdColumns", Row, TCreateTableDlg::clmDataType), Types[Row]);
        }
        // The user keys the id, gives price a default and a unique index.
        SetChecked(*Dialog, 0, TCreateTableDlg::clmPK, true);
        SetCell(*Dialog, "grdColumns", 3, TCreateTableDlg::clmDefaultValue, "9.5");
        // The index grid is on the second tab; the form tab is chosen again afterwards so the
        // screenshot shows the columns.
        Find<QTabWidget>(*Dialog, "pcTable")->setCurrentIndex(1);
        QTest::mouseClick(Find<QToolButton>(*Dialog, "btnInsertIndex"), Qt::LeftButton);
        SetCell(*Dialog, "grdIndexes", 0, TCreateTableDlg::clmIndexName, "ix_price");
        SetCell(*Dialog, "grdIndexes", 0, TCreateTableDlg::clmColumns, "price");
        SetCell(*Dialog, "grdIndexes", 0, TCreateTableDlg::clmIndexType, "UNIQUE");
        Find<QTabWidget>(*Dialog, "pcTable")->setCurrentIndex(0);
        SaveScreenshot(*Dialog, "create-table-form");

        // The SQL view only shows the generated statements; its text is kept to compare with the
        // statements the message form reports after OK.
        FindAction(*Dialog, "pmiViewSQL")->trigger();
        EXPECT_EQ(Find<QToolButton>(*Dialog, "btnChangeView")->text(), "View SQL");
        EXPECT_TRUE(Find<QWidget>(*Dialog, "pnlSql")->isVisible());
        EXPECT_FALSE(Find<QWidget>(*Dialog, "pnlDesign")->isVisible());
        SqlView = Find<QsciScintilla>(*Dialog, "synSql")->text();
        SaveScreenshot(*Dialog, "create-table-sql");
        FindAction(*Dialog, "pmiViewForm")->trigger();
        EXPECT_EQ(Find<QToolButton>(*Dialog, "btnChangeView")->text(), "View Form");
        EXPECT_EQ(Query("select count(*) from sqlite_master where name = 'person_list'")[0][0], "0")
            << "viewing the SQL runs nothing";

        // OK runs the statements and then shows the Sql Message form modally over the dialog; this
        // inner handler is registered before the click so it can read the result and close the
        // form.
        WhenModal(
            [&](QWidget* Form) {
                EXPECT_EQ(Form->windowTitle(), "Sql Message");
                auto* SqlMessage = qobject_cast<TSqlMessageForm*>(Form);
                Message = SqlMessage->Message();
                MessageSql = SqlMessage->Sql();
                MessageIsError = SqlMessage->IsError();
                SaveScreenshot(*Form, "sql-message");
                QTest::mouseClick(Find<QPushButton>(*Form, "btnClose"), Qt::LeftButton);
            },
            Dialog);
        QTest::mouseClick(Find<QPushButton>(*Dialog, "OKBtn"), Qt::LeftButton);
    });
    QString Created;
    // Returns true once the table is made, and Created gets the adjusted name, not the proposal's
    // "person list".
    ASSERT_TRUE(ShowCreateTableDlg(nullptr, *Factory, Proposal, Created));
    EXPECT_EQ(Created, "person_list");
    EXPECT_EQ(Message, "Table created.");
    EXPECT_FALSE(MessageIsError);
    EXPECT_EQ(MessageSql, SqlView) << "the statements shown are the statements run";

    // Ordering by cid gives the columns in the order they were created; pk is 1 only for id, and
    // dflt_value holds "9.5" for price only.
    const TRows Columns = Query("select name, type, pk, dflt_value from pragma_table_info('person_list') order by cid");
    const TRows Expected = {{"id", "INTEGER", "1", "<null>"},
                            {"full_name", "TEXT", "0", "<null>"},
                            {"born", "TEXT", "0", "<null>"},
                            {"price", "REAL", "0", "9.5"}};
    EXPECT_EQ(Columns, Expected);
    const std::string Sql = SqlView.toStdString();
    // The SQL view holds the create table statement followed by the create unique index statement
    // on a new line; cutting at that line leaves only what Sqlite keeps in sqlite_master for the
    // table.
    const std::string CreateSql = Sql.substr(0, Sql.find("\ncreate unique index"));
    EXPECT_EQ(Query("select sql from sqlite_master where name = 'person_list'")[0][0], AsSqliteKeepsIt(CreateSql));
    // The index typed as ix_price is stored with the table name appended, and the sqlite_autoindex
    // entries Sqlite makes on its own are filtered out.
    EXPECT_EQ(Query("select name from sqlite_master where type = 'index' and tbl_name = 'person_list' "
                    "and name not like 'sqlite_autoindex%'"),
              (TRows{{"ix_price_person_list"}}));
}

// Each case starts from a valid two-column proposal, makes one change, and expects CheckInput to
// return exactly one message; row numbers in the messages are 1-based, so grid row 1 is reported
// as "Row: 2".
TEST_F(CreateTableTest, InputErrorsNameTheirPlaceAndRunNothing)
{
    TNameValueList Columns;
    Columns.Add("a", "INTEGER");
    Columns.Add("b", "TEXT");
    struct TCase {
        const char* Name;
        std::function<void(TCreateTableDlg&)> Change;
        QString Message;
    } Cases[] = {
        {"no table name", [](TCreateTableDlg& D) { D.SetTableName("  "); }, "Please input Table Name"},
        {"bad table name", [](TCreateTableDlg& D) { Find<QLineEdit>(D, "edtTableName")->setText("a/b"); },
         "Table Name can not contain char \" /  \"."},
        {"no columns", [](TCreateTableDlg& D) { D.FillProposedColumns(TNameValueList()); }, "No Field, Please add"},
        {"no field name", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 1, 0, " "); },
         "Please input Field Name, Row: 2"},
        {"no type", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 1, 1, ""); }, "Please select Data Type, Row: 2"},
        {"statement in a type", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 1, 1, "TEXT; drop table x"); },
         "Data Type can not contain char \" ; \": TEXT; drop table x Row: 2"},
        {"open type", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 1, 1, "TEXT) --"); },
         "Data Type has unbalanced parentheses: TEXT) -- Row: 2"},
        {"number default", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 0, 2, "1 or 1"); },
         "Default Value of a INTEGER column must be a number: 1 or 1 Row: 1"},
        {"duplicate column", [](TCreateTableDlg& D) { SetCell(D, "grdColumns", 1, 0, "a"); },
         "Duplicate column name \"a\" at row 1 and row 2"},
        {"key on a blob",
         [](TCreateTableDlg& D) {
             // A BLOB column is given the key, which CheckInput refuses.
             SetCell(D, "grdColumns", 1, 1, "BLOB");
             SetChecked(D, 1, TCreateTableDlg::clmPK, true);
         },
         "can not set primary key to data type BLOB"},
        {"index without columns",
         [](TCreateTableDlg& D) {
             // The index gets a name but no columns.
             D.InsertIndex();
             SetCell(D, "grdIndexes", 0, 0, "ix_a");
         },
         "Please input Columns, Row: 1"},
        {"duplicate index",
         [](TCreateTableDlg& D) {
             // Two indexes share the name ix_a but cover different columns, so only the name clash
             // is reported.
             D.InsertIndex();
             SetCell(D, "grdIndexes", 0, 0, "ix_a");
             SetCell(D, "grdIndexes", 0, 1, "a");
             D.InsertIndex();
             SetCell(D, "grdIndexes", 1, 0, "ix_a");
             SetCell(D, "grdIndexes", 1, 1, "b");
         },
         "Duplicate index name \"ix_a\" at row 1 and row 2"},
    };
    // A fresh dialog per case keeps one case's change from affecting the next, and SCOPED_TRACE
    // puts the case name on any failure.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Dialog = ProposalDialog(Columns);
        // An empty string from CheckInput means the input passes, so the change is the only cause
        // of the message checked next.
        EXPECT_EQ(Dialog->CheckInput(), "") << "the proposal itself is valid";
        C.Change(*Dialog);
        EXPECT_EQ(Dialog->CheckInput(), C.Message);
    }
    // The refused key is taken back.
    auto Dialog = ProposalDialog(Columns);
    SetCell(*Dialog, "grdColumns", 1, 1, "BLOB");
    SetChecked(*Dialog, 1, TCreateTableDlg::clmPK, true);
    // The return value is not used here; what is checked is that CheckInput unchecks the refused
    // key as it reports it.
    Dialog->CheckInput();
    EXPECT_EQ(Find<QTableWidget>(*Dialog, "grdColumns")->item(1, TCreateTableDlg::clmPK)->checkState(), Qt::Unchecked);

    // Through OK: the message shows, the dialog stays open, nothing is created.
    Dialog = ProposalDialog(Columns);
    // A default of "abc" on the INTEGER column in row 0 fails the number check.
    SetCell(*Dialog, "grdColumns", 0, 2, "abc");
    Dialog->show();
    QString Shown;
    // The message box is modal, so its answer is set up before OK is clicked; Shown receives the
    // box's text.
    AnswerMessageBox(Shown, Dialog.get());
    QTest::mouseClick(Find<QPushButton>(*Dialog, "OKBtn"), Qt::LeftButton);
    EXPECT_EQ(Shown, "Default Value of a INTEGER column must be a number: abc Row: 1");
    EXPECT_TRUE(Dialog->isVisible());
    // A zero modal result means OK did not accept the dialog.
    EXPECT_EQ(Dialog->ModalResultFlag(), 0);
    EXPECT_TRUE(Query("select name from sqlite_master where name = 'items'").empty());
}

TEST_F(CreateTableTest, AFailingCreateIsReportedAndKeepsTheInput)
{
    // The table already exists, so the dialog's create statement for items fails inside Sqlite.
    Factory->GetConnection().ExecSQL("create table items (x integer)");
    TNameValueList Columns;
    Columns.Add("a", "INTEGER");
    auto Dialog = ProposalDialog(Columns);
    Dialog->show();
    QString Message;
    bool IsError = false;
    WhenModal(
        [&](QWidget* Form) {
            auto* SqlMessage = qobject_cast<TSqlMessageForm*>(Form);
            Message = SqlMessage->Message();
            IsError = SqlMessage->IsError();
            // The reported SQL quotes the table name.
            EXPECT_TRUE(SqlMessage->Sql().startsWith("create table \"items\""));
            // Closing the form returns control to the dialog, which must stay open with the user's
            // columns.
            Form->close();
        },
        Dialog.get());
    QTest::mouseClick(Find<QPushButton>(*Dialog, "OKBtn"), Qt::LeftButton);
    EXPECT_TRUE(Message.startsWith("Table create failed.\n")) << Message.toStdString();
    EXPECT_TRUE(Message.contains("already exists")) << Message.toStdString();
    EXPECT_TRUE(IsError);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->ModalResultFlag(), 0);
    EXPECT_EQ(Cell(*Dialog, "grdColumns", 0, TCreateTableDlg::clmFieldName), "a");
}

// Oracle's dialect needs no connection here: the dialog only fills its grid and the type combo
// box.
TEST_F(CreateTableTest, WholeTableTypesAndAutoDetect)
{
    // Oracle's dialect: upper-case names, the two whole-table types; nothing runs here.
    auto Oracle = TDBObjectFactory::CreateTableCreator("Oracle");
    TCreateTableDlg Dialog;
    Dialog.SetTableCreatorForDialog(Oracle.get());
    TNameValueList Columns;
    Columns.Add("Price", "number");
    // "Price" and "price" both become PRICE in upper case, so the second gets the suffix _001.
    Columns.Add("price", "varchar2(255)");
    // With no proposed type, the note column takes the first whole-table type, nvarchar2(255).
    Columns.Add("note", "");
    Dialog.FillProposedColumns(Columns);
    auto* Mode = Find<QComboBox>(Dialog, "cbbFieldTypeMode");
    ASSERT_EQ(Mode->count(), 3);
    EXPECT_EQ(Mode->itemText(0), "Auto Detect");
    EXPECT_EQ(Mode->itemText(1), "nvarchar2(255)");
    EXPECT_EQ(Mode->itemText(2), "clob");
    const QStringList Names = {"PRICE", "PRICE_001", "NOTE"};
    const QStringList Proposed = {"number", "varchar2(255)", "nvarchar2(255)"};
    for (int Row = 0; Row < 3; ++Row) {
        EXPECT_EQ(Cell(Dialog, "grdColumns", Row, 0), Names[Row]);
        EXPECT_EQ(Cell(Dialog, "grdColumns", Row, 1), Proposed[Row]);
    }
    Mode->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand to act as the user picking clob.
    emit Mode->activated(2);
    for (int Row = 0; Row < 3; ++Row)
        EXPECT_EQ(Cell(Dialog, "grdColumns", Row, 1), "clob");
    // A type typed by hand in row 0; going back to Auto Detect must replace it with the proposed
    // number.
    SetCell(Dialog, "grdColumns", 0, 1, "date");
    Mode->setCurrentIndex(0);
    emit Mode->activated(0);
    for (int Row = 0; Row < 3; ++Row)
        EXPECT_EQ(Cell(Dialog, "grdColumns", Row, 1), Proposed[Row]) << "hand-made types return to the proposal too";

    // Unchecking Not Null takes the key and the auto increment with it.
    SetChecked(Dialog, 0, TCreateTableDlg::clmNotNull, true);
    SetChecked(Dialog, 0, TCreateTableDlg::clmPK, true);
    SetChecked(Dialog, 0, TCreateTableDlg::clmNotNull, false);
    EXPECT_EQ(Find<QTableWidget>(Dialog, "grdColumns")->item(0, TCreateTableDlg::clmPK)->checkState(), Qt::Unchecked);

    // Insert goes after the selected row; delete needs a selected row.
    auto* Grid = Find<QTableWidget>(Dialog, "grdColumns");
    // With row 0 current, InsertColumn puts a blank row at index 1 and pushes PRICE_001 down to
    // row 2.
    Grid->setCurrentCell(0, 0);
    Dialog.InsertColumn();
    EXPECT_EQ(Grid->rowCount(), 4);
    EXPECT_EQ(Cell(Dialog, "grdColumns", 1, 0), "");
    EXPECT_EQ(Cell(Dialog, "grdColumns", 2, 0), "PRICE_001");
    // The check that PRICE_001 is back in row 1 shows that the delete removed the new blank row,
    // the one the insert left current.
    Dialog.DeleteColumn();
    EXPECT_EQ(Grid->rowCount(), 3);
    EXPECT_EQ(Cell(Dialog, "grdColumns", 1, 0), "PRICE_001");
}

TEST_F(CreateTableTest, TheStructureViewShowsTheTableAndRefusesEdits)
{
    // The default is stored with its quotes, and the structure view shows it that way, as 'north'.
    Factory->GetConnection().ExecSQL(
        "create table orders (id integer primary key, region text not null default 'north', "
        "qty real)");
    // The two-column unique index is shown as the comma-joined "region,qty" with type UNIQUE.
    Factory->GetConnection().ExecSQL("create unique index ux_region on orders (region, qty)");
    bool Seen = false;
    WhenModal([&](QWidget* Dialog) {
        Seen = true;
        auto* Grid = Find<QTableWidget>(*Dialog, "grdColumns");
        ASSERT_EQ(Grid->rowCount(), 3);
        EXPECT_EQ(Cell(*Dialog, "grdColumns", 1, TCreateTableDlg::clmFieldName), "region");
        EXPECT_EQ(Cell(*Dialog, "grdColumns", 1, TCreateTableDlg::clmDefaultValue), "'north'");
        EXPECT_EQ(Grid->item(1, TCreateTableDlg::clmNotNull)->checkState(), Qt::Checked);
        EXPECT_EQ(Grid->item(0, TCreateTableDlg::clmPK)->checkState(), Qt::Checked);
        // The dictionary lists the row id key as the index "PRIMARY" besides ux_region.
        auto* Indexes = Find<QTableWidget>(*Dialog, "grdIndexes");
        // findItems searches every cell, so exactly one hit is required before its row is used for
        // the next two checks.
        const auto Found = Indexes->findItems("ux_region", Qt::MatchExactly);
        ASSERT_EQ(Found.size(), 1);
        EXPECT_EQ(Cell(*Dialog, "grdIndexes", Found[0]->row(), TCreateTableDlg::clmColumns), "region,qty");
        EXPECT_EQ(Cell(*Dialog, "grdIndexes", Found[0]->row(), TCreateTableDlg::clmIndexType), "UNIQUE");
        // Typing into a cell, a check box or the name changes nothing; the buttons are gone.
        Grid->setCurrentCell(2, TCreateTableDlg::clmFieldName);
        // The typed keys must leave the cell's text as it was, which shows the cells cannot be
        // edited.
        QTest::keyClicks(Grid, "zz");
        EXPECT_EQ(Cell(*Dialog, "grdColumns", 2, TCreateTableDlg::clmFieldName), "qty");
        EXPECT_FALSE(Grid->item(2, TCreateTableDlg::clmNotNull)->flags().testFlag(Qt::ItemIsUserCheckable));
        EXPECT_TRUE(Find<QLineEdit>(*Dialog, "edtTableName")->isReadOnly());
        for (const char* Button : {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"})
            EXPECT_TRUE(Find<QToolButton>(*Dialog, Button)->isHidden()) << Button;
        SaveScreenshot(*Dialog, "create-table-struct");
        QTest::mouseClick(Find<QPushButton>(*Dialog, "OKBtn"), Qt::LeftButton);
    });
    // An empty schema name is passed, since Sqlite has none; OK only closes the view.
    ShowTableStructDlg(nullptr, *Factory, "", "orders");
    EXPECT_TRUE(Seen);
    // The table's columns are unchanged after the view closes.
    EXPECT_EQ(Query("select group_concat(name) from pragma_table_info('orders')")[0][0], "id,region,qty");
}

// The browser path opens the dialog with no proposal, so the grid and the name start empty.
TEST_F(CreateTableTest, TheBrowserCreatesAnEmptyTable)
{
    WhenModal([&](QWidget* Dialog) {
        EXPECT_EQ(Find<QTableWidget>(*Dialog, "grdColumns")->rowCount(), 0);
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "edtTableName")->text(), "");
        Find<QLineEdit>(*Dialog, "edtTableName")->setText("Notes");
        QTest::mouseClick(Find<QToolButton>(*Dialog, "btnInsertColumn"), Qt::LeftButton);
        SetCell(*Dialog, "grdColumns", 0, TCreateTableDlg::clmFieldName, "body");
        SetCell(*Dialog, "grdColumns", 0, TCreateTableDlg::clmDataType, "TEXT");
        // The Sql Message form that follows OK is closed as soon as it appears.
        WhenModal([](QWidget* Form) { Form->close(); }, Dialog);
        QTest::mouseClick(Find<QPushButton>(*Dialog, "OKBtn"), Qt::LeftButton);
    });
    QString Created;
    // The created name keeps the user's case, "Notes".
    ASSERT_TRUE(TNewTableCreator::Execute(nullptr, *Factory, "", Created));
    EXPECT_EQ(Created, "Notes");
    EXPECT_EQ(Query("select name, type from pragma_table_info('Notes')"), (TRows{{"body", "TEXT"}}));
}

} // namespace
