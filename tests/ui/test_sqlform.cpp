// The SQL window on a real Sqlite file: the query and script paths, DEFINE and macro
// substitution, progress and affected rows, a failing statement, Stop, copying from the grid,
// record numbers, grid edits and read-only results; the database browser in the main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include "db/UDBConnection.h"
#include "db/UDBObjectFactory.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UDBObjectView.h"
#include "ui/UFindComponent.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultGrid.h"
#include "ui/UTableDestController.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TestApp;
using quill::test::WaitLong;
using quill::test::WhenModal;

namespace {

std::string Value(TDBConnection& Conn, const std::string& Sql)
{
    auto Q = Conn.OpenQuery(Sql);
    return Q->Fetch() ? Q->AsText(0) : std::string("<none>");
}

// Four values are appended, so index 4 lies past the end of the row; the second half replaces
// values in place and checks that a change of length or nullness in one slot leaves its neighbours
// as they were.
TEST(SqlRowTest, CompactValuesNullsAndReplacements)
{
    TSqlRow Row;
    Row.Append("abc");
    Row.AppendNull();
    Row.Append("");
    Row.Append("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Row.Value(0), "abc");
    EXPECT_TRUE(Row.IsNull(1));
    // A NULL reads as empty text, so IsNull is the only thing that tells slot 1 apart from the
    // real empty string in slot 2.
    EXPECT_TRUE(Row.Value(1).isEmpty());
    EXPECT_FALSE(Row.IsNull(2));
    EXPECT_EQ(Row.Value(3), QString::fromUtf8("été"));
    // Reading an index that was never appended gives empty text rather than failing.
    EXPECT_TRUE(Row.Value(4).isEmpty());
    // a longer value, a shorter one and NULL in place keep the others where they are
    Row.Set(0, std::string("a much longer value"));
    Row.Set(1, std::string("x"));
    Row.Set(3, std::nullopt);
    EXPECT_EQ(Row.Value(0), "a much longer value");
    EXPECT_EQ(Row.Value(1), "x");
    // Setting a value over a NULL clears the NULL flag.
    EXPECT_FALSE(Row.IsNull(1));
    EXPECT_TRUE(Row.IsNull(3));
    EXPECT_FALSE(Row.IsNull(2));
}

// Each test gets a fresh Sqlite file in a temporary directory, a person table with three rows (Ann
// with a NULL note, Bob with 'x', Cy with 'y') and a shown TSqlForm bound to the factory.
class SqlFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        FFactory = CreateDBObjectFactory("Sqlite");
        Conn().SetDatabase(FDir.File("sqlwin.db"));
        Conn().Open();
        // thousands of single-row commits need not wait for the disk here
        Conn().ExecSQL("PRAGMA synchronous=OFF");
        Conn().ExecSQL("PRAGMA journal_mode=MEMORY");
        // The counts, cells and row positions asserted later all assume exactly these three rows.
        Conn().ExecSQL("create table person (id integer primary key, name varchar(20), note text)");
        Conn().ExecSQL("insert into person values (1, 'Ann', null), (2, 'Bob', 'x'), (3, 'Cy', 'y')");
        FForm = std::make_unique<TSqlForm>();
        // The unique_ptr owns the form; if Qt also deleted it on close, the reset in TearDown
        // would delete it a second time.
        FForm->setAttribute(Qt::WA_DeleteOnClose, false);
        FForm->SetDBObjectFactory(FFactory.get());
        FForm->resize(800, 600);
        FForm->show();
    }
    void TearDown() override
    {
        // The form is destroyed first, while the connection it was given is still open.
        FForm.reset();
        Conn().Close();
    }
    TDBConnection& Conn() { return FFactory->GetConnection(); }

