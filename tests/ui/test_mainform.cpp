// The main window as a user meets it: the actions before and after a logon to a real Sqlite
// file and after logoff, the child window tabs, the workspace file.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>

#include "db/UDBConnection.h"
#include "db/UDBObjectFactory.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UAppSettings.h"
#include "ui/UDialogs.h"
#include "ui/UFindComponent.h"
#include "ui/ULogonForms.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::TestApp;
using quill::test::WaitFor;
using quill::test::WhenModal;

namespace {

// The destination factory as the application keeps it: a switch of kinds replaces it.
struct TDestination {
    // Starts as Oracle. Switcher's lambda captures this, so a TDestination must outlive every form
    // or dialog given its switcher. In the fixture it does, because the forms are locals of the
    // test body.
    std::unique_ptr<TDBObjectFactory> Factory = CreateDBObjectFactory("Oracle");
    TDBFacade::TKindSwitcher Switcher()
    {
        return [this](const std::string& Kind) {
            Factory = CreateDBObjectFactory(Kind);
            return Factory.get();
        };
    }
};

// Chooses Kind in the logon dialog's kind list as a user does.
void ChooseKind(QWidget& Dialog, const QString& Caption)
{
    // ASSERT_GE only returns from this helper, not from the calling test. activated is emitted by
    // hand because setCurrentIndex does not raise it.
    auto* Kinds = FindComponentOrRaise<QComboBox>(Dialog, "cbbDBKind");
    const int Index = Kinds->findText(Caption);
    ASSERT_GE(Index, 0) << Caption.toStdString();
    Kinds->setCurrentIndex(Index);
    emit Kinds->activated(Index);
}

// Answers the next logon dialog: Sqlite, the file, Connect.
void LogonToSqliteFile(const std::string& File, bool* DialogSeen = nullptr)
{
    // File is captured by copy, but DialogSeen must point at a variable that still exists when the
    // dialog opens. It is set to true only if the modal window is the logon dialog. The Sqlite
    // form is looked up after ChooseKind because the kind switch is what brings it in.
    WhenModal([File, DialogSeen](QWidget* Dialog) {
        if (DialogSeen != nullptr)
            *DialogSeen = Dialog->objectName() == "LogonDlg";
        ChooseKind(*Dialog, "SQLite");
        auto* Form = Dialog->findChild<QWidget*>("SqliteLogonForm");
        auto* Edit = FindComponentOrRaise<QLineEdit>(*Form, "edtDatabase");
        Edit->clear();
        QTest::keyClicks(Edit, QString::fromStdString(File));
        QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Form, "btnConnect"), Qt::LeftButton);
    });
}

// Snapshots 15 actions plus the task-list button into one map. A single EXPECT_EQ then compares
// them all and prints every state that differs.
std::map<std::string, bool> EnabledStates(TMainForm& Form)
{
    std::map<std::string, bool> States;
    for (const char* Name : {"actLogon", "actLogoff", "actQuery", "actOpenSql", "act1To1", "actNTo1",
                             "actOpen1To1Session", "actOpenNTo1Session", "actOpenWorkspace", "actSaveWorkspace",
                             "actCreateBatchFile", "actExit", "actViewTableData", "actDBInfo", "actAbout"})
        States[Name] = Form.Action(Name)->isEnabled();
    States["btnTaskList"] = FindComponentOrRaise<QWidget>(Form, "btnTaskList")->isEnabled();
    return States;
}

// Dest keeps the factory the main form starts with and the one each kind switch puts in its place.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    quill::test::TTempHome Home;
    TDestination Dest;
};

