/*
 * Drives a progress bar and three labels from state that worker threads update under FLock. Each
 * mutator changes the state and then calls Changed, which asks TCoalescedRefresh for a later
 * Refresh. Refresh copies the state under the lock and updates the widgets outside it. The status
 * line is either a fixed text or is built from the last Progress call only when it is read.
 */
#include "ui/UGUIProgressMonitor.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/UConvertStatus.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

// Text and tooltip are only set when they differ, so repeated refreshes with the same state cause
// no redundant widget updates.
void ShowText(QLabel* Label, const std::string& Text, bool WithHint)
{
    if (Label == nullptr)
        return;
    const QString Shown = Q(Text);
    if (Label->text() != Shown)
        Label->setText(Shown);
    if (WithHint && Label->toolTip() != Shown)
        Label->setToolTip(Shown);
}

} // namespace

// The coalesced refresh is bound to Refresh, so every Changed request ends in a Refresh call.
TGUIProgressMonitor::TGUIProgressMonitor() : FRefresh([this] { Refresh(); }) {}

TGUIProgressMonitor::~TGUIProgressMonitor() = default;

void TGUIProgressMonitor::Init(QProgressBar* Bar, QLabel* StatusLabel, QLabel* PercentLabel, QLabel* MessageLabel)
{
    FBar = Bar;
    FStatusLabel = StatusLabel;
    FPercentLabel = PercentLabel;
    FMessageLabel = MessageLabel;
    // The percent label tells the percentage; a second one in the bar (rounded otherwise) would
    // only disagree with it.
    if (Bar != nullptr && PercentLabel != nullptr)
        Bar->setTextVisible(false);
    // A long status line (file names, descriptions) must not widen the page: the label is cut
    // and its hint shows the whole text.
    for (QLabel* Label : {StatusLabel, MessageLabel})
        if (Label != nullptr)
            Label->setSizePolicy(QSizePolicy::Ignored, Label->sizePolicy().verticalPolicy());
    if (MessageLabel != nullptr) {
        QPalette Palette = MessageLabel->palette();
        Palette.setColor(QPalette::WindowText, Qt::blue);
        MessageLabel->setPalette(Palette);
    }
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FUnitWord = "records";
    }
    // Reset only asks for a later refresh; the direct Refresh makes the cleared state visible at
    // once.
    Reset();
    Refresh();
}

void TGUIProgressMonitor::SetTotal(int64_t Count)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // Count -1 makes the bar busy with maximum 0. Any other negative count also gives maximum
        // 0, but is kept in FTotal, where it suppresses percent and remaining time. The position
        // is clamped again, so SetTotal(100) after position 150 leaves 100.
        FUnknownTotal = Count == -1;
        FMaximum = FUnknownTotal ? 0 : std::max<int64_t>(Count, 0);
        FTotal = Count;
        FPosition = std::clamp<int64_t>(FPosition, 0, FMaximum);
    }
    Changed();
}

void TGUIProgressMonitor::SetPosition(int64_t Position)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // With an unknown total the bar stays busy; the position still counts for Finish.
        FPosition = FUnknownTotal ? std::max<int64_t>(Position, 0) : std::clamp<int64_t>(Position, 0, FMaximum);
    }
    Changed();
}

void TGUIProgressMonitor::Progress(int64_t Done)
{
    // Calls whose Done is not a multiple of FStep return before taking the lock or reading the
    // clock.
    if (Done % FStep != 0)
        return;
    const double Now = TConvertStatus::NowTick();
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FPosition = FUnknownTotal ? std::max<int64_t>(Done, 0) : std::clamp<int64_t>(Done, 0, FMaximum);
        if (FTotal > 0) {
            char Buffer[32];
            // The percent is formatted from the raw Done and FTotal, not from the clamped
            // position: 12000 of 50000 gives "24 %".
            std::snprintf(Buffer, sizeof Buffer, "%.0f %%",
                          static_cast<double>(Done) * 100.0 / static_cast<double>(FTotal));
            FPercent = Buffer;
        }
        // Only the count and time are stored here; the status line is built from them when it is
        // read.
        FStatusFromProgress = true;
        FProgressDone = Done;
        FProgressTick = Now;
    }
    Changed();
}