    // Runs Sql as the user does (F8) and waits for the run to end.
    void Run(const QString& Sql)
    {
        FForm->SetSql(Sql);
        bool Done = false;
        // The handler is connected before the action fires, so a run that ends at once still sets
        // Done; it is disconnected afterwards because the lambda refers to a local that dies when
        // Run returns.
        auto C = QObject::connect(FForm.get(), &TSqlForm::RunFinished, [&Done] { Done = true; });
        FindComponentOrRaise<QAction>(*FForm, "actRunSql")->trigger();
        // The SQL is streamed into the failure message, so a hung run names its own statement.
        ASSERT_TRUE(WaitLong([&] { return Done; })) << Sql.toStdString();
        QObject::disconnect(C);
    }
    QString Info() const { return FForm->Info().toPlainText(); }
    // Reads a cell's display text through the model's default role.
    QString Cell(int Row, int Column) const { return FForm->Model().index(Row, Column).data().toString(); }

    // The members are destroyed in reverse order, so the form and factory go before the temporary
    // directory that holds their file.
    test::TTempHome FHome;
    test::TTempDir FDir;
    std::unique_ptr<TDBObjectFactory> FFactory;
    std::unique_ptr<TSqlForm> FForm;
};

TEST_F(SqlFormTest, QueriesShowTheGridAndScriptsTheirAffectedRows)
{
    // One row of a table-driven check; Info is tested only when no grid is shown, and Status only
    // as a prefix.
    struct TCase {
        const char* Sql;
        bool Grid;          // the result grid is shown
        int Rows;           // rows in the grid
        const char* Info;   // a line memInfo holds (script path)
        const char* Status; // the status text begins so
    };
    const TCase Cases[] = {
        // leading blanks and capitals: the query path
        {"   SELECT * FROM person order by id", true, 3, "", "3 record(s)  "},
        // DEFINE with blanks around "=", the reference in another case; the DEFINE line is not sent
        {"DEFINE tab = person\nselect name from &&TAB where id < 3", true, 2, "", "2 record(s)"},
        {"define tab=person\nselect '&&other' x from &&tab", true, 3, "", "3 record(s)"},
        // a script whose last statement is a query ends in the grid
        {"update person set note = 'n' where id = 1;\nselect note from person where id = 1", true, 1, "", ""},
        {"update person set note = 'z' where 1 = 0", false, 0, "0 Affected", ""},
        {"insert into person values (4, 'Di', null);\ndelete from person where id = 4", false, 0, "2 Affected", ""},
        // a SQL*Plus setting is not a statement
        {"SET DEFINE OFF\nupdate person set note = 'w' where id = 2", false, 0, "1 Affected", ""},
    };
    // The cases share one database in this order; the updates only touch notes and the insert of
    // id 4 is deleted again, so every later case still sees three persons.
    for (const TCase& C : Cases) {
        Run(C.Sql);
        EXPECT_EQ(FForm->GridShown(), C.Grid) << C.Sql << "\n" << Info().toStdString();
        if (C.Grid)
            EXPECT_EQ(FForm->Model().rowCount(), C.Rows) << C.Sql;
        else
            EXPECT_TRUE(Info().contains(C.Info)) << C.Sql << "\n" << Info().toStdString();
        // rfind with start 0 is a starts-with test; an empty Status always matches, because "" is
        // found at position 0.
        EXPECT_EQ(FForm->StatusText().toStdString().rfind(C.Status, 0), 0u)
            << C.Sql << ": " << FForm->StatusText().toStdString();
    }
    // '&&other' sits inside quotes and stays literal, while &&tab outside quotes becomes person,
    // so the single cell holds the text "&&other".
    Run("define tab=person\nselect '&&other' x from &&tab");
    EXPECT_EQ(Cell(0, 0), "&&other");
    EXPECT_EQ(FindComponentOrRaise<QAction>(*FForm, "actRunSql")->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)}));
    // the script's lines end with the seconds
    Run("update person set note = 'q' where id = 3");
    // A single statement gives exactly two lines: the affected count, then the timing.
    const QStringList Lines = Info().split('\n');
    ASSERT_EQ(Lines.size(), 2) << Info().toStdString();
    EXPECT_EQ(Lines[0], "1 Affected");
    EXPECT_TRUE(Lines[1].endsWith(" seconds. "));
}

