// The terminal's progress line: rewritten in place at most every 100 ms, cleared before other
// output, silent when standard error is not a terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "app/UStderrLogAppender.h"
#include "app/UTerminalProgress.h"

namespace quill {
namespace {

TEST(TerminalProgressTest, RefreshesAtMostTenTimesASecond)
{
    std::ostringstream Out;
    TTerminalProgress Progress(Out, true);
    Progress.Update(10, 100, 50, 1000);
    Progress.Update(20, 100, 99, 1099); // too soon: not shown
    Progress.Update(30, 100, 150, 1100);
    EXPECT_EQ(Out.str(), "\r\033[K10 / 100 records  200 rec/s  00:00:00.050"
                         "\r\033[K30 / 100 records  200 rec/s  00:00:00.150");
    Progress.Clear();
    EXPECT_TRUE(Out.str().ends_with("\r\033[K"));
    EXPECT_EQ(TTerminalProgress::FormatLine(5, -1, 3723004), "5 records  0 rec/s  01:02:03.004");

    std::ostringstream Silent;
    TTerminalProgress Off(Silent, false);
    Off.Update(1, 2, 3, 4);
    Off.Clear();
    EXPECT_EQ(Silent.str(), "");
}

TEST(StderrLogAppenderTest, WritesTheMessageWithoutItsTag)
{
    std::ostringstream Out;
    TStderrLogAppender Appender("quillmore", &Out);
    EXPECT_EQ(Appender.Level(), TLogLevel::Error);
    Appender.Append("[error]\tsession file: x not exists.");
    EXPECT_EQ(Out.str(), "quillmore: error: session file: x not exists.\n");
}

} // namespace
} // namespace quill
