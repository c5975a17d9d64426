// The import wizards end to end, driven through their pages as a user does, writing into real
// Sqlite files: the 1-to-1 wizard from the main window (start dialog, source kind, RDF page,
// Create Table, run, Save Session, reopen, schedule), the URL wizard against a server on
// 127.0.0.1, the N-to-1 wizard over a folder with a bad file, and Cancel on every page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWizard>
#include <filesystem>

#include "app/UQuillmore.h"
#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "platform/UFolders.h"
#include "platform/USqlite.h"
#include "text/UFileUtils.h"
#include "tests/support/UTestSupport.h"
#include "tests/support/UTestHttpServer.h"
#include "tests/ui/UUiScript.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UBatchFileCreateDlg.h"
#include "ui/UConvertWizard.h"
#include "ui/UImportWizards.h"
#include "ui/UFindComponent.h"
#include "ui/UMainForm.h"
#include "ui/UOpenUrlDlg.h"
#include "ui/UTableDestController.h"
#include "ui/UWindowHooks.h"
#include "ui/UWizardDlg.h"

using namespace quill;
using namespace quill::ui;
using quill::test::TUiScript;
using quill::test::VisibleWindow;

namespace {

template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// The visible window Name; raises when there is none.
QWidget& Window(const char* Name)
{
    // Throws instead of returning null, so a step whose window is missing fails at once.
    QWidget* W = VisibleWindow(Name);
    if (W == nullptr)
        throw EQuillError(std::string("no visible window ") + Name);
    return *W;
}

// Builds a condition for TUiScript steps. Name is captured as a pointer, so it must outlive the
// script; here it is always a string literal.
std::function<bool()> Shown(const char* Name)
{
    return [Name] { return VisibleWindow(Name) != nullptr; };
}

void Click(QWidget& Owner, const char* Name)
{
    auto* Button = Find<QAbstractButton>(Owner, Name);
    // QAbstractButton::click does nothing on a disabled button, so throwing turns a silent no-op
    // into a visible failure.
    if (!Button->isEnabled())
        throw EQuillError(std::string(Name) + " is disabled");
    Button->click();
}

// The radio button captioned Caption inside Owner's group Group.
void ChooseRadio(QWidget& Owner, const char* Group, const QString& Caption)
{
    // Searches every radio button under Group and clicks the first whose caption matches exactly.
    for (QRadioButton* Radio : Find<QWidget>(Owner, Group)->findChildren<QRadioButton*>())
        if (Radio->text() == Caption) {
            Radio->click();
            return;
        }
    throw EQuillError("no radio button " + Caption.toStdString());
}

// Opens Database and returns the single value of Sql as text, for example "40" for a row count.
std::string QueryValue(const std::string& Database, const std::string& Sql)
{
    TSqliteDatabase Db;
    Db.Open(Database, true);
    return Db.QueryValue(Sql);
}

// A crontab program of the test's own folder (QUILL_CRONTAB), so that the user's crontab is
// never read or changed.
struct TFakeCrontab {
    // Points QUILL_CRONTAB at a fake program writing to Spool, and makes the batch dialog's editor
    // opener a no-op, so scheduling opens no editor.
    explicit TFakeCrontab(const test::TTempDir& Dir) : Spool(Dir.File("spool"))
    {
        Program = test::WriteFakeCrontab(Dir, Spool);
        setenv("QUILL_CRONTAB", Program.c_str(), 1);
        TBatchFileCreateDlg::SetEditorOpener([](const QString&) {});
    }
    // Restores the environment and the default opener so that later tests run without the fake.
    ~TFakeCrontab()
    {
        unsetenv("QUILL_CRONTAB");
        TBatchFileCreateDlg::SetEditorOpener({});
    }
    std::string Spool;
    std::string Program;
};

} // namespace