TEST_F(SqlFormTest, ASelectionRunsAloneAndMacrosAreAsked)
{
    FForm->SetSql("delete from person;\nselect * from person where id = 2");
    FForm->Editor().setSelection(1, 0, 1, 33);
    bool Done = false;
    QObject::connect(FForm.get(), &TSqlForm::RunFinished, [&Done] { Done = true; });
    FForm->RunSql();
    ASSERT_TRUE(WaitLong([&] { return Done; }));
    EXPECT_EQ(FForm->Model().rowCount(), 1);
    EXPECT_EQ(Value(Conn(), "select count(*) from person"), "3");

    // every distinct macro is asked once per run, a cancelled question gives an empty text
    std::vector<QString> Asked;
    // Only "who" gets an answer, already quoted; every other name behaves like a cancelled
    // question.
    FForm->SetMacroAsker([&Asked](const QString& Name) -> std::optional<QString> {
        Asked.push_back(Name);
        if (Name == "who")
            return QString("'Bob'");
        return std::nullopt;
    });
    // &who and &WHO are the same macro and are asked once, under the first spelling; &none becomes
    // empty, leaving "0 = 1", which is false, so only Bob (id 2) is returned.
    Run("select id from person where name = &who or name = &WHO or 0 = 1&none");
    EXPECT_EQ(Asked, (std::vector<QString>{"who", "none"}));
    ASSERT_EQ(FForm->Model().rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "2");
}

TEST_F(SqlFormTest, ProgressEveryThousandRowsAndAFailingStatementStopsTheScript)
{
    Conn().ExecSQL("create table n (v integer)");
    QString Script;
    // Each statement inserts one row; 2500 of them cross the 1000-row step twice but not a third
    // time.
    for (int i = 0; i < 2500; ++i)
        Script += QString("insert into n values (%1);\n").arg(i);
    QStringList Progress;
    QObject::connect(FForm.get(), &TSqlForm::ProgressLine, [&Progress](const QString& L) { Progress << L; });
    Run(Script);
    // No progress line appears for the final 2500; that total lands in Info instead.
    EXPECT_EQ(Progress, (QStringList{"Executing... 1000 Affected", "Executing... 2000 Affected"}));
    EXPECT_TRUE(Info().startsWith("2500 Affected\n")) << Info().toStdString();

    // the second of three fails: the first is counted, the third never runs
    Run("insert into n values (-1);\ninsert into nowhere values (1);\ninsert into n values (-2)");
    // The database's own error text reaches Info.
    EXPECT_TRUE(Info().contains("no such table: nowhere")) << Info().toStdString();
    EXPECT_TRUE(Info().contains("1 Affected"));
    // Only the -1 row is stored: the first insert was kept and the third, holding -2, was never
    // executed.
    EXPECT_EQ(Value(Conn(), "select count(*) from n where v < 0"), "1");
    // the error stands in red, the counts in the text colour
    const QTextBlock Error = FForm->Info().document()->firstBlock();
    EXPECT_EQ(Error.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(Error.text().contains("nowhere"));
}

// The recursive CTE has no limit, so the second statement never ends by itself; a 10 ms timer
// counts the event-loop turns made while it runs.
TEST_F(SqlFormTest, StopEndsALongStatementAndTheWindowStaysResponsive)
{
    Conn().ExecSQL("create table n (v integer)");
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&Ticks] { ++Ticks; });
    Tick.start(10);
    FForm->SetSql("insert into n values (1);\n"
                  "insert into n with recursive c(x) as (select 1 union all select x + 1 from c) select x from c;\n"
                  "insert into n values (3)");
    bool Done = false;
    QObject::connect(FForm.get(), &TSqlForm::RunFinished, [&Done] { Done = true; });
    FForm->RunSql();
    // RunSql returns while the script is still going, so the running state and the enabled Pause
    // action can be checked right away.
    ASSERT_TRUE(FForm->Running());
    EXPECT_TRUE(FindComponentOrRaise<QAction>(*FForm, "actPause")->isEnabled());
    // The result is not checked: this only lets the endless statement run until more than 20
    // ticks, about 200 ms of live event loop, have passed.
    WaitLong([&] { return Ticks > 20; }, 5);
    EXPECT_FALSE(Done);
    FindComponentOrRaise<QAction>(*FForm, "actPause")->trigger();
    ASSERT_TRUE(WaitLong([&] { return Done; }, 10));
    EXPECT_GT(Ticks, 20);
    EXPECT_TRUE(Info().contains("Stopped by the user.")) << Info().toStdString();
    // the statement was undone and the third never ran
    EXPECT_EQ(Value(Conn(), "select count(*) from n"), "1");
    QAction* Pause = FindComponentOrRaise<QAction>(*FForm, "actPause");
    // Pause can become disabled after RunFinished has fired, so the test waits for it.
    EXPECT_TRUE(WaitLong([Pause] { return !Pause->isEnabled(); }, 5));
}

