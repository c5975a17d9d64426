#include "ui/UCoalescedRefresh.h"

#include <QThread>

namespace quill::ui {

TCoalescedRefresh::TCoalescedRefresh(std::function<void()> Apply, int IntervalMs)
    : FApply(std::move(Apply)), FIntervalMs(IntervalMs)
{
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, &FContext, [this] { ApplyNow(); });
}

TCoalescedRefresh::~TCoalescedRefresh() = default;

bool TCoalescedRefresh::OnWindowThread() const
{
    return QThread::currentThread() == FContext.thread();
}

void TCoalescedRefresh::Request()
{
    // One queued call at a time: the requests that arrive while it waits ride along with it.
    if (!FPending.exchange(true))
        QMetaObject::invokeMethod(
            &FContext, [this] { Posted(); }, Qt::QueuedConnection);
}

void TCoalescedRefresh::Posted()
{
    using namespace std::chrono;
    if (!FPending)
        return; // served by ApplyNow meanwhile
    const auto Since = duration_cast<milliseconds>(steady_clock::now() - FLastApply).count();
    if (Since >= FIntervalMs) {
        ApplyNow();
        return;
    }
    if (!FTimer.isActive())
        FTimer.start(static_cast<int>(FIntervalMs - Since));
}

void TCoalescedRefresh::ApplyNow()
{
    FTimer.stop();
    // Cleared before applying: a request made while Apply reads the state posts again.
    FPending = false;
    FLastApply = std::chrono::steady_clock::now();
    if (FApply)
        FApply();
}

} // namespace quill::ui
