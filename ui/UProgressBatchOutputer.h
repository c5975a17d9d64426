#pragma once
// The per-file progress of an N-to-1 run without a result grid: a second progress display
// ("pbBatch" with its labels) that counts the files converted at least partly.
#include <mutex>
#include <string>

#include "engine/UBatchOutputer.h"
#include "ui/UGUIProgressMonitor.h"

class QLabel;
class QProgressBar;

namespace quill::ui {

class TProgressBatchOutputer : public TBatchOutputer {
public:
    // Made on the window's thread; the controls are lent (any may be null). UnitWord counts the
    // items ("files").
    TProgressBatchOutputer(QProgressBar* Bar, QLabel* StatusLabel, QLabel* PercentLabel, QLabel* MessageLabel,
                           const std::string& UnitWord = "files");

    void BeginItem(const std::string& SourceName) override;
    // Counts the items that did not fail and shows the count as progress.
    void SetResult(TItemResult Result) override;
    void SetConverted(int32_t Count) override;
    void SetDestName(const std::string& Name) override;
    // The monitor reset with its clock restarted; the counts cleared.
    void Reset() override;
    // The total; above 1000 items the display moves every hundredth.
    void SetItemCount(int32_t Count) override;
    // "Total Records: <n>" after the status line.
    void SetTotalRecords(int32_t Count) override;
    void ShowMessage(const std::string& Text) override;

    TGUIProgressMonitor& Monitor() { return FMonitor; }

private:
    void RefreshItem();

    TGUIProgressMonitor FMonitor;
    std::mutex FLock;
    std::string FSourceName;
    std::string FDestName;
    int32_t FConverted = -1; // -1 until the item's count is known
    int32_t FSucceeded = 0;
};

} // namespace quill::ui