TEST_F(SqlFormTest, CopyVariantsAndRecordNumbers)
{
    Run("select id, name from person order by id");
    TPanDBGrid& Grid = FForm->Grid();
    struct TCase {
        TSelectMode Mode;
        int Column;
        int Row;
        const char* Text;
    };
    // A Column of -1 means the mode takes no column; row mode copies tab-separated values with no
    // header and no trailing newline, while column and all modes add a header and end every line
    // with a newline.
    const TCase Cases[] = {
        {TSelectMode::smColumn, 1, 0, "name\nAnn\nBob\nCy\n"},
        {TSelectMode::smRow, -1, 1, "2\tBob"},
        {TSelectMode::smCell, 1, 2, "Cy"},
        {TSelectMode::smAll, -1, 0, "id\tname\n1\tAnn\n2\tBob\n3\tCy\n"},
    };
    for (const TCase& C : Cases) {
        // max keeps the index valid for the -1 cases; the current index fixes which row and which
        // cell are copied.
        Grid.setCurrentIndex(FForm->Model().index(C.Row, std::max(C.Column, 0)));
        Grid.SetSelectMode(C.Mode, C.Column);
        FindComponentOrRaise<QAction>(*FForm, "actCopyGrid")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), C.Text);
    }
    // a click on a column title selects the column mode
    QTest::mouseClick(Grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(Grid.horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(Grid.SelectMode(), TSelectMode::smColumn);
    EXPECT_EQ(Grid.SelectColumn(), 0);
    // without rows the clipboard keeps what it had
    QApplication::clipboard()->setText("kept");
    Run("select * from person where 1 = 0");
    Grid.SetSelectMode(TSelectMode::smAll);
    FForm->CopyGrid();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");

    // record numbers of four digits widen the indicator, which never narrows again
    Conn().ExecSQL("create table n (v integer)");
    Conn().ExecSQL("insert into n with recursive c(x) as (select 1 union all select x + 1 from c limit 1500) "
                   "select x from c");
    const int Start = Grid.RecNoWidth();
    EXPECT_EQ(Start, TPanDBGrid::InitialRecNoWidth);
    Run("select v from n");
    // Only 1000 of the 1500 rows arrive at first; fetchMore asks for the remaining 500, which
    // arrive asynchronously.
    EXPECT_EQ(FForm->Model().rowCount(), 1000); // a page at a time
    ASSERT_TRUE(FForm->Model().canFetchMore({}));
    FForm->Model().fetchMore({});
    ASSERT_TRUE(WaitLong([&] { return FForm->Model().rowCount() == 1500; }));
    // 1500 has four digits, so the width is 4 × point size + 11; with a 9-point font that is 47.
    EXPECT_EQ(Grid.RecNoWidth(), 4 * Grid.font().pointSize() + 11);
    Run("select v from n where v < 3");
    // A two-row result keeps the wider indicator.
    EXPECT_EQ(Grid.RecNoWidth(), 4 * Grid.font().pointSize() + 11);
    // copying a column of a result not fetched to its end fetches the rest first
    Run("select v from n");
    Grid.SetSelectMode(TSelectMode::smColumn, 0);
    FForm->CopyGrid();
    // 1501 newlines are the header line plus 1500 values, each ending in a newline, which shows
    // the rest was fetched before copying.
    ASSERT_TRUE(WaitLong([&] { return QApplication::clipboard()->text().count('\n') == 1501; }));
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith("\n1500\n"));
}

