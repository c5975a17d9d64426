#pragma once
// A script of user steps for window tests whose windows run modal loops of their own (wizards,
// dialogs): each step waits until its condition holds (a page is shown, a run has ended) and
// then acts. The steps run from a timer, so an action that opens a modal window blocks only
// until that window closes, while the following steps go on inside its loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace quill::test {

class TUiScript {
public:
    // Step Name: waits until Ready (at most TimeoutMs), then runs Action.
    TUiScript& Then(std::string Name, std::function<bool()> Ready, std::function<void()> Action)
    {
        FSteps.push_back({std::move(Name), std::move(Ready), std::move(Action)});
        return *this;
    }
    // As Then, without a condition.
    TUiScript& Do(std::string Name, std::function<void()> Action)
    {
        return Then(
            std::move(Name), [] { return true; }, std::move(Action));
    }

    // Starts the steps; the caller then runs what opens the windows (or an event loop).
    void Start(int TimeoutMs = 30000)
    {
        FTimeoutMs = TimeoutMs;
        FClock.start();
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FTimer.start();
    }
    // Processes events until every step ran or the script failed.
    bool WaitDone()
    {
        while (!Done() && FFailure.empty())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return FFailure.empty();
    }
    bool Done() const { return FIndex >= FSteps.size() && FActive == 0; }
    // Empty while nothing failed; else which step timed out or threw.
    const std::string& Failure() const { return FFailure; }

private:
    struct TStep {
        std::string Name;
        std::function<bool()> Ready;
        std::function<void()> Action;
    };

    void Tick()
    {
        // the step before has not started yet
        if (!FFailure.empty() || FIndex >= FSteps.size() || FPending)
            return;
        TStep& Step = FSteps[FIndex];
        bool Ready = false;
        try {
            Ready = Step.Ready();
        } catch (const std::exception& E) {
            Fail("step \"" + Step.Name + "\": " + E.what());
            return;
        }
        if (!Ready) {
            if (FClock.elapsed() > FTimeoutMs && std::getenv("QUILL_UI_SCRIPT_TRACE") != nullptr)
                for (QWidget* W : QApplication::topLevelWidgets())
                    if (W->isVisible())
                        std::cerr << "  visible: " << W->objectName().toStdString() << " \""
                                  << W->windowTitle().toStdString() << "\" "
                                  << (qobject_cast<QMessageBox*>(W)
                                          ? qobject_cast<QMessageBox*>(W)->text().toStdString()
                                          : std::string())
                                  << std::endl;
            if (FClock.elapsed() > FTimeoutMs)
                Fail("step \"" + Step.Name + "\" never became ready");
            return;
        }
        ++FIndex;
        FClock.restart();
        if (std::getenv("QUILL_UI_SCRIPT_TRACE") != nullptr)
            std::cerr << "ui script: " << Step.Name << std::endl;
        // Qt does not fire a timer again while its handler runs: an action that opens a modal
        // window runs from a timer of its own, so that the steps after it go on.
        ++FActive;
        FPending = true;
        QTimer::singleShot(0, &FTimer, [this, Action = Step.Action, Name = Step.Name] {
            FPending = false;
            try {
                Action();
            } catch (const std::exception& E) {
                Fail("step \"" + Name + "\": " + E.what());
            }
            --FActive;
        });
    }

    // Closes every window, so that the modal loops end and the test can report.
    void Fail(std::string Message)
    {
        FFailure = std::move(Message);
        FTimer.stop();
        QTimer::singleShot(0, [] {
            for (int Round = 0; Round < 5; ++Round)
                for (QWidget* W : QApplication::topLevelWidgets())
                    if (W->isVisible())
                        W->close();
        });
    }

    std::vector<TStep> FSteps;
    std::size_t FIndex = 0;
    bool FPending = false;
    int FActive = 0; // actions still running (an action may block in a modal loop)
    int FTimeoutMs = 30000;
    QElapsedTimer FClock;
    QTimer FTimer;
    std::string FFailure;
};

// The visible top-level window named Name, or null.
inline QWidget* VisibleWindow(const QString& Name)
{
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible() && W->objectName() == Name)
            return W;
    return nullptr;
}

} // namespace quill::test
