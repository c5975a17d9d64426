#include <gtest/gtest.h>

#include <QApplication>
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
    bool Visible = false;
    TApp::SetWindowHooks({[&](TApp& App) {
                              return ui::RunMainWindow(App, [&](ui::TMainForm& Form) {
                                  Caption = Form.windowTitle().toStdString();
                                  Visible = Form.isVisible();
                                  Form.close();
                              });
                          },
                          {}});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(App.Run(), 0);
    EXPECT_EQ(Caption, "Quillmore");
    EXPECT_TRUE(Visible);
    TQuillmore::FreeInstance();
}