// Starting from the main window: people.ttl into a new Sqlite table (Relational, schema:Person,
// the table created from the proposal), the session saved, reopened and scheduled, using only
// the window's controls.
TEST(ImportWizard, MainWindowImportsSavesReopensAndSchedulesASession)
{
    // The offscreen platform lets the real main window run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    test::TTempHome Home;
    test::TTempDir Dir;
    TFakeCrontab Cron(Dir);
    // The example file is copied into the temporary folder, so the session saved later names a
    // path inside it.
    const std::string Source = Dir.Write("people.ttl", test::ReadFileBytes(test::SourceDir() + "/examples/people.ttl"));
    const std::string Database = Dir.File("people.db");
    const std::string SessionFile = Dir.File("people.rif");
    std::string Rows;
    QString Summary, ReopenedSummary, ReopenedTable;
    int ReopenedIncluded = -1;

    TApp::SetProcessArguments({"quillmore"});
    InstallWindowHooks();
    // the window sets the destination page's process-wide hooks; the other tests expect them as
    // they were
    const TDestPageHooks SavedPageHooks = DestPageHooks();
    // Each step waits until its condition holds, then runs its action; the steps run in the order
    // given.
    TUiScript Script;
    TMainForm* Main = nullptr;
    Script
        .Then("logon", Shown("LogonDlg"),
              [&] {
                  QWidget& Dialog = Window("LogonDlg");
                  auto* Kinds = Find<QComboBox>(Dialog, "cbbDBKind");
                  Kinds->setCurrentIndex(Kinds->findText("SQLite"));
                  // setCurrentIndex does not emit activated, which Qt sends only for user choices,
                  // so the signal is raised by hand as a pick would raise it.
                  emit Kinds->activated(Kinds->currentIndex());
                  auto* Form = Dialog.findChild<QWidget*>("SqliteLogonForm");
                  Find<QLineEdit>(*Form, "edtDatabase")->setText(QString::fromStdString(Database));
                  Click(*Form, "btnConnect");
              })
        .Then("start dialog", Shown("StartTaskDlg"), [&] { Click(Window("StartTaskDlg"), "lblWizard1To1"); })
        .Then("source kind", Shown("SelectSourceFileTypeDlg"),
              [&] {
                  QWidget& Dialog = Window("SelectSourceFileTypeDlg");
                  ChooseRadio(Dialog, "rgFrom", "File");
                  Click(Dialog, "btnOK");
              })
        .Then("source file", Shown("OpenRdfDlg"),
              [&] {
                  QWidget& Page = Window("OpenRdfDlg");
                  EXPECT_EQ(Page.windowTitle(), "Source");
                  // The first page of the wizard hides Back.
                  EXPECT_FALSE(Find<QPushButton>(Page, "btnBack")->isVisible());
                  Find<QLineEdit>(Page, "edtDataFile")->setText(QString::fromStdString(Source));
              })
        .Then(
            "relational", [] { return Find<QTableWidget>(Window("OpenRdfDlg"), "grdData")->rowCount() > 0; },
            [&] { ChooseRadio(Window("OpenRdfDlg"), "rgDataViewAs", "Relational"); })
        .Then(
            "class",
            [] {
                auto* Classes = Find<QComboBox>(Window("OpenRdfDlg"), "cbbRdfClassType");
                // Waits until the class list is visible and offers schema:Person, which happens
                // only after the Relational view is chosen.
                return Classes->isVisible() && Classes->findText("schema:Person") >= 0;
            },
            [&] {
                auto* Classes = Find<QComboBox>(Window("OpenRdfDlg"), "cbbRdfClassType");
                Classes->setCurrentIndex(Classes->findText("schema:Person"));
                // Emitted by hand for the same reason as the database kind.
                emit Classes->activated(Classes->currentIndex());
            })
        .Then(
            "source next", [] { return Find<QTableWidget>(Window("OpenRdfDlg"), "grdData")->rowCount() > 0; },
            [&] {
                QWidget& Page = Window("OpenRdfDlg");
                test::SaveScreenshot(Page, "wizard-source");
                Click(Page, "btnNext");
            })
        .Then("new table", Shown("SetTableDlg"),
              [&] {
                  QWidget& Page = Window("SetTableDlg");
                  EXPECT_EQ(Page.windowTitle(), "Target");
                  // btnNewTable opens TCreateTableDlg with a proposed table; only its name is set
                  // here.
                  Click(Page, "btnNewTable");
              })
        .Then("create table", Shown("TCreateTableDlg"),
              [&] {
                  QWidget& Dialog = Window("TCreateTableDlg");
                  Find<QLineEdit>(Dialog, "edtTableName")->setText("person");
                  Click(Dialog, "OKBtn");
              })
        .Then("sql message", Shown("TSqlMessageForm"), [&] { Click(Window("TSqlMessageForm"), "btnClose"); })
        .Then(
            "table chosen",
            [] {
                // Proceeds once the create dialog has gone, "person" is the selected table, and
                // its field grid has rows.
                return VisibleWindow("TCreateTableDlg") == nullptr &&
                       Find<QComboBox>(Window("SetTableDlg"), "cbbDestTable")->currentText() == "person" &&
                       Find<QTableWidget>(Window("SetTableDlg"), "grdFields")->rowCount() > 0;
            },
            [&] {
                QWidget& Page = Window("SetTableDlg");
                test::SaveScreenshot(Page, "wizard-target");
                Click(Page, "btnNext");
            })
        .Then("summary", Shown("PreviewSummaryDlg"),
              [&] {
                  QWidget& Page = Window("PreviewSummaryDlg");
                  Summary = Find<QPlainTextEdit>(Page, "memSummary")->toPlainText();
                  test::SaveScreenshot(Page, "wizard-summary");
                  Click(Page, "btnNext");
              })
        .Then(
            "run ended",
            [] {
                QWidget* Page = VisibleWindow("OutputDlg");
                // The run counts as ended only when Close is enabled again.
                return Page != nullptr && Find<QPushButton>(*Page, "btnClose")->isEnabled();
            },
            [&] {
                QWidget& Page = Window("OutputDlg");
                auto* Bar = Find<QProgressBar>(Page, "pbConvert");
                EXPECT_EQ(Bar->value(), Bar->maximum());
                EXPECT_EQ(Find<QLabel>(Page, "lblPercent")->text(), "100 %");
                // Rows are counted in the file itself, through a separate connection, and are
                // expected to be "40".
                Rows = QueryValue(Database, "SELECT COUNT(*) FROM person");
                test::SaveScreenshot(Page, "wizard-convert");
                Click(Page, "btnSaveSession");
            })
        .Then("save session", Shown("SaveSessionDlg"),
              [&] {
                  QWidget& Dialog = Window("SaveSessionDlg");
                  Find<QLineEdit>(Dialog, "edtFileName")->setText(QString::fromStdString(SessionFile));
                  Click(Dialog, "btnOK");
              })
        .Then(
            "close wizard", [&] { return VisibleWindow("SaveSessionDlg") == nullptr && FileExists(SessionFile); },
            [&] { Click(Window("OutputDlg"), "btnClose"); })
        .Then(
            "closed",
            [] {
                // Either outcome ends the wait. A message box at this point means the wizard asked
                // about saving after the session was saved, which fails the test.
                return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                       VisibleWindow("OutputDlg") == nullptr;
            },
            [] {
                if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    ADD_FAILURE() << "asked after saving: " << Box->text().toStdString();
            })
        .Then(
            "open session", [] { return VisibleWindow("OutputDlg") == nullptr; },
            [&] { Main->Action("actOpen1To1Session")->trigger(); })
        .Then("choose session", Shown("dlgOpenForm"),
              [&] {
                  // typed into the dialog's name field, as a user does
                  QWidget& Dialog = Window("dlgOpenForm");
                  auto* Name = Find<QLineEdit>(Dialog, "fileNameEdit");
                  Name->setText(QString::fromStdString(SessionFile));
                  // Return accepts the typed name, as a user would.
                  QTest::keyClick(Name, Qt::Key_Return);
              })
        .Then("reopened summary", Shown("PreviewSummaryDlg"),
              [&] {
                  QWidget& Page = Window("PreviewSummaryDlg");
                  ReopenedSummary = Find<QPlainTextEdit>(Page, "memSummary")->toPlainText();
                  // Back from the reopened summary leads to the target page, where the table and
                  // the mapping are read.
                  Click(Page, "btnBack");
              })
        .Then("reopened target", Shown("SetTableDlg"),
              [&] {
                  QWidget& Page = Window("SetTableDlg");
                  ReopenedTable = Find<QComboBox>(Page, "cbbDestTable")->currentText();
                  auto* Fields = Find<QTableWidget>(Page, "grdFields");
                  ReopenedIncluded = 0;
                  // Counts the rows whose first column is checked, that is, the included fields.
                  for (int Row = 0; Row < Fields->rowCount(); ++Row)
                      if (Fields->item(Row, 0) != nullptr && Fields->item(Row, 0)->checkState() == Qt::Checked)
                          ++ReopenedIncluded;
                  // Cancel closes the reopened wizard, which the next step waits for.
                  Click(Page, "btnCancel");
              })
        .Then(
            "batch file", [] { return VisibleWindow("SetTableDlg") == nullptr; },
            [&] { Main->Action("actCreateBatchFile")->trigger(); })
        .Then("schedule", Shown("BatchFileCreateDlg"),
              [&] {
                  QWidget& Dialog = Window("BatchFileCreateDlg");
                  Find<QLineEdit>(Dialog, "edtSessionFile")->setText(QString::fromStdString(SessionFile));
                  Find<QLineEdit>(Dialog, "edtLogFile")->setText(QString::fromStdString(Dir.File("people.log")));
                  Find<QLineEdit>(Dialog, "edtBatchFile")->setText(QString::fromStdString(Dir.File("people.sh")));
                  // Scheduling opens a QWizard; the next step finds it as the active modal widget.
                  Click(Dialog, "btnScheduleTask");
              })
        .Then(
            "task wizard", [] { return qobject_cast<QWizard*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
                auto* Wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
                // Two Next clicks accept the defaults of the middle pages, then Finish.
                Wizard->next();
                Wizard->next();
                Wizard->button(QWizard::FinishButton)->click();
            })
        .Then(
            "task list",
            [] {
                // The task list is recognised only by its title "Task Scheduler".
                return QApplication::activeModalWidget() != nullptr &&
                       QApplication::activeModalWidget()->windowTitle() == "Task Scheduler";
            },
            [&] { Click(*QApplication::activeModalWidget(), "btnClose"); })
        .Then(
            "done", [] { return QApplication::activeModalWidget() == nullptr; }, [&] { Main->close(); });

    TWindowHooks Hooks = TApp::WindowHooks();
    // Replaces only RunWindow: when the main form exists, the script starts with a 60-second
    // limit, then the form runs as usual.
    Hooks.RunWindow = [&](TApp& App) {
        return RunMainWindow(App, [&](TMainForm& Form) {
            Main = &Form;
            Script.Start(60000);
        });
    };
    TApp::SetWindowHooks(Hooks);
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.Run(), 0);
    TQuillmore::FreeInstance();
    // Restores the destination page hooks that the window changed, for the tests that follow.
    DestPageHooks() = SavedPageHooks;

    // An empty failure means every step ran; the checks below rely on values the steps stored.
    ASSERT_EQ(Script.Failure(), "");
    EXPECT_EQ(Rows, "40");
    EXPECT_TRUE(Summary.contains("person")) << Summary.toStdString();
    EXPECT_EQ(ReopenedSummary, Summary);
    EXPECT_EQ(ReopenedTable, "person");
    // More than five included fields were read back from the reopened session.
    EXPECT_GT(ReopenedIncluded, 5);
    const std::string Spool = test::ReadFileBytes(Cron.Spool);
    // The fake crontab's spool must hold the task's marker line and the batch file path.
    EXPECT_NE(Spool.find("# quillmore task: people"), std::string::npos) << Spool;
    EXPECT_NE(Spool.find(Dir.File("people.sh")), std::string::npos) << Spool;
}