void TGUIProgressMonitor::Finish(int64_t Done)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // An unknown total becomes known with Done as the maximum, so the bar ends full instead of
        // busy.
        if (FUnknownTotal) {
            FUnknownTotal = false;
            FMaximum = std::max<int64_t>(Done, 0);
        }
        FPosition = std::clamp<int64_t>(Done, 0, FMaximum);
        if (FTotal > 0) {
            char Buffer[32];
            std::snprintf(Buffer, sizeof Buffer, "%.0f %%",
                          static_cast<double>(Done) * 100.0 / static_cast<double>(FTotal));
            FPercent = Buffer;
        }
    }
    Changed();
}

void TGUIProgressMonitor::Reset()
{
    {
        // FTotal, FMaximum, the unit word and the start tick are kept; only the position and the
        // three texts are cleared.
        std::lock_guard<std::mutex> Guard(FLock);
        FUnknownTotal = false;
        FPosition = 0;
        FStatusFromProgress = false;
        FStatus.clear();
        FPercent.clear();
        FMessage.clear();
    }
    Changed();
}

void TGUIProgressMonitor::StartClock()
{
    const double Now = TConvertStatus::NowTick();
    std::lock_guard<std::mutex> Guard(FLock);
    FStartTick = Now;
}

void TGUIProgressMonitor::SetMessage(const std::string& Text)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FMessage = Text;
    }
    Changed();
}

void TGUIProgressMonitor::SetStatus(const std::string& Text)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FStatusFromProgress = false;
        FStatus = Text;
    }
    Changed();
}

void TGUIProgressMonitor::AppendStatus(const std::string& Text)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // StatusTextLocked freezes a progress-made line into fixed text before the append, and
        // later Progress calls replace it again.
        FStatus = StatusTextLocked() + "    " + Text;
        FStatusFromProgress = false;
    }
    Changed();
}

void TGUIProgressMonitor::SetUnitWord(const std::string& Word)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FUnitWord = Word;
    }
    Changed();
}

std::string TGUIProgressMonitor::UnitWord() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FUnitWord;
}

// Requires FLock to be held by the caller. Remaining time scales the elapsed time by the fraction
// done: 12000 of 50000 after 3 s gives 3 / 0.24 - 3 = 9 s. With Done 0 or an unknown total,
// remaining stays 0 and the total reads "> Done".
std::string TGUIProgressMonitor::StatusTextLocked() const
{
    if (!FStatusFromProgress)
        return FStatus;
    const int64_t Done = FProgressDone;
    const std::string TotalText = FTotal > 0 ? std::to_string(FTotal) : "> " + std::to_string(Done);
    const double Elapsed = FProgressTick - FStartTick;
    double Remaining = 0;
    if (Done != 0 && FTotal > 0)
        Remaining = Elapsed / (static_cast<double>(Done) / static_cast<double>(FTotal)) - Elapsed;
    return std::to_string(Done) + " " + FUnitWord + " / " + TotalText + " " + FUnitWord +
           "    Elapsed: " + FormatDuration(false, Elapsed) + "    Remaining: " + FormatDuration(false, Remaining);
}

std::string TGUIProgressMonitor::StatusText() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return StatusTextLocked();
}

std::string TGUIProgressMonitor::PercentText() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FPercent;
}

std::string TGUIProgressMonitor::MessageText() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FMessage;
}

int64_t TGUIProgressMonitor::Total() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FTotal;
}

int64_t TGUIProgressMonitor::Position() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FPosition;
}

bool TGUIProgressMonitor::IsTotalUnknown() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FUnknownTotal;
}

void TGUIProgressMonitor::Refresh()
{
    std::string Status, Percent, Message;
    bool Busy = false;
    int64_t Maximum = 0, Position = 0;
    {
        std::lock_guard<std::mutex> Guard(FLock);
        Status = StatusTextLocked();
        Percent = FPercent;
        Message = FMessage;
        Busy = FUnknownTotal;
        Maximum = FMaximum;
        Position = FPosition;
    }
    if (FBar != nullptr) {
        // A range of 0 to 0 makes the bar show a busy indicator instead of a value.
        if (Busy) {
            FBar->setRange(0, 0);
        } else {
            // The bar counts in int: byte counts of large downloads are scaled down.
            const int64_t Scale = Maximum / INT_MAX + 1;
            FBar->setRange(0, static_cast<int>(Maximum / Scale));
            FBar->setValue(static_cast<int>(Position / Scale));
        }
    }
    // Only the status and message lines get the hint; the percent label is short enough to show
    // whole.
    ShowText(FStatusLabel, Status, true);
    ShowText(FPercentLabel, Percent, false);
    ShowText(FMessageLabel, Message, true);
}

} // namespace quill::ui
