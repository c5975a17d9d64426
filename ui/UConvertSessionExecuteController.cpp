/*
 * Runs a convert session from its page. TAppExecuteHost lends the application's database logons, a
 * message box for connection errors and the after-run error report.
 * TConvertSessionExecuteController binds a progress outputer to the page's controls, checks both
 * connections, then runs the executor on a std::thread while a local QEventLoop keeps the window
 * handling events until the worker posts its end message through FContext. Stop only asks the
 * executor to stop and changes the window caption; Run restores the caption after the join. The
 * N-item controller adds a fan-out that forwards each batch report to the grid and batch bar it
 * has bound, and RegisterExecuteControllers makes both classes creatable by name.
 */
#include "ui/UConvertSessionExecuteController.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include "app/UApp.h"
#include "app/UDBConvertApp.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "ui/UConvertSessionUIFactory.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UFindComponent.h"
#include "ui/UGridBatchOutputer.h"
#include "ui/UProgressBatchOutputer.h"

namespace quill::ui {

// --- TAppExecuteHost ---

TAppExecuteHost::TAppExecuteHost(TMemoryLogAppender* ErrorLog, std::function<void(const std::string&)> Report)
    : FErrorLog(ErrorLog), FReport(std::move(Report))
{
}

namespace {

// Null when no application object exists or it is not a TDBConvertApp, so both logon getters then
// return null and CheckConnections skips both sides.
TDBConvertApp* DBApp()
{
    return TApp::HasInstance() ? dynamic_cast<TDBConvertApp*>(&TApp::GetInstance()) : nullptr;
}

} // namespace

// Follows application, then source factory, then its logon, giving null at the first missing link;
// a null logon counts as a side without a database.
TDBLogon* TAppExecuteHost::SourceLogon()
{
    TDBConvertApp* App = DBApp();
    TDBObjectFactory* Factory = App != nullptr ? App->SourceDBObjectFactory() : nullptr;
    return Factory != nullptr ? &Factory->GetDBLogon() : nullptr;
}

TDBLogon* TAppExecuteHost::DestLogon()
{
    TDBConvertApp* App = DBApp();
    TDBObjectFactory* Factory = App != nullptr ? App->DestDBObjectFactory() : nullptr;
    return Factory != nullptr ? &Factory->GetDBLogon() : nullptr;
}

// critical blocks until the user closes the box; it is parented to the active window, or to none
// when no window is active.
void TAppExecuteHost::ShowConnectionError(const std::string& Text)
{
    QMessageBox::critical(QApplication::activeWindow(), "Error", QString::fromStdString(Text));
}

void TAppExecuteHost::PrepareRun(TConvertSessionExecutor& Executor)
{
    // Only the keeping of the session: the after-run check must run on the window's thread.
    Executor.SetKeepRecentSession(TApp::IsGuiMode());
}

// The lent error log wins, otherwise the application's memory log is used; with neither, or an
// empty one, nothing is reported. The report goes to the test's handler when set, else to the
// window hook when installed. The log is cleared in every case that reaches it, so the next run
// reports only its own errors.
void TAppExecuteHost::AfterRun()
{
    TMemoryLogAppender* Log = FErrorLog;
    if (Log == nullptr && TApp::HasInstance())
        Log = TApp::GetInstance().AppMemoryLog();
    if (Log == nullptr || Log->IsEmpty())
        return;
    if (FReport)
        FReport(ConvertHasExceptionText);
    else if (TApp::WindowHooks().ShowErrorReport)
        TApp::WindowHooks().ShowErrorReport(ConvertHasExceptionText);
    Log->Clear();
}

// --- TOutputControls ---

TOutputControls TOutputControls::Find(QWidget& Page)
{
    // Each lookup raises when its name is missing, so a page lacking any one of the five controls
    // gives no controls at all.
    TOutputControls Controls;
    Controls.Page = &Page;
    Controls.Progress = FindComponentOrRaise<QProgressBar>(Page, "pbConvert");
    Controls.Message = FindComponentOrRaise<QLabel>(Page, "lblMessage");
    Controls.Notify = FindComponentOrRaise<QLabel>(Page, "lblNotify");
    Controls.Percent = FindComponentOrRaise<QLabel>(Page, "lblPercent");
    Controls.Output = FindComponentOrRaise<QPlainTextEdit>(Page, "memOutput");
    return Controls;
}

// --- TConvertSessionExecuteController ---

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FExecutor(std::make_unique<TConvertSessionExecutor>()), FOutputer(std::make_unique<TProgressConvertOutputer>())
{
    // The executor only gets a pointer; the controller keeps ownership of the outputer.
    FExecutor->SetOutputer(FOutputer.get());
}

TConvertSessionExecuteController::~TConvertSessionExecuteController()
{
    // Required: destroying a std::thread that is still joinable calls std::terminate.
    EndWorker();
}

void TConvertSessionExecuteController::EndWorker()
{
    // A run still going ends before the objects it uses go.
    if (FWorker.joinable()) {
        // Stop before join, so the join waits only until the executor ends the run, not for the
        // remaining records.
        FExecutor->Stop();
        FWorker.join();
    }
}

void TConvertSessionExecuteController::SetSession(TConvertSession* Session)
{
    // The worker reads the session, so swapping it mid-run is refused; the base and the executor
    // are given the same pointer.
    if (FRunning)
        throw EQuillError("TConvertSessionExecuteController.SetSession: a run is going on.");
    TExecuteController::SetSession(Session);
    FExecutor->SetSession(Session);
}

void TConvertSessionExecuteController::BindControls(const TOutputControls& Controls)
{
    // FPage is a QPointer and turns null if the page is deleted; Run and Stop then skip the
    // caption changes.
    FPage = Controls.Page;
    FOutputer->SetControls(Controls.Progress, Controls.Message, Controls.Output, Controls.Percent, Controls.Notify);
}

void TConvertSessionExecuteController::BindPage(QWidget& Page)
{
    BindControls(TOutputControls::Find(Page));
}

void TConvertSessionExecuteController::CreateView()
{
    auto* Package = UIPackageCast<TConvertExecuteUIPackage>(FUIPackage, "TPartUIPackage", "TConvertExecuteUIPackage");
    // With no package of that type the controller stays unbound.
    if (Package == nullptr)
        return;
    TOutputUIPackage& Output = Package->OutputPart();
    TOutputControls Controls;
    // The caption's window is the progress bar's top-level window; without a progress bar there is
    // no page, so Stop leaves any caption alone.
    Controls.Page = Output.Progress != nullptr ? Output.Progress->window() : nullptr;
    Controls.Progress = Output.Progress;
    Controls.Message = Output.Message;
    Controls.Notify = Output.Notify;
    Controls.Percent = Output.Percent;
    Controls.Output = Output.Output;
    BindControls(Controls);
}

bool TConvertSessionExecuteController::CheckConnections()
{
    // FHost must be set; Run sets it before calling this.
    TExecuteHost& Host = *FHost;
    // Source first, then destination; a null logon is skipped, and the first one that fails shows
    // its message and ends the check, so at most one message appears.
    for (TDBLogon* Logon : {Host.SourceLogon(), Host.DestLogon()}) {
        if (Logon == nullptr || Logon->CheckConnection())
            continue;
        std::string Name;
        // When GetConnectionName throws, the database type names the connection instead, as in
        // "Can not connect to database <type>. Please log on again."
        try {
            Name = Logon->GetConnectionName();
        } catch (const std::exception&) {
            Name = Logon->DBType();
        }
        Host.ShowConnectionError("Can not connect to database " + Name + ". Please log on again.");
        return false;
    }
    return true;
}

void TConvertSessionExecuteController::SetRunning(bool Running)
{
    // The handler sees FRunning already updated, so IsRunning inside it agrees with its argument.
    FRunning = Running;
    if (FOnRunning)
        FOnRunning(Running);
}

void TConvertSessionExecuteController::Run()
{
    // A second call from inside the wait loop below (for example a second click) returns here
    // without touching the run going on.
    if (FRunning)
        return;
    // Cleared first, so a run that never starts (no session, or a failing connection) reports
    // failure.
    FLastRunSucceeded = false;
    if (FSession == nullptr)
        throw EQuillError("TConvertSessionExecuteController.Run: no session.");
    if (FHost == nullptr) {
        // The application host is made once and kept for later runs.
        if (!FAppHost)
            FAppHost = std::make_unique<TAppExecuteHost>();
        FHost = FAppHost.get();
    }
    if (!CheckConnections())
        return;

    // Set on this thread before the worker exists, so these cannot interleave with its progress
    // messages.
    FOutputer->SetLogFile(FSession->Misc().FLogFile);
    FOutputer->Clear();
    FOutputer->WriteLine("Converting...");
    FHost->PrepareRun(*FExecutor);
    FStopPressed = false;
    // Stays -1 unless this run is stopped.
    FStopLatencyMs = -1;
    if (FPage != nullptr)
        FPageCaption = FPage->window()->windowTitle();
    SetRunning(true);

    bool Result = false;
    // Reset before the thread starts, since the check before Wait.exec relies on it.
    FWorkerDone = false;
    QEventLoop Wait;
    FWaitLoop = &Wait;
    // Each run gets a new number; an end message from an earlier run finds a different FRunNumber
    // and does nothing.
    const uint64_t RunNumber = ++FRunNumber;
    // The worker writes Result by reference; this frame lasts until the join below, which also
    // makes the write visible here.
    FWorker = std::thread([this, &Result, RunNumber] {
        try {
            // Exceptions are logged and leave Result false; none may leave the thread, which would
            // call std::terminate.
            Result = FExecutor->Execute();
        } catch (const std::exception& E) {
            TLog::Logger().Error(std::string("In TConvertSessionExecuteController.Run, ") + E.what());
        } catch (...) {
            TLog::Logger().Error("In TConvertSessionExecuteController.Run, unknown error");
        }
        // Set before posting, so a worker that ends before Wait.exec starts makes the check below
        // skip the loop.
        FWorkerDone = true;
        QMetaObject::invokeMethod(
            &FContext,
            [this, RunNumber] {
                // A run that ended before its wait began leaves this message to a later run.
                if (FWaitLoop != nullptr && RunNumber == FRunNumber)
                    FWaitLoop->quit();
            },
            Qt::QueuedConnection);
    });
    // The window goes on while the worker runs; the loop ends with the worker's last message,
    // which comes after every progress message it sent.
    if (!FWorkerDone)
        Wait.exec();
    FWaitLoop = nullptr;
    if (!FWorkerDone) // the application is quitting: its loops were told to end
        FExecutor->Stop();
    // After this join no worker touches the session or the outputers.
    FWorker.join();

    // No more progress can arrive now, so the displays show their final values.
    RefreshDisplays();
    // The caption is restored only when Stop changed it.
    if (FPage != nullptr && FStopPressed)
        FPage->window()->setWindowTitle(FPageCaption);
    SetRunning(false);
    // Measured after SetRunning(false), so the handler that idles the buttons is included; a Stop
    // at 0 ms with the run ended and idle at 350 ms gives 350.
    if (FStopPressed)
        FStopLatencyMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStopTime).count();
    FLastRunSucceeded = Result;
    // Last, so the error report appears after the page is idle again.
    FHost->AfterRun();
}

