// Scheduled tasks over a crontab. The crontab program is a fake in the test's folder that keeps
// the installed table in a file there, so the crontab of the user running the tests is never
// read or changed.
#include <gtest/gtest.h>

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
        // Behaves like crontab(1): -l prints the table or fails with "no crontab for";
        // a file argument installs that file.
        const std::string Fake = Dir.Write(
            "crontab", "#!/bin/sh\n"
                       "spool='" +
                           Spool +
                           "'\n"
                           "if [ \"$1\" = -l ]; then\n"
                           "  [ -f \"$spool\" ] || { echo \"no crontab for tester\" >&2; exit 1; }\n"
                           "  cat \"$spool\"; exit 0\n"
                           "fi\n"
                           "cp \"$1\" \"$spool\"\n");
        chmod(Fake.c_str(), 0700);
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
    const std::string Script = Dir.File("it's 100% daily.sh");
    Cron->AddTask("daily", "30 2 * * 1-5", Script);
    Cron->AddTask("hourly", "@hourly", Dir.File("h.sh"));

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
    for (const TCase& C : Cases)
        EXPECT_THROW(Cron->AddTask(C.Name, C.Schedule, Dir.File("x.sh")), EQuillError) << C.Name << " / " << C.Schedule;
    Cron->AddTask("t", "@daily", Dir.File("x.sh"));
    EXPECT_THROW(Cron->AddTask("t", "@weekly", Dir.File("y.sh")), EQuillError);
    EXPECT_EQ(Cron->ListTasks().size(), 1u);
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

TEST(CrontabErrorsTest, UnusableCrontabProgramIsReported)
{
    TTempDir Dir;
    TCrontab Cron({Dir.File("no-such-crontab")});
    EXPECT_THROW(Cron.ListTasks(), EQuillError);
}

} // namespace
} // namespace quill
