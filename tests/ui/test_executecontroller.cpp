// Real runs of a session through the execute controllers: an N-Triples file into a Sqlite table on
// a worker thread, with the page's buttons following the run, Stop pressed part-way (every record
// read before it stored once, no more), a run whose destination fails showing the error report,
// and an N-to-1 run filling the result grid. The pages here are small forms with the convert
// page's controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "app/UApp.h"
#include "app/UQuillmore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/sqlite/USqliteDBHelper.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UGridDataConverter.h"
#include "logging/ULog.h"
#include "platform/USqlite.h"
#include "sessions/USessionObjectFactory.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UConvertSessionExecuteController.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UGridBatchOutputer.h"

using namespace quill;
using namespace quill::ui;

namespace {

// The convert page's controls, its BeginRun/EndRun button states, and a close refused while the
// run goes on.
class TTestConvertPage : public QWidget {
public:
    explicit TTestConvertPage(TConvertSessionExecuteController& Controller) : FController(Controller)
    {
        setObjectName("TestConvertPage");
        setWindowTitle("Convert Data");
        auto* Layout = new QVBoxLayout(this);
        auto Add = [&](QWidget* W, const char* Name) {
            W->setObjectName(Name);
            W->setAccessibleName(Name);
            Layout->addWidget(W);
            return W;
        };
        Add(new QLabel, "lblNotify");
        Add(new QProgressBar, "pbConvert");
        Add(new QLabel, "lblPercent");
        Add(new QLabel, "lblMessage");
        auto* Caption = static_cast<QLabel*>(Add(new QLabel("Output"), "lbl1"));
        auto* Memo = static_cast<QPlainTextEdit*>(Add(new QPlainTextEdit, "memOutput"));
        Memo->setReadOnly(true);
        Caption->setBuddy(Memo);
        auto* Buttons = new QHBoxLayout;
        Layout->addLayout(Buttons);
        for (auto [Name, Text] : {std::pair{"btnBack", "Back"},
                                  {"btnStop", "Stop"},
                                  {"btnClose", "Close"},
                                  {"btnSaveSession", "Save Session"},
                                  {"btnView", "View"}}) {
            auto* Button = new QPushButton(Text, this);
            Button->setObjectName(Name);
            Buttons->addWidget(Button);
        }
        Button("btnStop")->setEnabled(false);
        Button("btnView")->setEnabled(false);
        connect(Button("btnStop"), &QPushButton::clicked, this, [this] { FController.Stop(); });
        connect(Button("btnClose"), &QPushButton::clicked, this, [this] { close(); });
        resize(640, 420);
        // As the session view configuration binds it: through the execute UI package.
        FPackage.Bind(*this);
        FController.BindUIPackage(&FPackage);
        FController.SetOnRunning([this](bool Running) { Running ? BeginRun() : EndRun(); });
    }

    QPushButton* Button(const char* Name) { return findChild<QPushButton*>(Name); }
    QString Text(const char* Name) { return findChild<QLabel*>(Name)->text(); }
    QString Output() { return findChild<QPlainTextEdit*>("memOutput")->toPlainText(); }
    bool IdleButtons()
    {
        return Button("btnBack")->isEnabled() && !Button("btnStop")->isEnabled() && Button("btnClose")->isEnabled() &&
               Button("btnSaveSession")->isEnabled() && Button("btnView")->isEnabled();
    }

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        if (FController.IsRunning())
            Event->ignore();
        else
            Event->accept();
    }

private:
    void BeginRun()
    {
        for (const char* Name : {"btnBack", "btnClose", "btnSaveSession", "btnView"})
            Button(Name)->setEnabled(false);
        Button("btnStop")->setEnabled(true);
    }
    void EndRun()
    {
        for (const char* Name : {"btnBack", "btnClose", "btnSaveSession", "btnView"})
            Button(Name)->setEnabled(true);
        Button("btnStop")->setEnabled(false);
    }

    TConvertSessionExecuteController& FController;
    TConvertExecuteUIPackage FPackage;
};

// The application's host with its own error log and report, and a pause: the worker waits
// between records, once PauseAt records are converted, until the test releases it. So Stop lands
// at a known record, whatever the machine's speed.
class TPausingHost : public TAppExecuteHost {
public:
    explicit TPausingHost(TMemoryLogAppender& ErrorLog, int32_t PauseAt = 0)
        : TAppExecuteHost(&ErrorLog, [this](const std::string& Text) { Reports.push_back(Text); }), FPauseAt(PauseAt)
    {
    }