// SetLogonOnShow(false) keeps show() from opening the logon dialog on its own, so the logon starts
// only when the test triggers it. The logged-on states are the logged-off ones with four flipped:
// Logon off, and Logoff and the two workspace actions on.
TEST_F(MainFormTest, ActionsFollowLogonToSqliteAndLogoff)
{
    TMainForm Form(Dest.Factory.get(), Dest.Switcher());
    Form.SetLogonOnShow(false);
    Form.show();
    // Commands whose windows are not in this build stay disabled also after logon.
    const std::map<std::string, bool> LoggedOff = {{"actLogon", true},
                                                   {"actLogoff", false},
                                                   {"actQuery", false},
                                                   {"actOpenSql", false},
                                                   {"act1To1", false},
                                                   {"actNTo1", false},
                                                   {"actOpen1To1Session", false},
                                                   {"actOpenNTo1Session", false},
                                                   {"actOpenWorkspace", false},
                                                   {"actSaveWorkspace", false},
                                                   {"actCreateBatchFile", false},
                                                   {"actExit", true},
                                                   {"actViewTableData", false},
                                                   {"actDBInfo", true},
                                                   {"actAbout", true},
                                                   {"btnTaskList", false}};
    EXPECT_EQ(EnabledStates(Form), LoggedOff);
    EXPECT_EQ(Form.Action("actAbout")->text(), "About Quillmore");

    const quill::test::TTempDir Dir;
    const std::string File = Dir.File("dest.db");
    bool DialogSeen = false;
    // Must be armed before trigger(), because the dialog runs modally inside it.
    LogonToSqliteFile(File, &DialogSeen);
    Form.Action("actLogon")->trigger();
    EXPECT_TRUE(DialogSeen);
    ASSERT_TRUE(Form.Facade().IsConnected());
    EXPECT_EQ(Form.Facade().Factory()->GetDBType(), "Sqlite");
    EXPECT_TRUE(std::filesystem::exists(File)) << "the missing file is created";
    EXPECT_EQ(TAppSettings::LogonDBKind(), "Sqlite") << "the chosen kind is remembered";
    EXPECT_EQ(Form.windowTitle(), "Quillmore");
    std::map<std::string, bool> LoggedOn = LoggedOff;
    LoggedOn["actLogon"] = false;
    LoggedOn["actLogoff"] = true;
    LoggedOn["actOpenWorkspace"] = true;
    LoggedOn["actSaveWorkspace"] = true;
    EXPECT_EQ(EnabledStates(Form), LoggedOn);
    quill::test::SaveScreenshot(Form, "main-window");

    // A child window is closed by the logoff.
    Form.Pager().AddForm(new QPlainTextEdit, " Query");
    Form.Action("actLogoff")->trigger();
    EXPECT_FALSE(Form.Facade().IsConnected());
    EXPECT_EQ(Form.windowTitle(), "Quillmore -- Not Logged On");
    EXPECT_EQ(EnabledStates(Form), LoggedOff);
    EXPECT_TRUE(WaitFor([&] { return Form.MdiArea().subWindowList().isEmpty(); }));
}

// The form is never shown. A registered handler makes act1To1 and the task-list button follow the
// logon: enabled after Logon, run once per trigger, disabled again after Logoff. A handler for an
// action the form does not have raises EQuillError.
TEST_F(MainFormTest, ACommandWithAHandlerFollowsTheLogon)
{
    TMainForm Form(Dest.Factory.get(), Dest.Switcher());
    int Runs = 0;
    Form.SetCommandHandler("act1To1", [&Runs] { ++Runs; });
    auto* TaskList = FindComponentOrRaise<QWidget>(Form, "btnTaskList");
    EXPECT_FALSE(Form.Action("act1To1")->isEnabled());
    EXPECT_FALSE(TaskList->isEnabled());
    const quill::test::TTempDir Dir;
    LogonToSqliteFile(Dir.File("handler.db"));
    Form.Logon();
    EXPECT_TRUE(Form.Action("act1To1")->isEnabled());
    EXPECT_TRUE(TaskList->isEnabled()) << "the start dialog has something to start";
    FindComponentOrRaise<QAction>(Form, "act1To1")->trigger();
    EXPECT_EQ(Runs, 1);
    Form.Logoff();
    EXPECT_FALSE(Form.Action("act1To1")->isEnabled());
    EXPECT_FALSE(TaskList->isEnabled());
    try {
        Form.SetCommandHandler("actNoSuch", [] {});
        ADD_FAILURE();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not find 'actNoSuch' in 'MainForm'");
    }
}

