/*
 * Tests the logger. A TLogger hands each message to the appenders added to it, in the order they
 * were added, and each appender keeps its own level threshold. The file appender writes
 * timestamped lines and must keep each line whole when several threads write at once. The memory
 * appender holds lines as text and cuts that text to a maximum size. The named-logger registry and
 * TDebugHelper are static and shared, so the tests that use them call TDebugHelper::Clear before
 * they check anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "logging/UDebugHelper.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using quill::test::ReadFileBytes;
using quill::test::TTempDir;

namespace {

// Keeps every text it is handed. The expected lines are "[level]\ttext" with no timestamp, so the
// tests can compare whole strings.
class TCollectingAppender : public TLogAppender {
public:
    void Append(const std::string& Text) override { Lines.push_back(Text); }
    std::vector<std::string> Lines;
};

// Splits on '\n'. A trailing newline gives no empty last line, because the loop stops once Pos
// reaches the end. "a\n\nb" gives "a", "", "b", and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        std::size_t End = Text.find('\n', Pos);
        if (End == std::string::npos)
            End = Text.size();
        Lines.push_back(Text.substr(Pos, End - Pos));
        Pos = End + 1;
    }
    return Lines;
}

} // namespace

TEST(LoggerTest, ThresholdsFilterByLevel)
{
    struct TCase {
        TLogLevel Threshold;
        std::vector<std::string> Expected;
    };
    // Every level at or above the threshold passes. With Info, the debug line "d" is dropped and
    // the other four lines arrive in call order.
    const std::vector<TCase> Cases = {
        {TLogLevel::Debug, {"[debug]\td", "[info]\ti", "[warn]\tw", "[error]\te", "[fatal]\tf"}},
        {TLogLevel::Info, {"[info]\ti", "[warn]\tw", "[error]\te", "[fatal]\tf"}},
        {TLogLevel::Error, {"[error]\te", "[fatal]\tf"}},
    };
    for (const auto& Case : Cases) {
        // A new logger and appender for each case, so lines from one case never carry into the
        // next.
        TLogger Logger;
        TCollectingAppender Appender;
        // The threshold is set on the appender, not on the logger.
        Appender.SetLevel(Case.Threshold);
        Logger.AddAppender(&Appender);
        Logger.Debug("d");
        Logger.Info("i");
        Logger.Warn("w");
        Logger.Error("e");
        // Fatal goes through the generic Log call with an explicit level.
        Logger.Log(TLogLevel::Fatal, "f");
        EXPECT_EQ(Appender.Lines, Case.Expected) << static_cast<int>(Case.Threshold);
    }
}

TEST(LoggerTest, RegistryIgnoresCaseAndGlobalFeedsDebugLog)
{
    // Logger names compare ignoring case, and the global logger is the one registered as "GLOBAL".
    EXPECT_EQ(&TLog::GetLogger("CmdLine"), &TLog::GetLogger("cmdline"));
    EXPECT_EQ(&TLog::Logger(), &TLog::GetLogger("GLOBAL"));

    // The debug log is shared state. Clearing it first means only this test's line is searched;
    // the match checks the tab-separated level and text after the timestamp.
    TDebugHelper::Clear();
    TLog::Logger().Debug("hello debug log");
    EXPECT_THAT(TDebugHelper::GetLog(), testing::HasSubstr("\t[debug]\thello debug log\n"));
}

TEST(LoggerTest, AppenderExceptionStopsLaterAppenders)
{
    class TThrowing : public TLogAppender {
    public:
        void Append(const std::string&) override { throw EInOutError("disk full"); }
    };
    TLogger Logger;
    TThrowing Bad;
    TCollectingAppender Later;
    Logger.AddAppender(&Bad);
    Logger.AddAppender(&Later);
    // The exception from the first appender leaves Info, so the appender added after it never sees
    // the line.
    EXPECT_THROW(Logger.Info("x"), EInOutError);
    EXPECT_TRUE(Later.Lines.empty());
}

TEST(FileLogTest, LineFormatAndAppend)
{
    TTempDir Dir;
    const std::string File = Dir.File("run.log");
    TFileLogAppender Appender(File);
    TLogger Logger;
    Logger.AddAppender(&Appender);
    Logger.Info("first");
    Logger.Error("second");

    const auto Lines = SplitLines(ReadFileBytes(File));
    ASSERT_EQ(Lines.size(), 2u);
    // Expected file line: a bracketed date and time with milliseconds after a colon, a space, the
    // bracketed level, a tab and the text.
    const std::regex Shape(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\] \[info\]\tfirst)");
    EXPECT_TRUE(std::regex_match(Lines[0], Shape)) << Lines[0];
    EXPECT_THAT(Lines[1], testing::EndsWith("] [error]\tsecond"));
}

TEST(FileLogTest, EmptyFileNameSwallowsAndMissingFolderRaises)
{
    TFileLogAppender Silent("");
    // An appender with an empty file name does nothing on Append and does not throw.
    EXPECT_NO_THROW(Silent.Append("nothing"));

    TTempDir Dir;
    // A missing folder is not created: the write fails with EInOutError.
    EXPECT_THROW(AppendLineToFile(Dir.File("no/such/folder/x.log"), "x"), EInOutError);
}

TEST(FileLogTest, ConcurrentAppendsNeverInterleave)
{
    TTempDir Dir;
    const std::string File = Dir.File("shared.log");
    // 4 threads each write 200 lines of 3000 characters. A torn or mixed write would change the
    // line count from 800 or break the pattern below.
    const std::string Payload(3000, 'x');
    constexpr int Threads = 4;
    constexpr int PerThread = 200;
    std::vector<std::thread> Workers;
    for (int t = 0; t < Threads; ++t)
        Workers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                AppendLineToFile(File, "T" + std::to_string(t) + " " + Payload);
        });
    for (auto& W : Workers)
        W.join();

    const auto Lines = SplitLines(ReadFileBytes(File));
    ASSERT_EQ(Lines.size(), static_cast<std::size_t>(Threads * PerThread));
    // Each line has one bracketed prefix, then the thread tag T0 to T3, then exactly 3000 x's and
    // nothing else.
    const std::regex Shape(R"(\[[^\]]+\] T[0-3] x{3000})");
    for (const auto& Line : Lines)
        ASSERT_TRUE(std::regex_match(Line, Shape)) << Line.substr(0, 80);
}

TEST(MemoryLogTest, LineShapeAndClear)
{
    // A limit of 0 means no limit, as UnlimitedLogIsNeverCut checks with 2500 lines.
    TMemoryLogAppender Log(0);
    TLogger Logger;
    Logger.AddAppender(&Log);
    Logger.Info("M");
    // The memory line format differs from the file one: the timestamp has no brackets, a tab
    // separates it from the level, and each line ends in '\n'.
    const std::regex Shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\t\[info\]\tM\n)");
    EXPECT_TRUE(std::regex_match(Log.GetText(), Shape)) << Log.GetText();
    Log.Clear();
    EXPECT_EQ(Log.GetText(), "");
}

TEST(MemoryLogTest, CutsToMaxSizeAtThe1001stLine)
{
    // Limit 1024. The 1000 lines of 100 characters go far past it, yet nothing is cut until the
    // 1001st append.
    TMemoryLogAppender Log(1024);
    const std::string Long(100, 'a');
    for (int i = 0; i < 1000; ++i)
        Log.Append(Long);
    EXPECT_EQ(Log.LineCount(), 1000u) << "all of the first 1000 lines are kept";
    EXPECT_GT(Log.GetText().size(), 1024u);

    Log.Append("last line");
    const std::string Text = Log.GetText();
    // The cut leaves exactly 1024 characters, starts with "......" and keeps the newest line at
    // the end.
    EXPECT_EQ(Text.size(), 1024u);
    EXPECT_THAT(Text, testing::StartsWith("......"));
    EXPECT_THAT(Text, testing::EndsWith("\tlast line\n"));

    // The counter starts over: the next 1000 lines grow the text again before the next cut.
    for (int i = 0; i < 1000; ++i)
        Log.Append(Long);
    EXPECT_GT(Log.GetText().size(), 1024u);
    Log.Append("again");
    // After a cut the count restarts, so it again takes 1000 lines before the next cut brings the
    // text back to 1024.
    EXPECT_EQ(Log.GetText().size(), 1024u);
}

TEST(MemoryLogTest, UnlimitedLogIsNeverCut)
{
    TMemoryLogAppender Log(0);
    for (int i = 0; i < 2500; ++i)
        Log.Append("line");
    EXPECT_EQ(Log.LineCount(), 2500u);
}

TEST(DebugHelperTest, KeysIgnoreCaseAndClearForgetsThem)
{
    // The marks are static; Clear makes the first check independent of earlier tests.
    TDebugHelper::Clear();
    EXPECT_FALSE(TDebugHelper::IsLogged("/data/File.nt"));
    TDebugHelper::MarkLogged("/data/File.nt");
    // Marked keys match ignoring case across the whole path.
    EXPECT_TRUE(TDebugHelper::IsLogged("/DATA/file.NT"));
    TDebugHelper::Clear();
    EXPECT_FALSE(TDebugHelper::IsLogged("/data/File.nt"));
}