    void PrepareRun(TConvertSessionExecutor& Executor) override
    {
        TAppExecuteHost::PrepareRun(Executor);
        if (FPauseAt <= 0)
            return;
        TGridDataConverter& Converter = Executor.Converter();
        Converter.SetIdleCallback(
            [this, &Converter] {
                std::unique_lock<std::mutex> Lock(FLock);
                if (FPaused || Converter.Status().FConverted < FPauseAt)
                    return;
                FPaused = true;
                PausedAt = Converter.Status().FConverted;
                FWake.wait_for(Lock, std::chrono::seconds(20), [this] { return FReleased; });
            },
            0);
    }

    bool Paused()
    {
        std::lock_guard<std::mutex> Lock(FLock);
        return FPaused;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> Lock(FLock);
            FReleased = true;
        }
        FWake.notify_all();
    }

    std::vector<std::string> Reports;
    int32_t PausedAt = -1;

private:
    int32_t FPauseAt;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FPaused = false;
    bool FReleased = false;
};

int64_t QueryInt(const std::string& Db, const std::string& Sql)
{
    TSqliteDatabase Database;
    Database.Open(Db, true);
    return std::stoll(Database.QueryValue(Sql, "-1"));
}

// An empty Sqlite table for S-P-O rows of N-Triples, the application logged on to its database as
// the window would be, and a session of the test loaded.
class ExecuteControllerRun : public testing::Test {
protected:
    // A 1-to-1 session: an N-Triples file of Triples statements with distinct subjects.
    void Create(int Triples)
    {
        std::string Text;
        for (int i = 0; i < Triples; ++i)
            Text += "<http://example.org/s" + std::to_string(i) + "> <http://example.org/p> \"value " +
                    std::to_string(i) + "\" .\n";
        Source = Dir.Write("data.nt", Text);
        Load("run.rif", "ConvertType=RdfToTable\nSourceType=Rdf\nSourceFile=" + Source + "\n");
    }

    // Keys names the convert type and the source; the rest is the same for every session here.
    void Load(const std::string& Name, const std::string& Keys)
    {
        test::TestApp();
        TApp::SetProcessArguments({"quillmore"});
        Db = Dir.File("run.db");
        {
            TSqliteDatabase Database;
            Database.Open(Db, false);
            Database.Exec("create table triples (subject text, predicate text, object text)");
        }
        SessionFile = Dir.Write(Name, "[Load]\n" + Keys +
                                          "DestType=Table\nRdfDataMode=S-P-O\nDestTable=triples\nLoadType=0\n"
                                          "SaveTo=Database Table\nErrorsToAllow=50\nLogFile=" +
                                          Dir.File("run.log") + "\n\n[TargetDB]\nDBType=Sqlite\nDatabase=" + Db + "\n");
        TQuillmore& App = TQuillmore::GetInstance();
        TDBObjectFactory* Factory = App.UseDestDBKind("Sqlite");
        ASSERT_TRUE(Factory->GetDBLogon().LogonByIni(SessionFile, "TargetDB"));
        Session = App.SessionObjectFactory()->LoadSession(SessionFile);
        ErrorLog.SetErrorLevel();
        TLog::Logger().AddAppender(&ErrorLog);
    }

    void TearDown() override
    {
        TLog::Logger().RemoveAppender(&ErrorLog);
        Session.reset();
        TQuillmore::FreeInstance();
    }

    test::TTempHome Home;
    test::TTempDir Dir;
    std::string Source, Db, SessionFile;
    std::unique_ptr<TConvertSession> Session;
    TMemoryLogAppender ErrorLog;
};