TEST_F(SqlFormTest, EditsOfOneTablePostAnUpdateOtherResultsAreReadOnly)
{
    Run("select * from person order by id");
    ASSERT_TRUE(FForm->Model().Editable());
    // Changing Bob's name posts at once; the database already holds the new value.
    EXPECT_TRUE(FForm->Model().setData(FForm->Model().index(1, 1), "Bobby"));
    EXPECT_EQ(Value(Conn(), "select name from person where id = 2"), "Bobby");
    // leaving a NULL empty changes nothing, so nothing is posted
    const std::string Changes = Value(Conn(), "select total_changes()");
    // Row 0, column 2 is Ann's NULL note; writing "" over it counts as no change.
    EXPECT_TRUE(FForm->Model().setData(FForm->Model().index(0, 2), ""));
    EXPECT_EQ(Value(Conn(), "select total_changes()"), Changes);
    // paste into the current cell of an editable result
    QApplication::clipboard()->setText("Pasted");
    // Row 2, column 2 is Cy's note, which the paste replaces in both the database and the grid.
    FForm->Grid().setCurrentIndex(FForm->Model().index(2, 2));
    FindComponentOrRaise<QAction>(*FForm, "actPasteGrid")->trigger();
    EXPECT_EQ(Value(Conn(), "select note from person where id = 3"), "Pasted");
    EXPECT_EQ(Cell(2, 2), "Pasted");

    // a table without a key: rows are found by their rowid, which the grid does not show
    Conn().ExecSQL("create table loose (a text, b text)");
    Conn().ExecSQL("insert into loose values ('x', 'same'), ('y', 'same')");
    Run("select * from loose");
    ASSERT_TRUE(FForm->Model().Editable());
    // Only a and b are shown, so the rowid used for the update stays hidden.
    EXPECT_EQ(FForm->Model().columnCount(), 2);
    EXPECT_EQ(FForm->Model().headerData(0, Qt::Horizontal).toString(), "a");
    EXPECT_TRUE(FForm->Model().setData(FForm->Model().index(1, 1), "changed"));
    // Ordered by a, the rows are x then y; grid row 1 is y, hence "same,changed".
    EXPECT_EQ(Value(Conn(), "select group_concat(b, ',') from (select b from loose order by a)"), "same,changed");

    // a join: read-only; an edit or a paste tells why and changes nothing
    Run("select p.name, l.a from person p join loose l on 1 = 1");
    EXPECT_FALSE(FForm->Model().Editable());
    TPanDBGrid& Grid = FForm->Grid();
    Grid.setCurrentIndex(FForm->Model().index(0, 0));
    // F2 starts editing in a Qt item view; here the status line explains the refusal instead.
    QTest::keyClick(&Grid, Qt::Key_F2);
    EXPECT_TRUE(FForm->StatusText().contains("read-only")) << FForm->StatusText().toStdString();
    FForm->Grid().setCurrentIndex(FForm->Model().index(0, 0));
    QApplication::clipboard()->setText("nope");
    FindComponentOrRaise<QAction>(*FForm, "actPasteGrid")->trigger();
    EXPECT_TRUE(FForm->StatusText().contains("read-only"));
    // The refused paste left no row named 'nope'.
    EXPECT_EQ(Value(Conn(), "select count(*) from person where name = 'nope'"), "0");
}

