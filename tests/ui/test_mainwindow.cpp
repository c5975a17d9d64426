#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>

#include "app/UQuillmore.h"
#include "tests/support/UTestSupport.h"
#include "ui/UMainForm.h"
#include "ui/UWindowHooks.h"

using namespace quill;

TEST(MainWindowTest, WindowModeStartsAndCloses)
{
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
                                  QTimer::singleShot(0, &Form, [&Form, &Caption] {
                                      Caption = Form.windowTitle().toStdString();
                                      Form.close();
                                  });
                              });
                          },
                          {}});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.Run(), 0);
    EXPECT_EQ(Modal, "Logon - Quillmore");
    EXPECT_EQ(Caption, "Quillmore -- Not Logged On");
    EXPECT_TRUE(Visible);
    TQuillmore::FreeInstance();
}