// The modal callback rejects the logon dialog. The window must then stay logged off with Logon
// still enabled, and a second attempt must connect.
TEST_F(MainFormTest, CancelledLogonLeavesTheWindowUsable)
{
    TMainForm Form(Dest.Factory.get(), Dest.Switcher());
    Form.SetLogonOnShow(false);
    Form.show();
    WhenModal([](QWidget* Dialog) { static_cast<QDialog*>(Dialog)->reject(); });
    Form.Action("actLogon")->trigger();
    EXPECT_FALSE(Form.Facade().IsConnected());
    EXPECT_EQ(Form.windowTitle(), "Quillmore -- Not Logged On");
    EXPECT_TRUE(Form.Action("actLogon")->isEnabled());
    EXPECT_FALSE(Form.Action("act1To1")->isEnabled());
    // the logon can be tried again
    const quill::test::TTempDir Dir;
    LogonToSqliteFile(Dir.File("second.db"));
    Form.Action("actLogon")->trigger();
    EXPECT_TRUE(Form.Facade().IsConnected());
}

// The information text must begin with the target's section, kind and a SQLite version whose major
// number is 3. Copy must put exactly that text on the clipboard.
TEST_F(MainFormTest, DatabaseInformationShowsTheTargetAndCopies)
{
    TMainForm Form(Dest.Factory.get(), Dest.Switcher());
    Form.SetLogonOnShow(false);
    const quill::test::TTempDir Dir;
    LogonToSqliteFile(Dir.File("info.db"));
    Form.Logon();
    QString Info;
    WhenModal([&Info](QWidget* Dialog) {
        Info = FindComponentOrRaise<QPlainTextEdit>(*Dialog, "memInfo")->toPlainText();
        quill::test::SaveScreenshot(*Dialog, "database-information");
        QTest::mouseClick(FindComponentOrRaise<QWidget>(*Dialog, "btnCopy"), Qt::LeftButton);
        QTest::mouseClick(FindComponentOrRaise<QWidget>(*Dialog, "btnClose"), Qt::LeftButton);
    });
    Form.Action("actDBInfo")->trigger();
    EXPECT_TRUE(Info.startsWith("[Target DB]\nDB Type: Sqlite\nVersion: 3.")) << Info.toStdString();
    EXPECT_EQ(QApplication::clipboard()->text(), Info);
}

// Members initialise in declaration order, so App is set up by TestApp() before Form is
// constructed. Form must stay declared after it. SetUp then shows the window and adds three child
// windows, each caption beginning with a space.
class PagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        Form.show();
        for (const char* Caption : {" First", " Second", " Third"})
            Form.Pager().AddForm(new QPlainTextEdit, Caption);
    }
    QString ActiveTitle()
    {
        // Empty when no child window is active, for example right after CloseAllForms.
        QMdiSubWindow* Active = Form.MdiArea().activeSubWindow();
        return Active != nullptr ? Active->windowTitle() : QString();
    }
    // The tab bar's popup on tab Index, as a right click opens it.
    QMenu* OpenTabMenu(int Index)
    {
        QTabBar* Tabs = FindComponentOrRaise<QTabBar>(Form, "pgcChild");
        emit Tabs->customContextMenuRequested(Tabs->tabRect(Index).center());
        return FindComponentOrRaise<QMenu>(Form, "pmTab");
    }
    quill::test::TTempHome Home;
    QApplication& App = TestApp();
    TMainForm Form;
};