namespace {

// The application logged on to a Sqlite file of the test's folder, as the window would be after
// its logon dialog, with the table "triples" for S-P-O rows.
class WizardTest : public testing::Test {
protected:
    // Each test starts an application logged on to a new Sqlite file through an ini file, as the
    // logon dialog would leave it.
    void SetUp() override
    {
        test::TestApp();
        TApp::SetProcessArguments({"quillmore"});
        Db = Dir.File("wizard.db");
        {
            // The inner scope closes this connection before the application logs on to the same
            // file.
            TSqliteDatabase Database;
            Database.Open(Db, false);
            Database.Exec("create table triples (subject text, predicate text, object text)");
        }
        // The ini has a TargetDB section giving the kind and database path; LogonByIni reads that
        // section.
        const std::string Logon = Dir.Write("logon.ini", "[TargetDB]\nDBType=Sqlite\nDatabase=" + Db + "\n");
        TQuillmore& App = TQuillmore::GetInstance();
        TDBObjectFactory* Factory = App.UseDestDBKind("Sqlite");
        ASSERT_TRUE(Factory->GetDBLogon().LogonByIni(Logon, "TargetDB"));
    }
    // Frees the application so the next test builds a new instance and a new logon.
    void TearDown() override { TQuillmore::FreeInstance(); }

