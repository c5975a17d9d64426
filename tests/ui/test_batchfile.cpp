// Batch files and scheduled tasks in the window: the batch dialog's checks, the script it
// writes and opens, the new-task wizard and the task list over a crontab. The crontab program is
// a fake in the test's folder (named by QUILL_CRONTAB) that keeps the table in a file there, so
// the crontab of the user running the tests is never read or changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <cstdlib>
#include <filesystem>

#include "db/postgres/UPostgresDBLogonOption.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "platform/UIniFile.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UBatchFileCreateDlg.h"
#include "ui/UFindComponent.h"
#include "ui/UMainForm.h"
#include "ui/USaveSessionDlg.h"
#include "ui/UTaskListForm.h"

using namespace quill;
using namespace quill::ui;
using quill::test::AnswerMessageBox;
using quill::test::ReadFileBytes;
using quill::test::TTempDir;
using quill::test::WhenModal;

namespace {

// Shorthand over FindComponentOrRaise, so each lookup in these tests names only the control class
// and its object name.
template <typename T>
T* Find(QWidget& Owner, const char* Name)
{
    return FindComponentOrRaise<T>(Owner, Name);
}

// Each test gets its own temporary folder, a fake crontab program whose table lives in the file
// Spool, an editor opener that only records paths, a session file with one Load key, and a Sqlite
// logon pointing at job.db in that folder.
class BatchFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before any widget is made in the test body.
        quill::test::TestApp();
        // Spool is only a path: the fake crontab creates the file on its first write, so
        // exists(Spool) being false shows that nothing was scheduled.
        Spool = Dir.File("spool");
        // Crontab is the path of the fake program, set up to keep its table in Spool.
        Crontab = quill::test::WriteFakeCrontab(Dir, Spool);
        // The last argument 1 overwrites any value left by an earlier test or by the environment.
        setenv("QUILL_CRONTAB", Crontab.c_str(), 1);
        // Instead of launching an editor, the dialog's open step appends the script path to
        // Opened; the lambda captures this, so TearDown must clear the opener before the fixture
        // is destroyed.
        TBatchFileCreateDlg::SetEditorOpener([this](const QString& File) { Opened << File; });
        // The tests later compare these exact bytes to prove that a failed or cancelled action
        // wrote no logon into the session.
        Session = Dir.Write("job.rif", "[Load]\nDestTable=person\n");
        // A valid default; the missing-names test empties it to reach the database check.
        Logon.Database = Dir.File("job.db");
    }
    void TearDown() override
    {
        unsetenv("QUILL_CRONTAB");
        // An empty opener drops the lambda that points into this fixture.
        TBatchFileCreateDlg::SetEditorOpener({});
    }

    // A dialog over batch options with the Sqlite logon, shown (not modal) as the user sees it.
    std::unique_ptr<TLogonBatchFileCreateDlg> NewDialog()
    {
        // The dialog takes ownership of the options, but FDestLogonOption only points at the
        // fixture's Logon, which outlives every dialog made here.
        auto Options = std::make_unique<TLogonBatchOptions>();
        Options->FDestLogonOption = &Logon;
        auto Dialog = std::make_unique<TLogonBatchFileCreateDlg>(std::move(Options));
        // The logon labels are filled before showing, so the dialog first appears with its target
        // text.
        Dialog->FillLogonLabels();
        Dialog->show();
        return Dialog;
    }

    // Sets the three line edits directly, bypassing SetSessionFile so the log and batch names are
    // not derived from the session name.
    static void Fill(QWidget& Dialog, const std::string& SessionFile, const std::string& LogFile,
                     const std::string& BatchFile)
    {
        Find<QLineEdit>(Dialog, "edtSessionFile")->setText(QString::fromStdString(SessionFile));
        Find<QLineEdit>(Dialog, "edtLogFile")->setText(QString::fromStdString(LogFile));
        Find<QLineEdit>(Dialog, "edtBatchFile")->setText(QString::fromStdString(BatchFile));
    }

    TTempDir Dir;
    std::string Spool;
    std::string Crontab;
    std::string Session;
    TSqliteDBLogonOption Logon;
    // Paths the dialog asked to open, in call order.
    QStringList Opened;
};