TEST_F(SqlFormTest, LongTextsOpenInTheViewerAndFilesLoadIntoTheEditor)
{
    // Long holds nine characters plus 150 x's, the same text the update writes, so the viewer must
    // show it whole.
    const QString Long = QString("line one\n") + QString(150, 'x');
    Conn().ExecSQL("update person set note = 'line one' || char(10) || '" + std::string(150, 'x') + "' where id = 1");
    Run("select id, note from person order by id");
    QString Shown;
    // The handler is set before the click because the viewer is modal and would block the test.
    WhenModal([&Shown](QWidget* Modal) {
        Shown = FindComponentOrRaise<QPlainTextEdit>(*Modal, "memLog")->toPlainText();
        Modal->close();
    });
    TPanDBGrid& Grid = FForm->Grid();
    emit Grid.clicked(FForm->Model().index(0, 1));
    EXPECT_EQ(Shown, Long);

    // a file: UTF-8 kept, a stray Windows-1252 byte read as its character; the file joins the
    // recent list
    const std::string File = FDir.Write("q.sql", "select 'caf\xC3\xA9', '\xE9t\xE9' from person");
    FForm->LoadFromFile(QString::fromStdString(File));
    // Both spellings end up as é, so the expected text uses UTF-8 throughout.
    EXPECT_EQ(FForm->Sql(), QString::fromUtf8("select 'café', 'été' from person"));
    EXPECT_EQ(TSqlMruList::Files(), (std::vector<std::string>{File}));
    Run(FForm->Sql());
    // The é that came from the stray byte is sent to the database and comes back as UTF-8.
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8("été"));
}

TEST_F(SqlFormTest, RunModalShowsTheRowsInAWindowOfItsOwn)
{
    // The window has no parent and is deleted by hand once RunModal returns.
    auto* Modal = new TSqlForm;
    Modal->SetDBObjectFactory(FFactory.get());
    Modal->SetSql("select * from person");
    int Rows = -1;
    bool WasModal = false;
    // RunModal blocks, so the check runs from a zero timer inside the modal loop: it waits for
    // three rows, records them and closes the window to end the loop.
    QTimer::singleShot(0, [&] {
        WaitLong([&] { return Modal->Model().rowCount() == 3; }, 10);
        Rows = Modal->Model().rowCount();
        WasModal = Modal->isWindow() && Modal->isModal();
        Modal->close();
    });
    Modal->RunModal();
    EXPECT_EQ(Rows, 3);
    EXPECT_TRUE(WasModal);
    delete Modal;
}

TEST_F(SqlFormTest, EveryControlHasAnAccessibleName)
{
    Run("select * from person");
    QStringList Unnamed;
    // Only widgets that are visible and take focus are checked; any whose accessible name is blank
    // is listed by class and object name.
    for (QWidget* W : FForm->findChildren<QWidget*>()) {
        if (!W->isVisibleTo(FForm.get()) || W->focusPolicy() == Qt::NoFocus)
            continue;
        QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W);
        if (A != nullptr && A->text(QAccessible::Name).trimmed().isEmpty())
            Unnamed << W->metaObject()->className() + QString(" ") + W->objectName();
    }
    EXPECT_TRUE(Unnamed.isEmpty()) << Unnamed.join(", ").toStdString();
}

// --- the main window ---

// Answers the next logon dialog: Sqlite, the file, Connect.
void LogonToSqliteFile(const std::string& File)
{
    // The handler is registered before the logon that opens the dialog.
    WhenModal([File](QWidget* Dialog) {
        auto* Kinds = FindComponentOrRaise<QComboBox>(*Dialog, "cbbDBKind");
        const int Index = Kinds->findText("SQLite");
        Kinds->setCurrentIndex(Index);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted by hand for the dialog to react to the SQLite choice.
        emit Kinds->activated(Index);
        auto* Form = Dialog->findChild<QWidget*>("SqliteLogonForm");
        auto* Edit = FindComponentOrRaise<QLineEdit>(*Form, "edtDatabase");
        // Clearing first makes the typed path replace any default text.
        Edit->clear();
        QTest::keyClicks(Edit, QString::fromStdString(File));
        QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Form, "btnConnect"), Qt::LeftButton);
    });
}