    std::unique_ptr<TConvertTypeOptions> ConvertType(const std::string& Type, const std::string& StoreType = "")
    {
        // Builds the options for a convert type; StoreType, such as "File" or "Url", chooses how
        // the source is reached.
        auto Options = TConvertTypeOptions::CreateByConvertType(Type);
        Options->SourceStoreType = StoreType;
        return Options;
    }

    test::TTempHome Home;
    test::TTempDir Dir;
    std::string Db;
    TWizardServices Services = TWizardServices::Application();
};

// The captions of the step panel of Page.
QStringList StepCaptions(TWizardDlg& Page)
{
    QStringList Captions;
    for (int i = 0; i < Page.StepPanel()->StepCount(); ++i)
        Captions << Page.StepPanel()->StepCaption(i);
    return Captions;
}

} // namespace

TEST_F(WizardTest, PagesAndStepsFollowTheSourceKind)
{
    // The URL store adds a "Url" page before "Source", and the folder kind has its own open and
    // config steps, so there are five pages instead of four.
    struct TCase {
        const char* Type;
        const char* Store;
        QStringList Steps;
        const char* FirstPage;
    } Cases[] = {
        {"RdfToTable", "File", {"Source", "Target", "Summary", "Convert"}, "OpenRdfDlg"},
        {"RdfToTable", "Url", {"Url", "Source", "Target", "Summary", "Convert"}, "OpenUrlDlg"},
        {"RdfSetToTable", "", {"Open Source", "Source Config", "Target", "Summary", "Convert"}, "OpenFolderDlg"},
    };
    for (const TCase& C : Cases) {
        auto Type = ConvertType(C.Type, C.Store);
        std::unique_ptr<TConvertWizard> Wizard;
        // IsNTo1 decides between the N-to-1 and 1-to-1 wizards.
        if (Type->IsNTo1())
            Wizard = std::make_unique<TNTo1Wizard>(*Type, Services.Factory(), Services.Manager());
        else
            Wizard = std::make_unique<T1To1Wizard>(*Type, Services.Factory(), Services.Manager());
        ASSERT_EQ(Wizard->Pages().size(), static_cast<std::size_t>(C.Steps.size())) << C.Type << C.Store;
        TWizardDlg& First = *Wizard->Pages().front();
        EXPECT_EQ(First.objectName(), C.FirstPage);
        EXPECT_FALSE(First.BackButton()->isVisibleTo(&First)) << C.FirstPage;
        for (std::size_t i = 0; i < Wizard->Pages().size(); ++i) {
            TWizardDlg& Page = *Wizard->Pages()[i];
            EXPECT_EQ(StepCaptions(Page), C.Steps);
            // Page i marks step i as current and takes that step's caption as its title.
            EXPECT_EQ(Page.StepPanel()->CurrentStep(), static_cast<int>(i));
            EXPECT_EQ(Page.windowTitle(), C.Steps[static_cast<int>(i)]);
        }
    }
}