// Every incomplete form, under both buttons, yields exactly one message, keeps the dialog open and
// writes, opens and schedules nothing.
TEST_F(BatchFileTest, MissingNamesAreReportedAndNothingIsWrittenOrOpened)
{
    struct TCase {
        bool WithDatabase;
        const char* SessionFile;
        const char* LogFile;
        const char* BatchFile;
        const char* Message;
    };
    // Blank names made of spaces count as missing, so the last case reports the session name
    // first, like the empty case.
    const TCase Cases[] = {
        {false, "s.rif", "s.log", "s.sh", "Please choose the database file."}, // the logon first
        {true, "", "s.log", "s.sh", "Please enter sessoin file name."},
        {true, "s.rif", "", "s.sh", "Please enter log file name."},
        {true, "s.rif", "s.log", "", "Please enter batch file name."},
        {true, "  ", "  ", "  ", "Please enter sessoin file name."},
    };
    // Both buttons run the same checks before OK writes or Schedule opens the wizard.
    for (const char* Button : {"btnOK", "btnScheduleTask"}) {
        for (const TCase& C : Cases) {
            SCOPED_TRACE(std::string(Button) + " / " + C.Message);
            // Set before NewDialog, because the dialog is built over this logon.
            Logon.Database = C.WithDatabase ? Dir.File("job.db") : "";
            auto Dialog = NewDialog();
            // Blank names stay blank; others name files in the test's folder.
            const auto InDir = [this](const char* Name) {
                return QString(Name).trimmed().isEmpty() ? std::string(Name) : Dir.File(Name);
            };
            // Kept so the test can check afterwards that no batch file appeared at that path.
            const std::string Batch = InDir(C.BatchFile);
            // The log name is passed as given, because only its blankness matters here.
            Fill(*Dialog, InDir(C.SessionFile), C.LogFile, Batch);
            QString Text;
            // A wizard opening instead of the message would be answered as "<not a message box>".
            AnswerMessageBox(Text);
            QTest::mouseClick(Find<QPushButton>(*Dialog, Button), Qt::LeftButton);
            EXPECT_EQ(Text, C.Message);
            EXPECT_TRUE(Dialog->isVisible()) << "the dialog stays open for correction";
            EXPECT_FALSE(std::filesystem::is_regular_file(Batch));
        }
    }
    // Checked once after all ten runs: no run opened a script, created the crontab table or
    // changed the session.
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(Spool));
    EXPECT_EQ(ReadFileBytes(Session), "[Load]\nDestTable=person\n");
}

// Only the extension of the last path part is replaced: "/d/v1.2.rif" gives "/d/v1.2.log", dots in
// folder names stay, and a name without an extension, "/d/a.b/job", just gets ".log" and ".sh"
// appended.
TEST_F(BatchFileTest, DerivedNamesChangeOnlyTheExtension)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"/d/old.rif/job.rif", "/d/old.rif/job"},
        {"/d/nightly.rin", "/d/nightly"},
        {"/d/a.b/job", "/d/a.b/job"},
        {"/d/v1.2.rif", "/d/v1.2"},
    };
    // One dialog serves all cases, because each SetSessionFile overwrites both derived fields.
    auto Dialog = NewDialog();
    for (const auto& [SessionFile, Stem] : Cases) {
        Dialog->SetSessionFile(SessionFile);
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "edtSessionFile")->text(), SessionFile);
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "edtLogFile")->text(), QString(Stem) + ".log");
        EXPECT_EQ(Find<QLineEdit>(*Dialog, "edtBatchFile")->text(), QString(Stem) + ".sh");
    }
}