// The database is built through a separate factory in an inner block; the main window gets a
// callback that replaces FFactory with a factory of the kind chosen at logon.
struct SqlBrowserTest : public ::testing::Test {
    void SetUp() override
    {
        TestApp();
        const std::string File = FDir.File("browse.db");
        {
            auto Setup = CreateDBObjectFactory("Sqlite");
            TDBConnection& C = Setup->GetConnection();
            C.SetDatabase(File);
            C.Open();
            C.ExecSQL("create table person (id integer primary key, name text)");
            C.ExecSQL("insert into person values (1, 'Ann'), (2, 'Bob')");
            C.ExecSQL("create table scratch (x integer)");
            C.ExecSQL("create view named as select name from person");
        }
        FFactory = CreateDBObjectFactory("Sqlite");
        // Reassigning FFactory destroys the previous factory; the callback returns the new one to
        // the main window.
        FForm = std::make_unique<TMainForm>(FFactory.get(), [this](const std::string& Kind) {
            FFactory = CreateDBObjectFactory(Kind);
            return FFactory.get();
        });
        // Without logon on show, showing the window opens no dialog; the test starts the logon
        // itself after the handler is registered.
        FForm->SetLogonOnShow(false);
        InstallSqlWindow(*FForm);
        FForm->show();
        LogonToSqliteFile(File);
        FForm->Logon();
        ASSERT_TRUE(FForm->Facade().IsConnected());
        FBrowser = FForm->findChild<TDBObjectView*>("DBObjectView");
        ASSERT_NE(FBrowser, nullptr);
    }
    void TearDown() override
    {
        FForm.reset();
        // FFactory is whichever factory the logon callback made last.
        FFactory->GetConnection().Close();
    }
    // Lists the child captions of the first node whose text matches Node exactly anywhere in the
    // tree, or nothing when no such node exists.
    QStringList Children(const QString& Node) const
    {
        QStringList Names;
        const auto Found = FBrowser->Tree().findItems(Node, Qt::MatchExactly | Qt::MatchRecursive);
        if (!Found.isEmpty())
            for (int i = 0; i < Found.first()->childCount(); ++i)
                Names << Found.first()->child(i)->text(0);
        return Names;
    }

    test::TTempHome FHome;
    test::TTempDir FDir;
    std::unique_ptr<TDBObjectFactory> FFactory;
    std::unique_ptr<TMainForm> FForm;
    TDBObjectView* FBrowser = nullptr;
};

TEST_F(SqlBrowserTest, BrowserListsTablesAndViewsAndDropsATableAfterAsking)
{
    EXPECT_EQ(Children("Tables"), (QStringList{"person", "scratch"}));
    EXPECT_EQ(Children("Views"), (QStringList{"named"}));
    // Sqlite has no schemas: no schema box
    EXPECT_FALSE(FindComponentOrRaise<QComboBox>(*FForm, "cbbSchema")->isVisibleTo(FForm.get()));
    // the popup starts with the browser's entries
    QMenu* Menu = FindComponentOrRaise<QMenu>(*FForm, "pmTree");
    QStringList Captions;
    for (QAction* A : Menu->actions())
        if (!A->isSeparator())
            Captions << A->text();
    // Separators are skipped, so the first five captions are the browser's own entries.
    EXPECT_EQ(Captions.mid(0, 5),
              (QStringList{"Refresh", "Create Table", "Drop Table", "View Table Struct", "View Table Data"}));
    EXPECT_TRUE(FBrowser->MenuItem("miCreateTable")->isEnabled());
    // a view is no table: it cannot be dropped
    ASSERT_TRUE(FBrowser->SelectObject("named"));
    EXPECT_FALSE(FBrowser->MenuItem("miDropTable")->isEnabled());
    QCoreApplication::processEvents();
    test::SaveScreenshot(*FForm, "database-browser");

    ASSERT_TRUE(FBrowser->SelectObject("scratch"));
    EXPECT_TRUE(FBrowser->MenuItem("miDropTable")->isEnabled());
    // the structure of a table in the read-only Create Table dialog
    QString Shown;
    WhenModal([&Shown](QWidget* Modal) {
        Shown = Modal->objectName();
        Modal->close();
    });
    FBrowser->MenuItem("miViewTableStruct")->trigger();
    EXPECT_EQ(Shown, "TCreateTableDlg");
    // Cancel runs first and leaves scratch in the tree; Ok then drops it, and the reverse order
    // would leave nothing to cancel.
    for (const auto Answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        QString Asked;
        WhenModal([&Asked, Answer](QWidget* Modal) {
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            ASSERT_NE(Box, nullptr);
            Asked = Box->text();
            Box->button(Answer)->click();
        });
        FBrowser->MenuItem("miDropTable")->trigger();
        EXPECT_EQ(Asked, "Drop table scratch?");
        EXPECT_EQ(Children("Tables").contains("scratch"), Answer == QMessageBox::Cancel);
    }
    // The connection itself now lists person as its only table.
    EXPECT_EQ(FFactory->GetConnection().GetTableNames("", "TABLE"), (std::vector<std::string>{"person"}));

    // logoff empties the tree
    FForm->Logoff();
    EXPECT_EQ(FBrowser->Tree().topLevelItemCount(), 0);
    EXPECT_FALSE(FBrowser->MenuItem("miRefresh")->isEnabled());
}