// Closing tab 0 activates the last tab, " Third", and closing tab 1 activates the one before it, "
// First". Each case closes everything, waits until no child window is left and adds the three
// again, so the cases do not affect each other.
TEST_F(PagerTest, ClosingATabActivatesTheOneBeforeOrTheLast)
{
    struct TCase {
        int Closed;
        const char* Active;
    };
    quill::test::SaveScreenshot(Form, "child-windows");
    // The first closed activates the last; the second closed activates the first.
    for (const TCase& Case : {TCase{0, " Third"}, TCase{1, " First"}}) {
        SCOPED_TRACE(Case.Closed);
        Form.Pager().CloseAllForms();
        ASSERT_TRUE(WaitFor([&] { return Form.MdiArea().subWindowList().isEmpty(); }));
        for (const char* Caption : {" First", " Second", " Third"})
            Form.Pager().AddForm(new QPlainTextEdit, Caption);
        QMenu* Menu = OpenTabMenu(Case.Closed);
        EXPECT_EQ(Form.Pager().ActivePageIndex(), Case.Closed) << "the right click activates the tab";
        FindComponentOrRaise<QAction>(*Menu, "miCloseTab")->trigger();
        // Closes the popup so the next case opens it afresh.
        Menu->close();
        // Waits because the close is finished by the event loop, and checks the count and the
        // active title together once it settles.
        EXPECT_TRUE(WaitFor([&] { return Form.MdiArea().subWindowList().size() == 2 && ActiveTitle() == Case.Active; }))
            << ActiveTitle().toStdString();
        EXPECT_EQ(Form.Pager().TabBar()->count(), 2);
    }
}

// A name of blanks keeps " Second". " Renamed " is kept with its spaces, so an accepted name is
// not trimmed. The dialog also shows the current name. The title is reset after each case so the
// next one starts from " Second" again.
TEST_F(PagerTest, RenameToBlanksKeepsTheName)
{
    struct TCase {
        QString Typed;
        QString Title;
    };
    for (const TCase& Case : {TCase{"   ", " Second"}, TCase{" Renamed ", " Renamed "}}) {
        QMenu* Menu = OpenTabMenu(1);
        QString Current;
        WhenModal([&](QWidget* Dialog) {
            Current = FindComponentOrRaise<QLabel>(*Dialog, "lblCurrentName")->text();
            auto* Edit = FindComponentOrRaise<QLineEdit>(*Dialog, "edtNewName");
            Edit->clear();
            QTest::keyClicks(Edit, Case.Typed);
            QTest::mouseClick(FindComponentOrRaise<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
        });
        FindComponentOrRaise<QAction>(*Menu, "miRenameTab")->trigger();
        Menu->close();
        EXPECT_EQ(Current, " Second");
        EXPECT_EQ(Form.Pager().Page(1)->windowTitle(), Case.Title);
        EXPECT_EQ(Form.Pager().TabBar()->tabText(1), Case.Title);
        Form.Pager().Page(1)->setWindowTitle(" Second");
    }
}

TEST_F(PagerTest, WindowMenuTilesAndCascadesWithTheTabsKept)
{
    // After a vertical tile the windows stand side by side in creation order, each beginning one
    // pixel right of the previous right edge. QRect::right is left + width - 1, hence the + 1.
    Form.Action("actTileVertically")->trigger();
    const QList<QMdiSubWindow*> Windows = Form.MdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(Windows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Windows[i]->isMaximized());
        EXPECT_EQ(Windows[i]->geometry().top(), 0);
        if (i > 0) {
            EXPECT_EQ(Windows[i]->geometry().left(), Windows[i - 1]->geometry().right() + 1);
        }
    }
    Form.Action("actTileHorizontally")->trigger();
    // After a horizontal tile the second window starts one pixel below the first one's bottom
    // edge.
    EXPECT_EQ(Windows[1]->geometry().top(), Windows[0]->geometry().bottom() + 1);
    EXPECT_EQ(Windows[1]->geometry().left(), 0);
    Form.Action("actCascade")->trigger();
    EXPECT_LT(Windows[0]->geometry().top(), Windows[1]->geometry().top());
    EXPECT_TRUE(Form.Pager().TabBar()->isVisible());
    // the menu lists the child windows
    QMenu* Menu = FindComponentOrRaise<QMenu>(Form, "miWindow");
    // The menu's entries are built on aboutToShow, so the signal is emitted before reading them.
    // The child windows follow the fixed commands, numbered in creation order.
    emit Menu->aboutToShow();
    QStringList Items;
    for (QAction* Item : Menu->actions())
        if (!Item->isSeparator())
            Items << Item->text();
    EXPECT_EQ(Items.join("|"), "&Arrange|&Cascade|C&lose|&Minimize All|Tile &Horizontally|&Tile Vertically|&1 First|"
                               "&2 Second|&3 Third");
}