// The password holds a double quote, so the mask must hide a value that would otherwise break the
// quoted option text.
TEST_F(BatchFileTest, LogonTextShowsTheTargetWithItsPasswordMasked)
{
    TPostgresDBLogonOption Postgres;
    Postgres.Server = "db.example.org";
    Postgres.Database = "sales";
    Postgres.Username = "loader";
    Postgres.Password = "se\"cret";
    auto Options = std::make_unique<TLogonBatchOptions>();
    Options->FDestLogonOption = &Postgres;
    // Postgres is declared before Dialog and so is destroyed after it, keeping the option pointer
    // valid.
    TLogonBatchFileCreateDlg Dialog(std::move(Options));
    Dialog.SetSessionFile("/home/ana/jobs/nightly.rif");
    Dialog.FillLogonLabels();
    Dialog.show();
    EXPECT_EQ(Dialog.windowTitle(), "Create Batch File");
    EXPECT_EQ(Find<QLabel>(Dialog, "lblDestDBType")->text(), "Postgres (Target DB)");
    const QString Text = Find<QLabel>(Dialog, "lblDestDBOptionString")->text();
    EXPECT_TRUE(Text.contains("username=\"loader\" password=\"******\"")) << Text.toStdString();
    // Neither half of the password may appear, not even around the quote.
    EXPECT_FALSE(Text.contains("se\"") || Text.contains("cret")) << "no part of the password shows";
    EXPECT_TRUE(Find<QLabel>(Dialog, "lblSourceDBType")->text().isEmpty());
    EXPECT_FALSE(Find<QWidget>(Dialog, "pnlSourceDB")->isVisible()) << "no source database in this product";
    // In a Qt button text, "&&" shows as a single ampersand instead of marking a shortcut key.
    EXPECT_EQ(Find<QPushButton>(Dialog, "btnScheduleTask")->text(), "Create && Schedule Task");
    EXPECT_TRUE(Find<QPushButton>(Dialog, "btnOK")->isDefault());
    // Every input is reachable by its label.
    for (const char* Name : {"edtSessionFile", "edtLogFile", "edtBatchFile"})
        EXPECT_FALSE(Find<QLineEdit>(Dialog, Name)->accessibleName().isEmpty()) << Name;
    // Saved for documentation; the assertions above do not depend on it.
    quill::test::SaveScreenshot(Dialog, "batch-file-dialog");
}

// With only the session set, the derived job.sh and job.log in the test folder are used.
TEST_F(BatchFileTest, OkWritesTheScriptAndTheLogonThenOpensTheScript)
{
    auto Dialog = NewDialog();
    Dialog->SetSessionFile(Session);
    const std::string Script = Dir.File("job.sh");
    QString Text;
    AnswerMessageBox(Text);
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
    // The message reports the full script path.
    EXPECT_EQ(Text, "File " + QString::fromStdString(Script) + " Created.");
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Opened, QStringList{QString::fromStdString(Script)});
    const std::string Content = ReadFileBytes(Script);
    // Exact bytes: a shell line, then the running program with the session and log paths, each in
    // single quotes.
    EXPECT_EQ(Content, "#!/bin/sh\n'" + RunningExecutable() + "'  session='" + Session + "' logfile='" +
                           Dir.File("job.log") + "'\n");
    // The logon lands in the session file under TargetDB, and the existing Load section is kept.
    const TIniFile Ini(Session);
    EXPECT_EQ(Ini.ReadString("TargetDB", "Database", ""), Logon.Database);
    EXPECT_EQ(Ini.ReadString("Load", "DestTable", ""), "person");
    EXPECT_FALSE(std::filesystem::exists(Spool)) << "OK schedules nothing";
}

// The folder "missing" does not exist, so writing the script fails.
TEST_F(BatchFileTest, UnwritableScriptIsReportedAndTheDialogStays)
{
    auto Dialog = NewDialog();
    Fill(*Dialog, Session, Dir.File("job.log"), Dir.File("missing/job.sh"));
    QString Text;
    AnswerMessageBox(Text);
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnOK"), Qt::LeftButton);
    // Only the start is fixed, because the rest names the path.
    EXPECT_TRUE(Text.startsWith("Cannot create file")) << Text.toStdString();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(Opened.isEmpty());
}

