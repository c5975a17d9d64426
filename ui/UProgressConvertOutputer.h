#pragma once
// The run's outputer in the window: the convert page's progress bar and labels through a
// TGUIProgressMonitor, its output memo for the lines (each also appended to the session's log
// file). The status events arrive on the thread that runs the session; the memo gets the lines
// on the window's thread, a batch of them per refresh.
#include <QPointer>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/UConvertOutputer.h"
#include "ui/UCoalescedRefresh.h"
#include "ui/UGUIProgressMonitor.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace quill {
class TConvertStatus;
} // namespace quill

namespace quill::ui {

class TProgressConvertOutputer : public TConvertOutputer {
public:
    // The memo keeps this many lines at most (a run with many failed records writes a line for
    // each); the log file keeps them all.
    static constexpr int MaxViewLines = 100000;

    // Made on the window's thread.
    TProgressConvertOutputer();
    ~TProgressConvertOutputer() override;

    // Gives the monitor its controls and keeps the memo (all lent; the page owns them, any may be
    // null). On the window's thread.
    void SetControls(QProgressBar* ProgressBar, QLabel* StatusLabel, QPlainTextEdit* View, QLabel* PercentLabel,
                     QLabel* MessageLabel);

    // Empties the memo and resets the monitor.
    void Clear() override;
    // Text to the memo, then to the log file.
    void WriteLine(const std::string& Text) override;

    void OnError() override;
    void OnMessage() override;
    void OnStart() override;
    void OnEnd() override;
    void OnProgress() override;

    TGUIProgressMonitor& Monitor() { return *FMonitor; }
    // On the window's thread: the waiting lines and the monitor's state shown now.
    void Refresh();

    // The line OnEnd shows and writes: "<n> records,    Elapsed: hh:mm:ss.zzz.    <source>,    <dest>.    <e> rows
    // can not convert."
    static std::string SummaryLine(const TConvertStatus& Status, const std::string& UnitWord);
    // "Error, please see log.    " when the run has an error text, then its message; may be empty.
    static std::string MessageLine(const TConvertStatus& Status);

private:
    void ApplyLines();

    std::unique_ptr<TGUIProgressMonitor> FMonitor;
    QPointer<QPlainTextEdit> FView;
    std::mutex FLinesLock;
    std::vector<std::string> FPendingLines;
    bool FClearView = false;
    std::mutex FLogLock; // the log file's line order, and its failure flag
    TCoalescedRefresh FViewRefresh;
};

} // namespace quill::ui