// Cancel, or the close box of the convert page, on any page closes every page and ends Run.
TEST_F(WizardTest, ClosingAnyPageClosesTheWizard)
{
    auto Type = ConvertType("RdfToTable", "Url");
    T1To1Wizard Wizard(*Type, Services.Factory(), Services.Manager());
    // The same wizard is run once per page, each time with a new script that cancels on that page.
    for (std::size_t i = 0; i < Wizard.Pages().size(); ++i) {
        TUiScript Script;
        TWizardDlg* Page = Wizard.Pages()[i].get();
        TWizardDlg* First = Wizard.Pages().front().get();
        Script
            .Then(
                "show page", [First] { return First->isVisible(); },
                [&, Page, First] {
                    // where Next would have led
                    Page->show();
                    // Hides the first page so only the chosen page is showing, as Next would have
                    // left it.
                    if (Page != First)
                        First->hide();
                })
            .Then(
                "cancel", [Page] { return Page->isVisible(); },
                [Page] {
                    // A page whose Cancel is hidden, such as the convert page, is closed through
                    // its close box instead.
                    if (Page->CancelButton()->isVisible())
                        Page->CancelButton()->click();
                    else
                        Page->close();
                });
        Script.Start(10000);
        Wizard.Run();
        EXPECT_EQ(Script.Failure(), "") << "page " << i;
        // After Run returns, no page is current.
        EXPECT_EQ(Wizard.CurrentPage(), nullptr) << "page " << i;
    }
}

