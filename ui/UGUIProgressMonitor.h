#pragma once
// The progress display of a run, a download or a batch on a page: a progress bar, a percent
// label, a status line ("12000 records / 50000 records    Elapsed: 00:00:03    Remaining:
// 00:00:09") and a message line (blue).
//
// The operations may be called from any thread: they change the monitor's state under a lock
// and ask for a refresh, which the window's thread carries out at most every few dozen
// milliseconds (TCoalescedRefresh). So a worker that reports every record does not flood the
// event loop, and the texts are only formatted when they are shown.
#include <QPointer>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/UProgressMonitor.h"
#include "ui/UCoalescedRefresh.h"

class QLabel;
class QProgressBar;

namespace quill::ui {

class TGUIProgressMonitor : public TProgressMonitor {
public:
    // Made on the window's thread.
    TGUIProgressMonitor();
    ~TGUIProgressMonitor() override;
    TGUIProgressMonitor(const TGUIProgressMonitor&) = delete;
    TGUIProgressMonitor& operator=(const TGUIProgressMonitor&) = delete;

    // The controls (lent; the page owns them, any may be null). The message label turns blue,
    // the status and message labels show their text as a hint too; the unit word becomes
    // "records"; then Reset. On the window's thread.
    void Init(QProgressBar* Bar, QLabel* StatusLabel, QLabel* PercentLabel, QLabel* MessageLabel);

    // -1 for an unknown total: the bar shows that it is busy until Finish.
    void SetTotal(int64_t Count) override;
    // Shown only when Done is a multiple of the step.
    void Progress(int64_t Done) override;
    void Finish(int64_t Done) override;
    void Reset() override;
    void SetMessage(const std::string& Text) override;
    void SetStatus(const std::string& Text) override;
    // The bar's position, clamped to the total.
    void SetPosition(int64_t Position) override;
    void StartClock() override;
    // Status line + "    " + Text.
    void AppendStatus(const std::string& Text);

    // The word the status line counts in ("records", "bytes", "files").
    void SetUnitWord(const std::string& Word);
    std::string UnitWord() const;

    // The texts as they stand now (any thread).
    std::string StatusText() const;
    std::string PercentText() const;
    std::string MessageText() const;
    int64_t Total() const;
    int64_t Position() const;
    bool IsTotalUnknown() const;

    // On the window's thread: shows the state now rather than at the next refresh.
    void Refresh();

private:
    std::string StatusTextLocked() const;
    void Changed() { FRefresh.Request(); }

    QPointer<QProgressBar> FBar;
    QPointer<QLabel> FStatusLabel;
    QPointer<QLabel> FPercentLabel;
    QPointer<QLabel> FMessageLabel;

    mutable std::mutex FLock;
    double FStartTick = 0;
    std::string FUnitWord = "records";
    bool FUnknownTotal = false;
    int64_t FTotal = 0;
    int64_t FMaximum = 0; // of the bar
    int64_t FPosition = 0;
    // The status line is either a text set as it is, or made from the last progress (formatted
    // only when shown).
    bool FStatusFromProgress = false;
    int64_t FProgressDone = 0;
    double FProgressTick = 0;
    std::string FStatus;
    std::string FPercent;
    std::string FMessage;

    TCoalescedRefresh FRefresh;
};

} // namespace quill::ui