// The whole road: script, wizard (program, schedule, name), one marked crontab entry with
// absolute paths, the task list showing it.
TEST_F(BatchFileTest, ScheduleWritesOneMarkedEntryAndListsIt)
{
    // The user's own lines must survive unchanged and must not show in the task list.
    test::WriteFileBytes(Spool, "MAILTO=me\n0 * * * * /usr/bin/backup\n");
    auto Dialog = NewDialog();
    // Names relative to the current folder: the entry and the script must not depend on it.
    const std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    // Read back from the process rather than taken from Dir, so the expected strings spell the
    // folder the same way the program does.
    const std::string Here = std::filesystem::current_path().string();
    // The folder "logs" does not exist, yet the expected script names Here/job.log, so the dialog
    // resolves ".." by text, not on disk.
    Fill(*Dialog, "job.rif", "logs/../job.log", "job.sh");
    const std::string Script = Here + "/job.sh";

    bool WizardSeen = false;
    bool ListSeen = false;
    // Runs when the wizard opens modally inside the click on btnScheduleTask below.
    WhenModal([&](QWidget* Modal) {
        auto* Wizard = qobject_cast<TNewTaskWizard*>(Modal);
        ASSERT_NE(Wizard, nullptr) << Modal->objectName().toStdString();
        WizardSeen = true;
        EXPECT_EQ(Wizard->windowTitle(), "Scheduled task wizard");
        EXPECT_EQ(Find<QLineEdit>(*Wizard, "edtProgram")->text(), QString::fromStdString(Script));
        quill::test::SaveScreenshot(*Wizard, "task-wizard-program");
        Wizard->next();
        EXPECT_EQ(Wizard->currentId(), TNewTaskWizard::pgSchedule);
        Find<QRadioButton>(*Wizard, "rbWeekdays")->click();
        Find<QTimeEdit>(*Wizard, "edtTime")->setTime(QTime(2, 30));
        // Weekdays at 2:30 gives minute 30, hour 2, any day and month, weekdays 1 to 5.
        EXPECT_EQ(Find<QLabel>(*Wizard, "lblCronLine")->text(), "Crontab time: 30 2 * * 1-5");
        quill::test::SaveScreenshot(*Wizard, "task-wizard-schedule");
        Wizard->next();
        // The suggested task name is the script name without folder and extension.
        EXPECT_EQ(Find<QLineEdit>(*Wizard, "edtTaskName")->text(), "job");
        Find<QLineEdit>(*Wizard, "edtTaskName")->setText("nightly job");
        quill::test::SaveScreenshot(*Wizard, "task-wizard-name");
        // Registered before Finish, because the task list opens modally from the Finish click.
        WhenModal(
            [&](QWidget* List) {
                ListSeen = true;
                EXPECT_EQ(List->windowTitle(), "Task Scheduler");
                auto* Grid = Find<QTableWidget>(*List, "grdTasks");
                // The user's MAILTO and backup lines are in the table but not listed.
                EXPECT_EQ(Grid->rowCount(), 1) << "only our entries";
                if (Grid->rowCount() == 1) {
                    EXPECT_EQ(Grid->item(0, 0)->text(), "nightly job");
                    EXPECT_EQ(Grid->item(0, 1)->text(), "Weekdays at 02:30");
                    EXPECT_EQ(Grid->item(0, 3)->text(), QString::fromStdString(Script));
                }
                QTest::mouseClick(Find<QPushButton>(*List, "btnClose"), Qt::LeftButton);
            },
            Wizard);
        // Finish writes the crontab entry, then shows the task list handled above.
        Wizard->button(QWizard::FinishButton)->click();
    });
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnScheduleTask"), Qt::LeftButton);
    std::filesystem::current_path(Before);
    EXPECT_TRUE(WizardSeen);
    EXPECT_TRUE(ListSeen);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_TRUE(Opened.isEmpty()) << "scheduling opens no editor";
    // The new entry is appended after the user's lines: a marker comment with the task name, then
    // the schedule and the quoted absolute script path.
    EXPECT_EQ(ReadFileBytes(Spool), "MAILTO=me\n0 * * * * /usr/bin/backup\n"
                                    "# quillmore task: nightly job\n30 2 * * 1-5 '" +
                                        Script + "'\n");
    EXPECT_EQ(ReadFileBytes(Script), "#!/bin/sh\n'" + RunningExecutable() + "'  session='" + Here +
                                         "/job.rif' logfile='" + Here + "/job.log'\n");
}