TEST_F(PagerTest, WorkspaceSavesTheItemsAndOpensThemAgain)
{
    // Starts from an empty window area so the page count below counts only what the workspace
    // opens.
    Form.Pager().CloseAllForms();
    ASSERT_TRUE(WaitFor([&] { return Form.MdiArea().subWindowList().isEmpty(); }));
    // The opener tags each editor with its file in the workspaceItem property. Save writes that
    // property back out.
    Form.FormManager().RegisterOpener("sql", [this](const std::string& File) {
        auto* Editor = new QPlainTextEdit;
        Editor->setProperty("workspaceItem", QString::fromStdString(File));
        return Form.Pager().AddForm(Editor, " " + QString::fromStdString(File)) != nullptr;
    });
    const quill::test::TTempDir Dir;
    // The file mixes CRLF and LF line ends and has a blank line. Only the two .sql items open;
    // Open returns the item it could not open ("session.rif"), and the blank line adds nothing.
    const std::string Workspace = Dir.Write("work.xtw", "a.sql\r\n\r\nsession.rif\nb.sql\n");
    TWorkspace Space(Form.FormManager());
    EXPECT_EQ(Space.Open(Workspace), std::vector<std::string>{"session.rif"});
    ASSERT_EQ(Form.Pager().GetPageCount(), 2);
    Form.Pager().AddForm(new QPlainTextEdit, " Query"); // contributes no line
    Space.Save(Dir.File("saved.xtw"));
    // The saved file lists only the tagged pages, one per line with LF ends, in the order they
    // were opened.
    EXPECT_EQ(quill::test::ReadFileBytes(Dir.File("saved.xtw")), "a.sql\nb.sql\n");
}

// A control that exists but has another class counts as missing. The error names both the control
// and its owner's object name.
TEST(FindComponentTest, NamesTheMissingControlAndItsOwner)
{
    TestApp();
    QWidget Owner;
    Owner.setObjectName("OracleLogonForm");
    auto* Edit = new QLineEdit(&Owner);
    Edit->setObjectName("edtUsername");
    EXPECT_EQ(FindComponentOrRaise<QLineEdit>(Owner, "edtUsername"), Edit);
    for (const char* Missing : {"edtPassword", "edtUsername"}) {
        try {
            // a control of another class counts as missing
            if (std::string(Missing) == "edtUsername")
                FindComponentOrRaise<QLabel>(Owner, Missing);
            else
                FindComponentOrRaise<QLineEdit>(Owner, Missing);
            ADD_FAILURE() << Missing;
        } catch (const EQuillError& E) {
            EXPECT_EQ(std::string(E.what()), "Can not find '" + std::string(Missing) + "' in 'OracleLogonForm'");
        }
    }
}

TEST(AboutTest, VersionCaptionHasFourParts)
{
    EXPECT_EQ(VersionCaption("0.1.0"), "Version 0.1 (Release 0 Build 0)");
    EXPECT_EQ(VersionCaption("2.3.4.5"), "Version 2.3 (Release 4 Build 5)");
    EXPECT_EQ(VersionCaption(""), "Version x.x (Release x Build x)");
    EXPECT_EQ(BuildVersion(), QString(QUILL_TEST_VERSION));
    // The About box's version label must use the same caption that VersionCaption gives for the
    // build's version.
    TestApp();
    TAboutBox Box;
    EXPECT_EQ(Box.windowTitle(), "About");
    EXPECT_TRUE(FindComponentOrRaise<QLabel>(Box, "lblProductName")->text().startsWith("Quillmore ("));
    EXPECT_EQ(FindComponentOrRaise<QLabel>(Box, "lblVersion")->text(), VersionCaption(QUILL_TEST_VERSION));
    quill::test::SaveScreenshot(Box, "about");
}

} // namespace
