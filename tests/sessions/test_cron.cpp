// Scheduled tasks over a crontab. The crontab program is a fake in the test's folder that keeps
// the installed table in a file there, so the crontab of the user running the tests is never
// read or changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "platform/UQuillError.h"
#include "sessions/UCrontab.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::ReadFileBytes;
using test::TTempDir;

class CrontabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Spool = Dir.File("spool");
        const std::string Fake = quill::test::WriteFakeCrontab(Dir, Spool);
        Cron = std::make_unique<TCrontab>(std::vector<std::string>{Fake});
    }

    TTempDir Dir;
    std::string Spool;
    std::unique_ptr<TCrontab> Cron;
};

TEST_F(CrontabTest, AddListDeleteKeepsForeignEntries)
{
    test::WriteFileBytes(Spool, "MAILTO=me\n0 * * * * /usr/bin/backup\n");
    EXPECT_TRUE(Cron->ListTasks().empty());

    // A path with a blank, a quote and a percent sign (a line break to cron unless escaped).
    const std::string Script = Dir.Write("it's 100% daily.sh", "#!/bin/sh\n");
    Cron->AddTask("daily", "30 2 * * 1-5", Script);
    Cron->AddTask("hourly", "@hourly", Dir.Write("h.sh", "#!/bin/sh\n"));

    const std::string Table = ReadFileBytes(Spool);
    EXPECT_NE(Table.find("MAILTO=me\n0 * * * * /usr/bin/backup\n"), std::string::npos);
    EXPECT_NE(Table.find("# quillmore task: daily\n30 2 * * 1-5 '" + Dir.Path() + "/it'\\''s 100\\% daily.sh'\n"),
              std::string::npos)
        << Table;

    auto Tasks = Cron->ListTasks();
    ASSERT_EQ(Tasks.size(), 2u);
    EXPECT_EQ(Tasks[0].Name, "daily");
    EXPECT_EQ(Tasks[0].Schedule, "30 2 * * 1-5");
    EXPECT_EQ(Tasks[0].ScriptFile, Script);
    EXPECT_EQ(Tasks[1].Schedule, "@hourly");

    EXPECT_TRUE(Cron->DeleteTask("daily"));
    EXPECT_FALSE(Cron->DeleteTask("daily"));
    Tasks = Cron->ListTasks();
    ASSERT_EQ(Tasks.size(), 1u);
    EXPECT_EQ(Tasks[0].Name, "hourly");
    EXPECT_EQ(ReadFileBytes(Spool),
              "MAILTO=me\n0 * * * * /usr/bin/backup\n# quillmore task: hourly\n@hourly '" + Dir.File("h.sh") + "'\n");
}

TEST_F(CrontabTest, RejectsBadInputWithoutWriting)
{
    struct TCase {
        const char* Name;
        const char* Schedule;
    };
    const TCase Cases[] = {
        {"", "@daily"},   {"two\nlines", "@daily"}, {"t", ""},
        {"t", "* * * *"}, {"t", "@sometimes"},      {"t", "* * * * ;rm"},
    };
    const std::string Script = Dir.Write("x.sh", "#!/bin/sh\n");
    for (const TCase& C : Cases)
        EXPECT_THROW(Cron->AddTask(C.Name, C.Schedule, Script), EQuillError) << C.Name << " / " << C.Schedule;
    // cron would fail on a script that is not there, silently, every time.
    EXPECT_THROW(Cron->AddTask("t", "@daily", Dir.File("missing.sh")), EQuillError);
    EXPECT_FALSE(std::filesystem::exists(Spool)) << "nothing was installed";
    Cron->AddTask("t", "@daily", Script);
    EXPECT_THROW(Cron->AddTask("t", "@weekly", Dir.Write("y.sh", "")), EQuillError);
    EXPECT_EQ(Cron->ListTasks().size(), 1u);
}

// cron runs the entry from the home folder with a bare PATH: the entry names the script by its
// absolute path even when it was given relative to the current folder.
TEST_F(CrontabTest, EntryNamesTheScriptByItsAbsolutePath)
{
    const std::string Script = Dir.Write("job.sh", "#!/bin/sh\n");
    const std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    const std::string Expected = (std::filesystem::current_path() / "job.sh").string();
    Cron->AddTask("job", "0 3 * * *", "./sub/../job.sh");
    std::filesystem::current_path(Before);
    const auto Tasks = Cron->ListTasks();
    ASSERT_EQ(Tasks.size(), 1u);
    EXPECT_EQ(Tasks[0].ScriptFile, Expected);
    EXPECT_NE(ReadFileBytes(Spool).find("0 3 * * * '" + Expected + "'\n"), std::string::npos);
}