TEST_F(SqlBrowserTest, ViewTableDataOpensATabWithTheRows)
{
    // without a table or view: the message
    QString Said;
    // The message box is answered automatically and its text is stored in Said.
    quill::test::AnswerMessageBox(Said);
    FForm->Action("actViewTableData")->trigger();
    EXPECT_EQ(Said, "Please select a table or view.");

    ASSERT_TRUE(FBrowser->SelectObject("person"));
    FForm->Action("actViewTableData")->trigger();
    ASSERT_EQ(FForm->Pager().GetPageCount(), 1);
    auto* Sql = FForm->findChild<TSqlForm*>();
    ASSERT_NE(Sql, nullptr);
    ASSERT_TRUE(WaitLong([&] { return Sql->Model().rowCount() == 2; }));
    // The table name is quoted in the generated SQL; the tab caption repeats it after a leading
    // space.
    EXPECT_EQ(Sql->Sql(), "select * from \"person\"");
    EXPECT_EQ(FForm->Pager().TabBar()->tabText(0), " select * from \"person\"");
    FForm->resize(1000, 650);
    QCoreApplication::processEvents();
    test::SaveScreenshot(*FForm, "sql-window");
    // the main window's Copy reaches the grid that has the focus
    FForm->activateWindow();
    QApplication::setActiveWindow(FForm.get());
    Sql->Grid().setFocus();
    ASSERT_TRUE(WaitLong([Sql] { return Sql->Grid().hasFocus(); }, 2));
    Sql->Grid().SetSelectMode(TSelectMode::smAll);
    FForm->Action("actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "id\tname\n1\tAnn\n2\tBob\n");

    // the destination page's "view the table's data" opens a modal SQL window with the rows
    ASSERT_TRUE(static_cast<bool>(DestPageHooks().ShowQuery));
    int ModalRows = -1;
    WhenModal([&ModalRows](QWidget* Modal) {
        auto* Window = qobject_cast<TSqlForm*>(Modal);
        ASSERT_NE(Window, nullptr);
        WaitLong([Window] { return Window->Model().rowCount() == 2; }, 10);
        ModalRows = Window->Model().rowCount();
        Window->close();
    });
    // The call returns only after the modal window has been closed by the handler.
    DestPageHooks().ShowQuery(FForm.get(), *FFactory, "select * from person");
    EXPECT_EQ(ModalRows, 2);

    // "Sql Query" opens an empty window in a tab of its own
    FForm->Action("actQuery")->trigger();
    EXPECT_EQ(FForm->Pager().GetPageCount(), 2);
    // The new empty window takes the second tab, with its caption also led by a space.
    EXPECT_EQ(FForm->Pager().TabBar()->tabText(1), " Query");
}

} // namespace
