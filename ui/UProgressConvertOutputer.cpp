/*
 * Lines written during a run are queued under FLinesLock and shown in the memo in batches by
 * ApplyLines, which the coalesced refresh runs. Each line also goes to the base class's log under
 * FLogLock. Status events drive the monitor: OnStart sets the total and the step, OnProgress the
 * converted count, and OnEnd the final count, summary and message. Clear only marks the memo; the
 * memo is emptied on the next refresh.
 */
#include "ui/UProgressConvertOutputer.h"

#include <QPlainTextEdit>

#include "engine/UConvertStatus.h"
#include "engine/UProgressMonitor.h"

namespace quill::ui {

TProgressConvertOutputer::TProgressConvertOutputer()
    : FMonitor(std::make_unique<TGUIProgressMonitor>()), FViewRefresh([this] { ApplyLines(); })
{
}

TProgressConvertOutputer::~TProgressConvertOutputer() = default;

void TProgressConvertOutputer::SetControls(QProgressBar* ProgressBar, QLabel* StatusLabel, QPlainTextEdit* View,
                                           QLabel* PercentLabel, QLabel* MessageLabel)
{
    FMonitor->Init(ProgressBar, StatusLabel, PercentLabel, MessageLabel);
    FView = View;
    if (View != nullptr)
        View->setMaximumBlockCount(MaxViewLines);
}

void TProgressConvertOutputer::Clear()
{
    {
        std::lock_guard<std::mutex> Guard(FLinesLock);
        FPendingLines.clear();
        // The memo is emptied on the refresh, before any lines queued after this call are
        // appended.
        FClearView = true;
    }
    FViewRefresh.Request();
    FMonitor->Reset();
}

void TProgressConvertOutputer::WriteLine(const std::string& Text)
{
    {
        std::lock_guard<std::mutex> Guard(FLinesLock);
        FPendingLines.push_back(Text);
    }
    FViewRefresh.Request();
    // Held while the base class writes, so lines from different threads reach the log one whole
    // line at a time.
    std::lock_guard<std::mutex> Guard(FLogLock);
    TConvertOutputer::WriteLine(Text);
}

void TProgressConvertOutputer::ApplyLines()
{
    std::vector<std::string> Lines;
    bool ClearView = false;
    {
        std::lock_guard<std::mutex> Guard(FLinesLock);
        // Swapping keeps the lock short; the widget work happens after it is released.
        Lines.swap(FPendingLines);
        ClearView = FClearView;
        FClearView = false;
    }
    // FView is a QPointer, so a deleted memo reads as null and the queued lines are dropped.
    if (FView == nullptr)
        return;
    if (ClearView)
        FView->clear();
    if (Lines.empty())
        return;
    // The batch is joined with newlines and added in one append.
    QString Text;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            Text += '\n';
        Text += QString::fromStdString(Lines[i]);
    }
    FView->appendPlainText(Text);
}

void TProgressConvertOutputer::Refresh()
{
    // Runs any pending ApplyLines at once instead of waiting for the coalesced refresh.
    FViewRefresh.ApplyNow();
    FMonitor->Refresh();
}

void TProgressConvertOutputer::OnError()
{
    WriteLine(FStatus->FErrorText);
}

void TProgressConvertOutputer::OnMessage()
{
    // Shown with the summary at the end.
}

void TProgressConvertOutputer::OnStart()
{
    FMonitor->StartClock();
    FMonitor->SetTotal(FStatus->FTotal);
    FMonitor->SetStep(ProgressStep(FStatus->FTotal));
    FMonitor->Progress(0);
}

void TProgressConvertOutputer::OnProgress()
{
    FMonitor->Progress(FStatus->FConverted);
}

std::string TProgressConvertOutputer::SummaryLine(const TConvertStatus& Status, const std::string& UnitWord)
{
    // Example: 1200 converted records with 3 errors and no descriptions give "1200 records,
    // Elapsed: <duration>.    3 rows can not convert."
    std::string Summary = std::to_string(Status.FConverted) + " " + UnitWord +
                          ",    Elapsed: " + FormatDuration(true, Status.GetElapsed());
    if (!Status.FSourceDesc.empty() && !Status.FDestDesc.empty())
        Summary += ".    " + Status.FSourceDesc + ",    " + Status.FDestDesc;
    Summary += ".    ";
    if (Status.FErrors > 0)
        Summary += std::to_string(Status.FErrors) + " rows can not convert.";
    return Summary;
}

std::string TProgressConvertOutputer::MessageLine(const TConvertStatus& Status)
{
    std::string Message;
    if (!Status.FErrorText.empty())
        Message = "Error, please see log.    ";
    Message += Status.FMessage;
    return Message;
}

void TProgressConvertOutputer::OnEnd()
{
    FMonitor->SetTotal(FStatus->FTotal);
    FMonitor->Finish(FStatus->FConverted);
    const std::string Summary = SummaryLine(*FStatus, FMonitor->UnitWord());
    FMonitor->SetStatus(Summary);
    // The summary goes to the status label and, through WriteLine, to the memo and the log.
    WriteLine(Summary);
    const std::string Message = MessageLine(*FStatus);
    // An empty message leaves the message label as it was.
    if (!Message.empty())
        FMonitor->SetMessage(Message);
}

} // namespace quill::ui