TEST_F(CrontabTest, RunTaskRunsItsScriptNow)
{
    const std::string Out = Dir.File("ran");
    const std::string Script = Dir.Write("job.sh", "#!/bin/sh\necho ran > '" + Out + "'\nexit 3\n");
    Cron->AddTask("job", "@daily", Script);
    EXPECT_EQ(Cron->RunTask("job"), 3);
    EXPECT_EQ(ReadFileBytes(Out), "ran\n");
    EXPECT_THROW(Cron->RunTask("missing"), EQuillError);
}

// Without cron installed nothing can be scheduled: every operation says so, and adding a task
// leaves no file behind (the table is written through a temporary file).
TEST(CrontabErrorsTest, MissingCrontabProgramIsReportedAndNothingIsLeft)
{
    TTempDir Dir;
    TTempDir Tmp;
    const std::string Script = Dir.Write("job.sh", "#!/bin/sh\n");
    TCrontab Cron({Dir.File("no-such-crontab")});
    const auto Message = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const EQuillError& E) {
            return std::string(E.what());
        }
        return std::string("no error");
    };
    const std::string Expected = "the program \"" + Dir.File("no-such-crontab") + "\" can not be started";
    EXPECT_NE(Message([&] { Cron.CheckAvailable(); }).find(Expected), std::string::npos);
    EXPECT_NE(Message([&] { Cron.ListTasks(); }).find("Can not read the crontab"), std::string::npos);
    const char* OldTmp = std::getenv("TMPDIR");
    const std::string Saved = OldTmp != nullptr ? OldTmp : "";
    setenv("TMPDIR", Tmp.Path().c_str(), 1);
    EXPECT_NE(Message([&] { Cron.AddTask("job", "@daily", Script); }).find(Expected), std::string::npos);
    EXPECT_NE(Message([&] { Cron.DeleteTask("job"); }).find(Expected), std::string::npos);
    if (OldTmp != nullptr)
        setenv("TMPDIR", Saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path()));
}

// A crontab that refuses the new table (cron.deny, a full spool) keeps the old one.
TEST_F(CrontabTest, RefusedWriteKeepsTheTable)
{
    test::WriteFileBytes(Spool, "0 * * * * /usr/bin/backup\n");
    const std::string Refusing = Dir.Write("refusing",
                                           "#!/bin/sh\n"
                                           "[ \"$1\" = -l ] && { cat '" +
                                               Spool +
                                               "'; exit 0; }\n"
                                               "echo 'You are not allowed to use this program' >&2; exit 1\n");
    chmod(Refusing.c_str(), 0700);
    TCrontab RefusingCron({Refusing});
    try {
        RefusingCron.AddTask("job", "@daily", Dir.Write("job.sh", ""));
        ADD_FAILURE() << "no error";
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "Can not write the crontab: You are not allowed to use this program");
    }
    EXPECT_EQ(ReadFileBytes(Spool), "0 * * * * /usr/bin/backup\n");
}

TEST(CrontabScheduleTest, PresetsAndTheirDescriptions)
{
    struct TCase {
        TSchedulePreset Preset;
        int Hour;
        int Minute;
        const char* Custom;
        const char* Schedule;
        const char* Description;
    };
    const TCase Cases[] = {
        {TSchedulePreset::Daily, 2, 30, "", "30 2 * * *", "Daily at 02:30"},
        {TSchedulePreset::Weekdays, 23, 5, "", "5 23 * * 1-5", "Weekdays at 23:05"},
        {TSchedulePreset::Hourly, 9, 15, "", "15 * * * *", "Hourly at minute 15"},
        {TSchedulePreset::Daily, 99, -3, "", "0 23 * * *", "Daily at 23:00"},
        {TSchedulePreset::Custom, 0, 0, "  0 6 1 * *  ", "0 6 1 * *", "0 6 1 * *"},
        {TSchedulePreset::Custom, 0, 0, "@weekly", "@weekly", "@weekly"},
        {TSchedulePreset::Custom, 0, 0, "*/10 8-18 * * 1-5", "*/10 8-18 * * 1-5", "*/10 8-18 * * 1-5"},
    };
    for (const TCase& C : Cases) {
        const std::string Schedule = TCrontab::PresetSchedule(C.Preset, C.Hour, C.Minute, C.Custom);
        EXPECT_EQ(Schedule, C.Schedule);
        EXPECT_EQ(TCrontab::CheckSchedule(Schedule), "") << Schedule;
        EXPECT_EQ(TCrontab::DescribeSchedule(Schedule), C.Description);
    }
}

} // namespace
} // namespace quill