TEST_F(ExecuteControllerRun, StopPartWayStoresEveryRecordReadOnceAndReturnsToIdle)
{
    // Past two of the Sqlite destination's batches: when Stop comes, one batch is being written on
    // the writer's second thread and the rows after it wait to be sent.
    const int Batch = TSqliteDBHelper().GetArrayBatchSize(1000);
    const int Records = Batch * 5 / 2;
    const int PauseAt = Batch * 2 + 123;
    Create(Records);
    TConvertSessionExecuteController Controller;
    TPausingHost Host(ErrorLog, PauseAt);
    Controller.SetHost(&Host);
    Controller.SetSession(Session.get());
    TTestConvertPage Page(Controller);
    Page.show();

    bool RefusedClose = false, StopEnabled = false;
    QString CaptionAfterStop;
    auto* Poll = new QTimer(&Page);
    QObject::connect(Poll, &QTimer::timeout, &Page, [&] {
        if (!Host.Paused())
            return;
        Poll->stop();
        StopEnabled = Page.Button("btnStop")->isEnabled();
        RefusedClose = !Page.close();
        Controller.Outputer().Refresh();
        test::SaveScreenshot(Page, "convert-run-in-progress");
        Page.Button("btnStop")->click();
        CaptionAfterStop = Page.windowTitle();
        Host.Release();
    });
    Poll->start(5);

    Controller.Run();
    EXPECT_TRUE(Controller.LastRunSucceeded());
    test::SaveScreenshot(Page, "convert-run-stopped");

    EXPECT_TRUE(StopEnabled);
    EXPECT_TRUE(RefusedClose) << "the page must not close while the run goes on";
    EXPECT_EQ(CaptionAfterStop, StopCaption);
    EXPECT_EQ(Page.windowTitle(), "Convert Data");
    EXPECT_TRUE(Page.IdleButtons());
    EXPECT_FALSE(Controller.IsRunning());
    EXPECT_GE(Controller.LastStopLatencyMs(), 0);

    // Exactly the records read before Stop are in the table, each once.
    ASSERT_GE(Host.PausedAt, PauseAt);
    const int64_t Rows = QueryInt(Db, "select count(*) from triples");
    EXPECT_EQ(Rows, Host.PausedAt);
    EXPECT_EQ(QueryInt(Db, "select count(distinct subject) from triples"), Rows);
    const std::string Output = Page.Output().toStdString();
    EXPECT_EQ(Output.rfind("Converting...\nStart Convert\n", 0), 0u) << Output;
    EXPECT_NE(Output.find("\nStopped\n"), std::string::npos) << Output;
    EXPECT_NE(Output.find("Total Convert Records: " + std::to_string(Rows) + "\nEnd Convert"), std::string::npos)
        << Output;
    EXPECT_EQ(Page.Text("lblMessage").toStdString().rfind(std::to_string(Rows) + " records,    Elapsed: ", 0), 0u);
    EXPECT_TRUE(Host.Reports.empty());
    // The lines went to the session's log file as well.
    EXPECT_NE(test::ReadFileBytes(Dir.File("run.log")).find("] Stopped\n"), std::string::npos);

    // The page can close now, and a new run converts everything (Append adds the rest again).
    Host.Release();
    Controller.Run();
    EXPECT_TRUE(Controller.LastRunSucceeded());
    EXPECT_EQ(QueryInt(Db, "select count(*) from triples"), Rows + Records);
    EXPECT_EQ(Page.Text("lblPercent"), "100 %");
    test::SaveScreenshot(Page, "convert-run-finished");
    EXPECT_TRUE(Page.close());
}

TEST_F(ExecuteControllerRun, ARunThatFailsShowsConvertHasExceptionAndReturnsToIdle)
{
    Create(20);
    // The table goes after the session has read its structure: the writer fails in the run.
    {
        TSqliteDatabase Database;
        Database.Open(Db, false);
        Database.Exec("drop table triples");
    }
    TConvertSessionExecuteController Controller;
    TPausingHost Host(ErrorLog);
    Controller.SetHost(&Host);
    Controller.SetSession(Session.get());
    TTestConvertPage Page(Controller);
    Page.show();

    Controller.Run();
    EXPECT_EQ(Host.Reports, std::vector<std::string>{ConvertHasExceptionText});
    EXPECT_TRUE(ErrorLog.IsEmpty()) << "the report clears the log it read";
    EXPECT_NE(Page.Output().toStdString().find("Convert Failed"), std::string::npos) << Page.Output().toStdString();
    EXPECT_TRUE(Page.IdleButtons());
    EXPECT_FALSE(Controller.IsRunning());
}

