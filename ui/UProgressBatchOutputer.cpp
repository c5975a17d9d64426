/*
 * Shows the progress of a batch of files through a TGUIProgressMonitor, counting the items that
 * did not fail. The item names, the converted count and the success count sit under FLock. Each
 * method updates them there and calls the monitor only after the lock is released. Reset clears
 * them and restarts the clock; SetItemCount sets the total and the step.
 */
#include "ui/UProgressBatchOutputer.h"

namespace quill::ui {

TProgressBatchOutputer::TProgressBatchOutputer(QProgressBar* Bar, QLabel* StatusLabel, QLabel* PercentLabel,
                                               QLabel* MessageLabel, const std::string& UnitWord)
{
    FMonitor.Init(Bar, StatusLabel, PercentLabel, MessageLabel);
    FMonitor.SetUnitWord(UnitWord);
    FMonitor.SetStep(1);
}

void TProgressBatchOutputer::BeginItem(const std::string& SourceName)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FSourceName = SourceName;
    FDestName.clear();
    // -1 until SetConverted reports the item's count.
    FConverted = -1;
}

void TProgressBatchOutputer::SetResult(TItemResult Result)
{
    int32_t Succeeded = 0;
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // Any result other than Failed counts as a success.
        if (Result != TItemResult::Failed)
            ++FSucceeded;
        Succeeded = FSucceeded;
    }
    FMonitor.Progress(Succeeded);
}

void TProgressBatchOutputer::SetConverted(int32_t Count)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FConverted = Count;
    }
    RefreshItem();
}

void TProgressBatchOutputer::SetDestName(const std::string& Name)
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FDestName = Name;
    }
    RefreshItem();
}

void TProgressBatchOutputer::RefreshItem()
{
    int32_t Succeeded = 0;
    {
        std::lock_guard<std::mutex> Guard(FLock);
        // No progress update until the item has both its source and its destination name.
        if (FSourceName.empty() || FDestName.empty())
            return;
        Succeeded = FSucceeded;
    }
    FMonitor.Progress(Succeeded);
}

void TProgressBatchOutputer::Reset()
{
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FSourceName.clear();
        FDestName.clear();
        FConverted = -1;
        FSucceeded = 0;
    }
    FMonitor.Reset();
    FMonitor.StartClock();
}

void TProgressBatchOutputer::SetItemCount(int32_t Count)
{
    FMonitor.SetTotal(Count);
    // Example: 2500 items give a step of (2500+99)/100 = 25; 1000 items or fewer give a step of 1.
    FMonitor.SetStep(Count > 1000 ? (Count + 99) / 100 : 1);
}

void TProgressBatchOutputer::SetTotalRecords(int32_t Count)
{
    FMonitor.AppendStatus("Total Records: " + std::to_string(Count));
}

void TProgressBatchOutputer::ShowMessage(const std::string& Text)
{
    FMonitor.SetMessage(Text);
}

} // namespace quill::ui
