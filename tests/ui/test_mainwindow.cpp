/*
 * Runs the whole application in window mode on Qt's offscreen platform, with a window hook that
 * replaces how the main window runs so that each test drives the form from inside the app's own
 * event loop. Each test sets a temporary home and the process arguments, then installs a RunWindow
 * hook. The hook calls ui::RunMainWindow with a callback that receives the form, and Run is then
 * called on the singleton app. The callback has to close the form through a queued call so that
 * the loop ends and Run returns 0. The captured texts are checked after Run returns. FreeInstance
 * drops the singleton so the next test builds a fresh one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "app/UQuillmore.h"
#include "tests/support/UTestSupport.h"
#include "ui/UMainForm.h"
#include "ui/UFindComponent.h"
#include "ui/UWindowHooks.h"
#include "tests/ui/UUiTestSupport.h"
#include "platform/UQuillError.h"

using namespace quill;

TEST(MainWindowTest, WindowModeStartsAndCloses)
{
    // The platform must be chosen before Run creates the application object, so no display is
    // needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    quill::test::TTempHome Home;
    TApp::SetProcessArguments({"quillmore"});
    std::string Caption;
    std::string Modal;
    bool Visible = false;
    // The window opens with the logon dialog; cancelling it leaves the window logged off.
    TApp::SetWindowHooks({[&](TApp& App) {
                              return ui::RunMainWindow(App, [&](ui::TMainForm& Form) {
                                  Visible = Form.isVisible();
                                  if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                      Modal = Dialog->windowTitle().toStdString();
                                      Dialog->reject();
                                  }
                                  // This is queued with a zero timeout so the caption is read, and
                                  // the form closed, from the event loop after the callback has
                                  // returned.
                                  QTimer::singleShot(0, &Form, [&Form, &Caption] {
                                      Caption = Form.windowTitle().toStdString();
                                      Form.close();
                                  });
                              });
                          },
                          {}});
    // The hooks capture locals by reference, so those locals must outlive Run.
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.Run(), 0);
    EXPECT_EQ(Modal, "Logon - Quillmore");
    EXPECT_EQ(Caption, "Quillmore -- Not Logged On");
    EXPECT_TRUE(Visible);
    TQuillmore::FreeInstance();
}

TEST(MainWindowTest, AnErrorInACommandOpensTheErrorReport)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    quill::test::TTempHome Home;
    TApp::SetProcessArguments({"quillmore"});
    // The installed hooks are copied and only RunWindow is replaced, so the window's own handling
    // of a failing command stays in place.
    ui::InstallWindowHooks();
    std::string Shown, Hint, Title;
    TWindowHooks Hooks = TApp::WindowHooks();
    Hooks.RunWindow = [&](TApp& App) {
        return ui::RunMainWindow(App, [&](ui::TMainForm& Form) {
            if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                Dialog->reject();
            // a command no window piece handles, so only this handler runs
            Form.SetCommandHandler("actCheckUpdate",
                                   [] { throw EQuillError("ORA-12541 through UniDAC: no listener"); });
            // This is armed before the command is triggered, because the report opens from inside
            // the command's event; once the report is closed, the form's close is queued.
            quill::test::WhenModal([&](QWidget* Report) {
                Title = Report->windowTitle().toStdString();
                auto* Label = ui::FindComponentOrRaise<QLabel>(*Report, "lblMessage");
                Shown = Label->text().toStdString();
                Hint = Label->toolTip().toStdString();
                ui::FindComponentOrRaise<QPushButton>(*Report, "btnClose")->click();
                QTimer::singleShot(0, &Form, [&Form] { Form.close(); });
            });
            // as a click does: the command runs from the event loop
            QTimer::singleShot(0, &Form, [&Form] { Form.Action("actCheckUpdate")->trigger(); });
        });
    };
    TApp::SetWindowHooks(Hooks);
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.Run(), 0);
    // The label shows a fixed heading for the error class, while the thrown text is kept in its
    // tooltip.
    EXPECT_EQ(Title, "Error Message");
    EXPECT_EQ(Shown, "Database Error");
    EXPECT_EQ(Hint, "ORA-12541 through UniDAC: no listener");
    TQuillmore::FreeInstance();
}
