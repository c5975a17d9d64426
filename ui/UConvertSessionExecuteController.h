#pragma once
// The convert page's run: checks the database connections, runs the session on a worker thread
// while the page shows progress and output, and lets the user stop it.
//
// While a worker runs the session it alone touches the session's objects; the window only
// receives progress through the outputers (queued to its thread and coalesced) and may call Stop.
// Run returns when the run has ended, processing the window's events meanwhile, so a caller
// (the wizard) sees a run as one call and the window stays responsive.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ui/UExecuteController.h"
#include "ui/UProgressConvertOutputer.h"

class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace quill {
class TConvertSession;
class TConvertSessionExecutor;
class TDBLogon;
class TMemoryLogAppender;
} // namespace quill

namespace quill::ui {

class TConvertSessionUIFactory;
class TGridBatchOutputer;
class TProgressBatchOutputer;

// The caption of the page's window once Stop was pressed, until the run has ended.
inline constexpr const char* StopCaption = "QuillmoreConvert Stop";

// What the window lends the runs of a convert page.
class TExecuteHost {
public:
    virtual ~TExecuteHost() = default;

    // The logons of the run's source and destination databases; null for a side without one.
    virtual TDBLogon* SourceLogon() = 0;
    virtual TDBLogon* DestLogon() = 0;
    // Tells the user that a connection does not work (a message box).
    virtual void ShowConnectionError(const std::string& Text) = 0;
    // Before a run: the executor as a window run wants it (the session as run is kept).
    virtual void PrepareRun(TConvertSessionExecutor& Executor) = 0;
    // After a run, on the window's thread: the error report "Convert Has Exception." when an
    // error was logged during the run.
    virtual void AfterRun() = 0;
};

// The application's: the database factories of the application object, a message box, and the
// application memory log with the error report. A test hands in its own error log and report.
class TAppExecuteHost : public TExecuteHost {
public:
    TAppExecuteHost() = default;
    // ErrorLog (lent) stands for the application memory log, Report for the error report.
    TAppExecuteHost(TMemoryLogAppender* ErrorLog, std::function<void(const std::string&)> Report);

    TDBLogon* SourceLogon() override;
    TDBLogon* DestLogon() override;
    void ShowConnectionError(const std::string& Text) override;
    void PrepareRun(TConvertSessionExecutor& Executor) override;
    void AfterRun() override;

private:
    TMemoryLogAppender* FErrorLog = nullptr;
    std::function<void(const std::string&)> FReport;
};

// The output controls of a convert page.
struct TOutputControls {
    QWidget* Page = nullptr;          // whose window shows StopCaption
    QProgressBar* Progress = nullptr; // "pbConvert"
    QLabel* Message = nullptr;        // "lblMessage": the status line
    QLabel* Notify = nullptr;         // "lblNotify": the message line
    QLabel* Percent = nullptr;        // "lblPercent"
    QPlainTextEdit* Output = nullptr; // "memOutput"

    // The controls of Page by their names; raises "Can not find '<name>' in '<page>'".
    static TOutputControls Find(QWidget& Page);
};

class TConvertSessionExecuteController : public TExecuteController {
public:
    // Made on the window's thread.
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;

    std::string ClassName() const override { return "TConvertSessionExecuteController"; }

    // The session to run (lent).
    void SetSession(TConvertSession* Session) override;
    // The host (lent); without one the application's is used.
    void SetHost(TExecuteHost* Host) { FHost = Host; }

    // Gives the outputer its controls.
    void BindControls(const TOutputControls& Controls);
    // The same, found on Page by their names (and, for the N-item controller, the batch display).
    virtual void BindPage(QWidget& Page);

    // The run: when the connections work, the log file set to the session's, the output cleared,
    // "Converting...", then the session runs on a worker thread. Returns when the run has ended.
    // Ignored while a run is going on.
    void Run() override;
    // Whether the last Run started and did not fail outside its items.
    bool LastRunSucceeded() const { return FLastRunSucceeded; }
    // Ends the run before its next record; the page's window shows StopCaption until the run has
    // ended. Nothing when no run is going on.
    void Stop() override;
    bool IsRunning() const override { return FRunning; }
    // Called with true before a run starts and with false when it has ended (the page's
    // BeginRun and EndRun).
    void SetOnRunning(std::function<void(bool)> Handler) { FOnRunning = std::move(Handler); }

    TProgressConvertOutputer& Outputer() { return *FOutputer; }
    TConvertSessionExecutor& Executor() { return *FExecutor; }
    // Milliseconds from the last Stop to the end of its run (the buttons idle again); -1 when
    // the last run was not stopped.
    double LastStopLatencyMs() const { return FStopLatencyMs; }

protected:
    // The controls of the bound execute UI package (TConvertExecuteUIPackage).
    void CreateView() override;
    // After the worker has ended: the displays show their final state now.
    virtual void RefreshDisplays();
    bool CheckConnections();
    // Stops and joins a worker still running (destructors).
    void EndWorker();

    // The executor before the outputer: the outputer goes first, the status it follows after.
    std::unique_ptr<TConvertSessionExecutor> FExecutor;
    std::unique_ptr<TProgressConvertOutputer> FOutputer;

private:
    void SetRunning(bool Running);

    TExecuteHost* FHost = nullptr;
    std::unique_ptr<TAppExecuteHost> FAppHost;
    QPointer<QWidget> FPage;
    QString FPageCaption;
    std::function<void(bool)> FOnRunning;
    bool FRunning = false;
    bool FLastRunSucceeded = false;
    std::thread FWorker;
    std::atomic<bool> FWorkerDone{false};
    QEventLoop* FWaitLoop = nullptr;
    uint64_t FRunNumber = 0;
    QObject FContext;
    std::chrono::steady_clock::time_point FStopTime{};
    bool FStopPressed = false;
    double FStopLatencyMs = -1;
};

// The N-to-1 run: besides, per-file results in the page's grid "grdTables" and/or in the batch
// bar "pbBatch" with "lblBatchMessage", "lblBatchNotify" and "lblBatchPercent".
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
public:
    TNItemConvertSessionExecuteController();
    ~TNItemConvertSessionExecuteController() override;

    std::string ClassName() const override { return "TNItemConvertSessionExecuteController"; }

    // Grid's columns: file, result, converted count, destination.
    void BindBatchGrid(QTableWidget* Grid, int SourceColumn = 0, int ResultColumn = 1, int ConvertedColumn = 2,
                       int DestColumn = 3);
    void BindBatchProgress(QProgressBar* Bar, QLabel* Message, QLabel* Notify, QLabel* Percent);
    // The output controls, then the grid "grdTables" when Page has one, and the batch bar when it
    // has one (required without a grid).
    void BindPage(QWidget& Page) override;

    TGridBatchOutputer* GridOutputer() const { return FGridOutputer.get(); }
    TProgressBatchOutputer* ProgressOutputer() const { return FProgressOutputer.get(); }

protected:
    // Besides the output controls, the grid and the batch bar the package found
    // (TNItemConvertExecuteUIPackage).
    void CreateView() override;
    void RefreshDisplays() override;

private:
    class TFanout;

    std::unique_ptr<TGridBatchOutputer> FGridOutputer;
    std::unique_ptr<TProgressBatchOutputer> FProgressOutputer;
    std::unique_ptr<TFanout> FFanout; // what the executor reports to: both of the above
};

// Registers both controllers with the window's session factory under the names it asks for
// ("UConvertSessionExecuteController.TConvertSessionExecuteController" and the N-item one).
void RegisterExecuteControllers(TConvertSessionUIFactory& Factory);

} // namespace quill::ui