TEST_F(ExecuteControllerRun, ABrokenConnectionIsReportedAndNothingRuns)
{
    Create(20);
    // A logon whose database cannot be opened: its folder does not exist.
    TDBLogon Broken("Sqlite");
    const std::string Ini = Dir.Write("broken.ini",
                                      "[TargetDB]\nDBType=Sqlite\nDatabase=" + Dir.File("missing/folder/x.db") + "\n");
    EXPECT_ANY_THROW(Broken.LogonByIni(Ini, "TargetDB"));
    struct TBrokenHost : TPausingHost {
        using TPausingHost::TPausingHost;
        TDBLogon* DestLogon() override { return Logon; }
        void ShowConnectionError(const std::string& Text) override { Errors.push_back(Text); }
        TDBLogon* Logon = nullptr;
        std::vector<std::string> Errors;
    } Host(ErrorLog);
    Host.Logon = &Broken;
    TConvertSessionExecuteController Controller;
    Controller.SetHost(&Host);
    Controller.SetSession(Session.get());
    int RunningCalls = 0;
    TTestConvertPage Page(Controller);
    Controller.SetOnRunning([&](bool) { ++RunningCalls; });

    Controller.Run();
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("Can not connect to database"), std::string::npos) << Host.Errors[0];
    EXPECT_FALSE(Controller.LastRunSucceeded());
    EXPECT_EQ(RunningCalls, 0);
    EXPECT_EQ(Page.Output(), "");
    EXPECT_EQ(QueryInt(Db, "select count(*) from triples"), 0);
}

TEST_F(ExecuteControllerRun, NToOneRunFillsTheResultGridRowByRow)
{
    const std::string Folder = Dir.File("in");
    std::filesystem::create_directories(Folder);
    for (const char* Name : {"a", "b", "c"})
        test::WriteFileBytes(Folder + "/" + Name + ".nt", std::string("<http://e.org/") + Name +
                                                              "1> <http://e.org/p> \"x\" .\n<http://e.org/" + Name +
                                                              "2> <http://e.org/p> \"y\" .\n");
    // One statement of b.nt cannot be read: b.nt is converted partly.
    test::WriteFileBytes(Folder + "/b.nt", test::ReadFileBytes(Folder + "/b.nt") + "not a statement\n");
    Load("run.rin", "ConvertType=RdfSetToTable\nSourceType=RdfSet\nDataFolder=" + Folder + "\nFilter=*.nt\n");

    TNItemConvertSessionExecuteController Controller;
    TPausingHost Host(ErrorLog);
    Controller.SetHost(&Host);
    Controller.SetSession(Session.get());
    QWidget Page;
    Page.setObjectName("TestConvertAllPage");
    auto* Layout = new QVBoxLayout(&Page);
    for (const char* Name : {"lblNotify", "lblPercent", "lblMessage"}) {
        auto* Label = new QLabel;
        Label->setObjectName(Name);
        Layout->addWidget(Label);
    }
    auto* Bar = new QProgressBar;
    Bar->setObjectName("pbConvert");
    Layout->addWidget(Bar);
    auto* Grid = new QTableWidget(3, 4);
    Grid->setObjectName("grdTables");
    Grid->setHorizontalHeaderLabels({"File", "Result", "Records", "Table"});
    for (int Row = 0; Row < 3; ++Row)
        Grid->setItem(Row, 0, new QTableWidgetItem(QString("abc"[Row]) + ".nt"));
    Layout->addWidget(Grid);
    auto* Memo = new QPlainTextEdit;
    Memo->setObjectName("memOutput");
    Layout->addWidget(Memo);
    Page.resize(640, 480);
    Controller.BindPage(Page);
    ASSERT_NE(Controller.GridOutputer(), nullptr);
    EXPECT_EQ(Controller.ProgressOutputer(), nullptr); // the page has no batch bar
    Page.show();

    Controller.Run();
    EXPECT_TRUE(Controller.LastRunSucceeded());
    test::SaveScreenshot(Page, "convert-all-finished");
    ASSERT_EQ(Grid->rowCount(), 3) << "every file has its listed row";
    const char* Results[] = {"Success", "Partly", "Success"};
    for (int Row = 0; Row < 3; ++Row) {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Grid->item(Row, 1)->text(), Results[Row]);
        EXPECT_EQ(Grid->item(Row, 2)->text(), "2");
        EXPECT_EQ(Grid->item(Row, 1)->foreground().color(), TGridBatchOutputer::ResultColor(Results[Row]));
    }
    EXPECT_EQ(QueryInt(Db, "select count(*) from triples"), 6);
    EXPECT_NE(Memo->toPlainText().indexOf("Failed (partly) 1 files"), -1) << Memo->toPlainText().toStdString();
}

} // namespace