void TConvertSessionExecuteController::RefreshDisplays()
{
    FOutputer->Refresh();
}

void TConvertSessionExecuteController::Stop()
{
    // A second press, or a press with no run, returns here, so FStopTime keeps the first press.
    if (!FRunning || FStopPressed)
        return;
    FStopPressed = true;
    FStopTime = std::chrono::steady_clock::now();
    // Only a request: Run, waiting in its event loop on this same thread, does the join.
    FExecutor->Stop();
    if (FPage != nullptr)
        FPage->window()->setWindowTitle(StopCaption);
}

// --- TNItemConvertSessionExecuteController ---

// Hands every report to the grid and to the batch bar, whichever are bound.
class TNItemConvertSessionExecuteController::TFanout : public TBatchOutputer {
public:
    explicit TFanout(TNItemConvertSessionExecuteController& Owner) : FOwner(Owner) {}

    void BeginItem(const std::string& SourceName) override
    {
        Each([&](TBatchOutputer& O) { O.BeginItem(SourceName); });
    }
    void SetResult(TItemResult Result) override
    {
        Each([&](TBatchOutputer& O) { O.SetResult(Result); });
    }
    void SetConverted(int32_t Count) override
    {
        Each([&](TBatchOutputer& O) { O.SetConverted(Count); });
    }
    void SetDestName(const std::string& Name) override
    {
        Each([&](TBatchOutputer& O) { O.SetDestName(Name); });
    }
    void Reset() override
    {
        Each([&](TBatchOutputer& O) { O.Reset(); });
    }
    void SetItemCount(int32_t Count) override
    {
        Each([&](TBatchOutputer& O) { O.SetItemCount(Count); });
    }
    void SetTotalRecords(int32_t Count) override
    {
        Each([&](TBatchOutputer& O) { O.SetTotalRecords(Count); });
    }
    void ShowMessage(const std::string& Text) override
    {
        Each([&](TBatchOutputer& O) { O.ShowMessage(Text); });
    }

private:
    // Grid first, then batch bar; an unbound one is skipped, so with neither bound the reports are
    // dropped.
    template <typename F>
    void Each(F Call)
    {
        if (FOwner.FGridOutputer)
            Call(*FOwner.FGridOutputer);
        if (FOwner.FProgressOutputer)
            Call(*FOwner.FProgressOutputer);
    }

