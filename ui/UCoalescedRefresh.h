#pragma once
// Brings state that another thread changes onto the window, without flooding the event loop: any
// number of requests between two refreshes give one call of the apply function on the window's
// thread, and two calls are at least an interval apart. A record loop may request a refresh per
// record; the window still repaints a few dozen times a second at most.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>

namespace quill::ui {

class TCoalescedRefresh {
public:
    static constexpr int DefaultIntervalMs = 40;

    // Made on the window's thread; Apply runs there.
    explicit TCoalescedRefresh(std::function<void()> Apply, int IntervalMs = DefaultIntervalMs);
    ~TCoalescedRefresh();
    TCoalescedRefresh(const TCoalescedRefresh&) = delete;
    TCoalescedRefresh& operator=(const TCoalescedRefresh&) = delete;

    // From any thread: Apply will run soon on the window's thread.
    void Request();
    // On the window's thread: Apply now (a pending request is served by it).
    void ApplyNow();
    // Whether the caller runs on the window's thread.
    bool OnWindowThread() const;

private:
    void Posted();

    std::function<void()> FApply;
    int FIntervalMs;
    QObject FContext;
    QTimer FTimer;
    std::atomic<bool> FPending{false};
    std::chrono::steady_clock::time_point FLastApply{};
};

} // namespace quill::ui
