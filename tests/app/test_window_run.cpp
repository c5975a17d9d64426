// What the application hands a window run: the kept session and the error report after a run
// that logged an error; the engine itself never asks whether a window exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UQuillmore.h"
#include "engine/UConvertSessionExecutor.h"
#include "platform/UProcessMode.h"
#include "tests/support/UTestSupport.h"

using namespace quill;

namespace {

TEST(WindowRun, AnErrorDuringTheRunShowsTheErrorReportOnce)
{
    test::TTempHome Home;
    TApp::SetProcessArguments({"/somewhere/Other"});
    std::vector<std::string> Reports;
    TApp::SetWindowHooks({[&](TApp& App) {
                              TConvertSessionExecutor Executor;
                              App.PrepareWindowRun(Executor);
                              // No session: the run fails outside any item and logs the error.
                              EXPECT_FALSE(Executor.Execute());
                              EXPECT_EQ(Reports, std::vector<std::string>{ConvertHasExceptionText});
                              // The memory log was cleared: a clean second look reports nothing.
                              Reports.clear();
                              App.HandleException("later");
                              return 0;
                          },
                          [&](const std::string& Message) { Reports.push_back(Message); }});
    EXPECT_EQ(TQuillmore::GetInstance().Run(), 0);
    EXPECT_EQ(Reports, std::vector<std::string>{"later"});
    TQuillmore::FreeInstance();
    TApp::SetWindowHooks({});
    TApp::SetProcessArguments({"quillmore"});
    SetGuiMode(false);
}

} // namespace