    // The owner's pointers are read on each call, so an outputer bound between runs is used by the
    // next report.
    TNItemConvertSessionExecuteController& FOwner;
};

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController()
    : FFanout(std::make_unique<TFanout>(*this))
{
    // FFanout is already built by the initializer list when it is handed over.
    FExecutor->SetBatchOutputer(FFanout.get());
}

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController()
{
    // The batch outputers go before the base class's members: no run may still use them.
    EndWorker();
    // The executor, destroyed later with the base, keeps no pointer to the fan-out after this.
    FExecutor->SetBatchOutputer(nullptr);
}

void TNItemConvertSessionExecuteController::BindBatchGrid(QTableWidget* Grid, int SourceColumn, int ResultColumn,
                                                          int ConvertedColumn, int DestColumn)
{
    if (IsRunning())
        throw EQuillError("TNItemConvertSessionExecuteController.BindBatchGrid: a run is going on.");
    // Replacing the outputer destroys the old one, hence the refusal during a run.
    FGridOutputer = std::make_unique<TGridBatchOutputer>(Grid, SourceColumn, ResultColumn, ConvertedColumn, DestColumn);
}

void TNItemConvertSessionExecuteController::BindBatchProgress(QProgressBar* Bar, QLabel* Message, QLabel* Notify,
                                                              QLabel* Percent)
{
    if (IsRunning())
        throw EQuillError("TNItemConvertSessionExecuteController.BindBatchProgress: a run is going on.");
    // TProgressBatchOutputer takes Percent before Notify, unlike this method's order; "files" is
    // passed as its last argument.
    FProgressOutputer = std::make_unique<TProgressBatchOutputer>(Bar, Message, Percent, Notify, "files");
}