TEST_F(WizardTest, UrlWizardDownloadsIntoANameKeepingTheTurtleExtension)
{
    test::TLoopbackHttpServer Server(
        {{"/people.ttl", test::ReadFileBytes(test::SourceDir() + "/examples/people.ttl")}});
    auto Type = ConvertType("RdfToTable", "Url");
    T1To1Wizard Wizard(*Type, Services.Factory(), Services.Manager());
    QString Suggested, Loaded;
    int PreviewRows = 0;
    TUiScript Script;
    Script
        .Then("url", Shown("OpenUrlDlg"),
              [&] {
                  QWidget& Page = Window("OpenUrlDlg");
                  // The query "?x=1" tests that the file name leaves it out while the session
                  // keeps it.
                  Find<QLineEdit>(Page, "edtUrl")->setText(QString::fromStdString(Server.Url("/people.ttl?x=1")));
                  Suggested = Find<QLineEdit>(Page, "edtSaveToFileName")->text();
                  // Downloads first, then Next opens the source page on the downloaded file.
                  Click(Page, "btnSaveFile");
                  Click(Page, "btnNext");
              })
        .Then(
            "source",
            [] {
                return VisibleWindow("OpenRdfDlg") != nullptr &&
                       Find<QTableWidget>(Window("OpenRdfDlg"), "grdData")->rowCount() > 0;
            },
            [&] {
                QWidget& Page = Window("OpenRdfDlg");
                Loaded = Find<QLineEdit>(Page, "edtDataFile")->text();
                PreviewRows = Find<QTableWidget>(Page, "grdData")->rowCount();
                EXPECT_TRUE(Find<QPushButton>(Page, "btnBack")->isVisible());
                Click(Page, "btnBack");
            })
        .Then("back at url", Shown("OpenUrlDlg"), [&] {
            test::SaveScreenshot(Window("OpenUrlDlg"), "wizard-url");
            Click(Window("OpenUrlDlg"), "btnCancel");
        });
    Script.Start();
    Wizard.Run();
    ASSERT_EQ(Script.Failure(), "");
    // The suggested name is the last path segment without the query, in the application data
    // folder, so the .ttl extension stays.
    EXPECT_EQ(Suggested.toStdString(), GetAppDataFolder(ProductName) + "people.ttl");
    EXPECT_EQ(Loaded, Suggested);
    EXPECT_GT(PreviewRows, 0);
    std::string Url;
    // The session's Url parameter keeps the full address, query included.
    Wizard.Session().SourceSet().ItemOptions().GetParam("Url", Url);
    EXPECT_EQ(Url, Server.Url("/people.ttl?x=1"));
}