// The crontab program is looked up before anything is written, so neither the script nor the logon
// appears.
TEST_F(BatchFileTest, WithoutCrontabSchedulingSaysSoAndWritesNothing)
{
    setenv("QUILL_CRONTAB", Dir.File("no-such-crontab").c_str(), 1);
    auto Dialog = NewDialog();
    Dialog->SetSessionFile(Session);
    QString Text;
    AnswerMessageBox(Text);
    QTest::mouseClick(Find<QPushButton>(*Dialog, "btnScheduleTask"), Qt::LeftButton);
    EXPECT_TRUE(Text.contains("can not be started; scheduled tasks need cron")) << Text.toStdString();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(Dir.File("job.sh")));
    EXPECT_EQ(ReadFileBytes(Session), "[Load]\nDestTable=person\n") << "no logon written either";
}

// Each of three mistakes (missing program, short schedule, duplicate name) is refused with a
// message while the wizard stays on its page.
TEST_F(BatchFileTest, WizardRefusesWhatCronCannotRunAndStaysOpen)
{
    const std::string Script = Dir.Write("job.sh", "#!/bin/sh\n");
    // Built over an explicit command for the fake crontab; the task "job" is added first so that
    // name is taken.
    TTaskListForm List(std::make_unique<TCrontab>(std::vector<std::string>{Crontab}));
    List.Crontab().AddTask("job", "@daily", Script);
    QStringList Messages;
    WhenModal([&](QWidget* Modal) {
        auto* Wizard = qobject_cast<TNewTaskWizard*>(Modal);
        ASSERT_NE(Wizard, nullptr);
        // Answers the coming message box, presses Finish on the name page or Next elsewhere, then
        // records the text shown.
        const auto Next = [&](TNewTaskWizard& W) {
            QString Text;
            AnswerMessageBox(Text, &W);
            if (W.currentId() == TNewTaskWizard::pgName)
                W.button(QWizard::FinishButton)->click();
            else
                W.next();
            Messages << Text;
        };
        // A file that does not exist, refused on leaving the program page.
        Find<QLineEdit>(*Wizard, "edtProgram")->setText(QString::fromStdString(Dir.File("nothing.sh")));
        Next(*Wizard);
        Find<QLineEdit>(*Wizard, "edtProgram")->setText(QString::fromStdString(Script));
        // Plain next, because a valid page shows no message.
        Wizard->next();
        Find<QRadioButton>(*Wizard, "rbCustom")->click();
        // Only four fields.
        Find<QLineEdit>(*Wizard, "edtCustom")->setText("0 6 * *");
        Next(*Wizard);
        Find<QLineEdit>(*Wizard, "edtCustom")->setText("0 6 * * 1");
        Wizard->next();
        Find<QLineEdit>(*Wizard, "edtTaskName")->setText("job"); // used already
        Next(*Wizard);
        EXPECT_TRUE(Wizard->isVisible()) << "the wizard stays open for correction";
        // Cancelling makes NewTask return false and writes nothing.
        Wizard->reject();
    });
    // NewTask runs the wizard modally; the handler above drives it to the end.
    EXPECT_FALSE(List.NewTask());
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_EQ(Messages[0], "Can not find file: " + QString::fromStdString(Dir.File("nothing.sh")));
    EXPECT_EQ(Messages[1], "A schedule has five fields (minute hour day month weekday): 0 6 * *");
    EXPECT_EQ(Messages[2], "A task named \"job\" exists already.");
    // The single entry is the one added before the wizard.
    EXPECT_EQ(List.Crontab().ListTasks().size(), 1u) << "a cancelled wizard creates nothing";
}