void TNItemConvertSessionExecuteController::BindPage(QWidget& Page)
{
    TConvertSessionExecuteController::BindPage(Page);
    auto* Grid = Page.findChild<QTableWidget*>("grdTables");
    if (Grid != nullptr)
        BindBatchGrid(Grid);
    // With a grid and no "pbBatch" binding ends here; without a grid the batch bar is required and
    // the finds below raise on the first missing control, so a page with neither raises on
    // "pbBatch".
    if (Grid != nullptr && Page.findChild<QProgressBar*>("pbBatch") == nullptr)
        return;
    BindBatchProgress(
        FindComponentOrRaise<QProgressBar>(Page, "pbBatch"), FindComponentOrRaise<QLabel>(Page, "lblBatchMessage"),
        FindComponentOrRaise<QLabel>(Page, "lblBatchNotify"), FindComponentOrRaise<QLabel>(Page, "lblBatchPercent"));
}

void TNItemConvertSessionExecuteController::CreateView()
{
    // The base binds the output controls first; a missing grid or bar part below is skipped.
    TConvertSessionExecuteController::CreateView();
    auto* Package = UIPackageCast<TNItemConvertExecuteUIPackage>(FUIPackage, "TPartUIPackage",
                                                                 "TNItemConvertExecuteUIPackage");
    if (Package == nullptr)
        return;
    if (TGridBatchOutputUIPackage* Grid = Package->GridPart())
        BindBatchGrid(Grid->Tables);
    if (TProgressBatchOutputUIPackage* Bar = Package->ProgressPart())
        BindBatchProgress(Bar->Progress, Bar->Message, Bar->Notify, Bar->Percent);
}

void TNItemConvertSessionExecuteController::RefreshDisplays()
{
    TConvertSessionExecuteController::RefreshDisplays();
    // The batch monitor is refreshed too, so the batch bar also shows its final state.
    if (FProgressOutputer)
        FProgressOutputer->Monitor().Refresh();
}

void RegisterExecuteControllers(TConvertSessionUIFactory& Factory)
{
    Factory.RegisterControllerClass("UConvertSessionExecuteController.TConvertSessionExecuteController",
                                    [] { return std::make_unique<TConvertSessionExecuteController>(); });
    Factory.RegisterControllerClass("UNItemConvertSessionExecuteController.TNItemConvertSessionExecuteController",
                                    [] { return std::make_unique<TNItemConvertSessionExecuteController>(); });
}

} // namespace quill::ui