// Three files into one table, the second one with a broken line: every good statement is stored,
// and the result grid shows one row per file, the broken one in another colour.
TEST_F(WizardTest, NTo1WizardImportsAFolderAndShowsAResultPerFile)
{
    const std::string Folder = Dir.Path() + "/data";
    std::filesystem::create_directories(Folder);
    test::WriteFileBytes(Folder + "/a.nt", "<http://e/a1> <http://e/p> \"1\" .\n<http://e/a2> <http://e/p> \"2\" .\n");
    // The second statement of b.nt has no literal and no final dot; its first statement is well
    // formed.
    test::WriteFileBytes(Folder + "/b.nt", "<http://e/b1> <http://e/p> \"3\" .\n<http://e/b2> <http://e/p> broken\n");
    test::WriteFileBytes(Folder + "/c.nt", "<http://e/c1> <http://e/p> \"4\" .\n");
    auto Type = ConvertType("RdfSetToTable");
    TNTo1Wizard Wizard(*Type, Services.Factory(), Services.Manager());
    std::vector<QColor> Colours;
    int ResultRows = 0;
    TUiScript Script;
    Script
        .Then("folder", Shown("OpenFolderDlg"),
              [&] {
                  QWidget& Page = Window("OpenFolderDlg");
                  Find<QLineEdit>(Page, "edtDataFolder")->setText(QString::fromStdString(Folder));
                  // The filter is typed as edit text, as it would be into the editable combo.
                  Find<QComboBox>(Page, "cbbFilter")->setEditText("*.nt");
                  Click(Page, "btnPreview");
                  test::SaveScreenshot(Page, "wizard-folder");
                  Click(Page, "btnNext");
              })
        .Then(
            "first file",
            [] {
                return VisibleWindow("OpenRdfDlg") != nullptr &&
                       Find<QTableWidget>(Window("OpenRdfDlg"), "grdData")->rowCount() > 0;
            },
            [&] { Click(Window("OpenRdfDlg"), "btnNext"); })
        .Then("target", Shown("SetTableDlg"),
              [&] {
                  auto* Tables = Find<QComboBox>(Window("SetTableDlg"), "cbbDestTable");
                  Tables->setCurrentIndex(Tables->findText("triples"));
                  // Emitted by hand, since setCurrentIndex alone does not emit activated.
                  emit Tables->activated(Tables->currentIndex());
              })
        .Then(
            "mapped", [] { return Find<QTableWidget>(Window("SetTableDlg"), "grdFields")->rowCount() >= 3; },
            [&] { Click(Window("SetTableDlg"), "btnNext"); })
        .Then("summary", Shown("PreviewSummaryDlg"), [&] { Click(Window("PreviewSummaryDlg"), "btnNext"); })
        .Then(
            "run ended",
            [] {
                QWidget* Page = VisibleWindow("OutputAllDlg");
                return Page != nullptr && Find<QPushButton>(*Page, "btnClose")->isEnabled();
            },
            [&] {
                QWidget& Page = Window("OutputAllDlg");
                auto* Grid = Find<QTableWidget>(Page, "grdTables");
                ResultRows = Grid->rowCount();
                for (int Row = 0; Row < Grid->rowCount(); ++Row)
                    Colours.push_back(Grid->item(Row, 0)->foreground().color());
                test::SaveScreenshot(Page, "wizard-convert-folder");
                Click(Page, "btnClose");
            })
        .Then(
            "not saved",
            [] {
                return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                       VisibleWindow("OutputAllDlg") == nullptr;
            },
            [] {
                // the changed session is not saved
                if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    Box->button(QMessageBox::No)->click();
            });
    Script.Start();
    Wizard.Run();
    ASSERT_EQ(Script.Failure(), "");
    ASSERT_EQ(ResultRows, 3);
    // a.nt and c.nt share a colour and b.nt differs; rows follow file order.
    EXPECT_EQ(Colours[0], Colours[2]);
    EXPECT_NE(Colours[0], Colours[1]);
    TSqliteDatabase Database;
    Database.Open(Db, true);
    // Sorted objects "1,2,3,4": the good statement of b.nt, value 3, is stored next to the others.
    EXPECT_EQ(Database.QueryValue("select group_concat(object, ',') from (select object from triples order by object)"),
              "1,2,3,4");
}

TEST(CreateWizardPage, APageKindNoPageServesStopsTheWizard)
{
    test::TestApp();
    try {
        // Rdf with Dest has no page, so CreateWizardPage throws EQuillError naming the pair.
        CreateWizardPage("Rdf", "Dest");
        FAIL() << "no page for Rdf/Dest";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Error ItemType/DlgType: Rdf/Dest");
    }
    // The convert page depends on the item type: RdfSet gets the batch output page, Rdf the single
    // one, and Csv gets the simple summary.
    EXPECT_EQ(CreateWizardPage("RdfSet", "Convert")->objectName(), "OutputAllDlg");
    EXPECT_EQ(CreateWizardPage("Rdf", "Convert")->objectName(), "OutputDlg");
    EXPECT_EQ(CreateWizardPage("Csv", "Summary")->objectName(), "SimpleSummaryDlg");
}
