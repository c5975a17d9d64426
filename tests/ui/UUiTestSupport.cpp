/*
 * Builds the single QApplication of the test program and gives tests ways to wait on the event
 * loop and to answer modal dialogs. TestApp reuses any existing application; otherwise it selects
 * the offscreen platform and creates the product's application once. A gtest environment calls
 * TestApp before any test runs. WhenModal polls from a 10 ms timer parented to the application,
 * hands the first visible modal widget other than Previous to its callback, and then deletes
 * itself. AnswerMessageBox builds on WhenModal, and the waits pump processEvents.
 */
#include "tests/ui/UUiTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

#include "ui/UWindowHooks.h"

namespace quill::test {

namespace {
// QApplication keeps referring to argc and argv for its whole life, so they live at namespace
// scope, not on a stack.
int Argc = 1;
char Arg0[] = "test_ui";
char* Argv[] = {Arg0, nullptr};
} // namespace

QApplication& TestApp()
{
    if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *App;
    // The platform variable must be set before the application is constructed, because Qt chooses
    // the platform then.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // the product's application object, which hands escaping exceptions to the error report
    static QApplication* App = quill::ui::CreateApplication(Argc, Argv);
    QApplication::setStyle("Fusion");
    return *App;
}

namespace {
// Every test of the program finds the application made, whichever test ctest runs alone.
class TTestAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApp(); }
};
[[maybe_unused]] ::testing::Environment* const TestAppEnvironment = ::testing::AddGlobalTestEnvironment(
    new TTestAppEnvironment);
} // namespace

void WhenModal(std::function<void(QWidget*)> Answer, QWidget* Previous)
{
    auto* Timer = new QTimer(&TestApp());
    Timer->setInterval(10);
    QObject::connect(Timer, &QTimer::timeout, Timer, [Timer, Answer = std::move(Answer), Previous] {
        QWidget* Modal = QApplication::activeModalWidget();
        // Skipping Previous lets a caller that waits from inside one dialog wait for the next
        // dialog, not the one already open.
        if (Modal == nullptr || Modal == Previous || !Modal->isVisible())
            return;
        Timer->stop();
        Timer->deleteLater();
        Answer(Modal);
    });
    Timer->start();
}

void AnswerMessageBox(QString& Text, QWidget* Previous)
{
    WhenModal(
        [&Text](QWidget* Modal) {
            // Text is captured by reference, so it must outlive the answer. A modal that is not a
            // message box is closed so the blocked caller returns, and its name goes into Text.
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            if (Box == nullptr) {
                Text = "<not a message box: " + Modal->objectName() + ">";
                Modal->close();
                return;
            }
            Text = Box->text();
            Box->accept();
        },
        Previous);
}

bool WaitLong(const std::function<bool()>& Done, int Seconds)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < Seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

bool WaitFor(const std::function<bool()>& Done)
{
    // WaitLong with a two-second limit.
    return WaitLong(Done, 2);
}

void SaveScreenshot(QWidget& Widget, const std::string& Name)
{
    // The tests run in the source folder; the pictures go into the build folder.
    const QString Dir = QUILL_SCREENSHOT_DIR;
    QDir().mkpath(Dir);
    Widget.grab().save(Dir + "/" + QString::fromStdString(Name) + ".png");
}

} // namespace quill::test