TEST_F(BatchFileTest, TaskListRunsAndDeletesOnlyOurTasks)
{
    const std::string Ran = Dir.File("ran");
    // Running the task creates the file Ran, which makes the run observable.
    const std::string Script = Dir.Write("job.sh", "#!/bin/sh\necho ran > '" + Ran + "'\n");
    test::WriteFileBytes(Spool, "0 * * * * /usr/bin/backup\n");
    // A separate TCrontab writes the entry before the form is built, as another program would.
    TCrontab(std::vector<std::string>{Crontab}).AddTask("job", "15 * * * *", Script);

    // Built without arguments, the form still reads the fake table, so it finds the program
    // through QUILL_CRONTAB.
    TTaskListForm List;
    List.show();
    auto* Grid = Find<QTableWidget>(List, "grdTasks");
    ASSERT_EQ(Grid->rowCount(), 1);
    EXPECT_EQ(Grid->item(0, 1)->text(), "Hourly at minute 15");
    EXPECT_TRUE(Find<QPushButton>(List, "btnRunTask")->isEnabled());

    QTest::mouseClick(Find<QPushButton>(List, "btnRunTask"), Qt::LeftButton);
    // The task starts without blocking, so the test polls for its output file.
    EXPECT_TRUE(quill::test::WaitFor([&] { return std::filesystem::exists(Ran); })) << "runs in the background";
    EXPECT_EQ(Find<QLabel>(List, "lblStatus")->text(), "Task \"job\" started.");

    // "No" keeps the task; "Yes" removes it and keeps the user's own entry.
    for (const auto Answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString Question;
        WhenModal([&Question, Answer](QWidget* Modal) {
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            ASSERT_NE(Box, nullptr);
            Question = Box->text();
            Box->button(Answer)->click();
        });
        QTest::mouseClick(Find<QPushButton>(List, "btnDeleteTask"), Qt::LeftButton);
        EXPECT_EQ(Question, "Delete the task \"job\"?");
    }
    EXPECT_EQ(Grid->rowCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(List, "btnDeleteTask")->isEnabled());
    // Only the marked entry and its marker line were removed.
    EXPECT_EQ(ReadFileBytes(Spool), "0 * * * * /usr/bin/backup\n");

    // Another program changed the table meanwhile: Refresh shows it.
    TCrontab(std::vector<std::string>{Crontab}).AddTask("other", "@daily", Script);
    // The grid shows the new entry only after Refresh reads the table again.
    QTest::mouseClick(Find<QPushButton>(List, "btnRefresh"), Qt::LeftButton);
    EXPECT_EQ(Grid->rowCount(), 1);
}

// Plain comments, settings and unmarked lines are skipped; each marker names the line after it,
// shell quoting is undone, and a schedule without a friendlier wording is shown as written.
TEST_F(BatchFileTest, TaskListShowsOnlyOurEntriesAsTheyRun)
{
    test::WriteFileBytes(Spool, "MAILTO=ana\n"
                                "# nightly backup\n"
                                "0 1 * * * /usr/bin/backup\n"
                                "# quillmore task: people\n"
                                "30 2 * * 1-5 '/home/ana/jobs/people.sh'\n"
                                "# quillmore task: prices hourly\n"
                                "15 * * * * '/home/ana/jobs/it'\\''s prices.sh'\n"
                                "# quillmore task: monthly\n"
                                "@monthly '/home/ana/jobs/monthly.sh'\n");
    TTaskListForm List;
    List.show();
    auto* Grid = Find<QTableWidget>(List, "grdTasks");
    // Columns: name, described schedule, raw schedule, program; in the second row the quoted '\''
    // turns back into an apostrophe.
    const char* const Expected[][4] = {
        {"people", "Weekdays at 02:30", "30 2 * * 1-5", "/home/ana/jobs/people.sh"},
        {"prices hourly", "Hourly at minute 15", "15 * * * *", "/home/ana/jobs/it's prices.sh"},
        {"monthly", "@monthly", "@monthly", "/home/ana/jobs/monthly.sh"},
    };
    ASSERT_EQ(Grid->rowCount(), 3);
    for (int Row = 0; Row < 3; ++Row)
        for (int Col = 0; Col < 4; ++Col)
            EXPECT_EQ(Grid->item(Row, Col)->text(), Expected[Row][Col]) << Row << "/" << Col;
    // The count covers only marked entries.
    EXPECT_EQ(Find<QLabel>(List, "lblStatus")->text(), "3 scheduled task(s) of Quillmore in your crontab.");
    quill::test::SaveScreenshot(List, "task-list");
}

TEST_F(BatchFileTest, TaskListWithoutCrontabShowsWhyAndOffersNothing)
{
    // Points at a program that does not exist, so cron is unavailable.
    setenv("QUILL_CRONTAB", Dir.File("no-such-crontab").c_str(), 1);
    TTaskListForm List;
    List.show();
    EXPECT_TRUE(Find<QLabel>(List, "lblStatus")->text().contains("scheduled tasks need cron"));
    for (const char* Name : {"btnNewTask", "btnRunTask", "btnDeleteTask"})
        EXPECT_FALSE(Find<QPushButton>(List, Name)->isEnabled()) << Name;
    // Refresh stays enabled, so the list can be read again later.
    EXPECT_TRUE(Find<QPushButton>(List, "btnRefresh")->isEnabled());
}

TEST_F(BatchFileTest, MainWindowCommandsAndTheSaveDialogsHook)
{
    TMainForm Form;
    // Keeps the logon dialog from opening, so the batch file command stays disabled.
    Form.SetLogonOnShow(false);
    // Adds the batch file and scheduled task commands to the window.
    InstallBatchFiles(Form);
    EXPECT_FALSE(Form.Action("actCreateBatchFile")->isEnabled()) << "needs the logon";
    ASSERT_TRUE(Form.Action("actScheduledTasks")->isEnabled());
    QString Title;
    // Closes whatever opens, recording only its title.
    WhenModal([&Title](QWidget* Modal) {
        Title = Modal->windowTitle();
        Modal->close();
    });
    Form.Action("actScheduledTasks")->trigger();
    EXPECT_EQ(Title, "Task Scheduler");

    QString Log;
    WhenModal([&](QWidget* Modal) {
        Title = Modal->windowTitle();
        Log = Find<QLineEdit>(*Modal, "edtLogFile")->text();
        Find<QPushButton>(*Modal, "btnCancel")->click();
    });
    // Opening the dialog for a session derives the log name from it, as SetSessionFile does.
    ShowBatchFileDialogFor(&Form, QString::fromStdString(Session));
    EXPECT_EQ(Title, "Create Batch File");
    EXPECT_EQ(Log, QString::fromStdString(Dir.File("job.log")));

    // The save dialog's "Save && Make Batch File" reaches the same dialog.
    ASSERT_TRUE(HasBatchFileDialogHook());
    Log.clear();
    WhenModal([&](QWidget* Modal) {
        Log = Find<QLineEdit>(*Modal, "edtBatchFile")->text();
        Find<QPushButton>(*Modal, "btnCancel")->click();
    });
    // A temporary object is enough for opening the dialog.
    TWindowSessionDialogs().ShowBatchFileDialog(Session);
    EXPECT_EQ(Log, QString::fromStdString(Dir.File("job.sh")));
    // Cancel leaves the derived script path unwritten.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("job.sh"))) << "Cancel writes nothing";
}

} // namespace
