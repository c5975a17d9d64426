// Batch scripts with the logon of the unattended run: the logon's own check comes first, the
// logon goes into the session file (private once it holds a password), never into the script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/ULogonBatchOptions.h"
#include "db/sqlite/USqliteDBLogonOption.h"
#include "platform/UIniFile.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::ReadFileBytes;
using test::TTempDir;
using testing::HasSubstr;
using testing::Not;

// Validate checks the destination logon before the file names. With no database chosen, the
// logon's message wins even though the session file is also missing; once Database is set, the
// session-file message follows.
TEST(LogonBatchOptionsTest, LogonCheckComesBeforeFileNames)
{
    TSqliteDBLogonOption Logon; // no database file chosen
    TLogonBatchOptions Options;
    Options.FDestLogonOption = &Logon;
    EXPECT_FALSE(Options.Validate());
    EXPECT_EQ(Options.FErrorMessage, "Please choose the database file.");
    Logon.Database = "/data/x.db";
    EXPECT_FALSE(Options.Validate());
    EXPECT_EQ(Options.FErrorMessage, "Please enter sessoin file name.");
    EXPECT_EQ(Options.GetSourceTypeName(), "");
    EXPECT_EQ(Options.GetDestTypeName(), "Sqlite");
}

TEST(LogonBatchOptionsTest, SessionFileGetsTheLogonAndStaysPrivate)
{
    TTempDir Dir;
    const std::string Session = Dir.Write("job.rif", "[Load]\nDestTable=person\n");
    // The mode is widened to 0644 first, so the 0600 check further down shows that CreateBatchFile
    // narrows it.
    chmod(Session.c_str(), 0644);
    TSqliteDBLogonOption Logon;
    Logon.Database = Dir.File("job.db");
    Logon.Password = "s3cret";
    TLogonBatchOptions Options;
    Options.FDestLogonOption = &Logon;
    Options.FSessionFile = Session;
    // The log and batch paths are derived from the session path; the log becomes job.log in the
    // same directory.
    Options.FLogFile = TBatchOptions::DeriveLogFile(Session);
    Options.FBatchFile = TBatchOptions::DeriveBatchFile(Session);
    ASSERT_TRUE(Options.Validate()) << Options.FErrorMessage;
    Options.CreateBatchFile();

    const TIniFile Ini(Session);
    // The existing [Load] key survives while [TargetDB] gains the logon's database.
    EXPECT_EQ(Ini.ReadString("Load", "DestTable", ""), "person");
    EXPECT_EQ(Ini.ReadString("TargetDB", "Database", ""), Logon.Database);
    // The password is written to neither file.
    EXPECT_THAT(ReadFileBytes(Session), Not(HasSubstr("s3cret")));
    EXPECT_THAT(ReadFileBytes(Options.FBatchFile), Not(HasSubstr("s3cret")));
    EXPECT_THAT(ReadFileBytes(Options.FBatchFile),
                HasSubstr("session='" + Session + "' logfile='" + Dir.File("job.log") + "'"));
    struct stat St {};
    ASSERT_EQ(stat(Session.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(Options.FBatchFile.c_str(), &St), 0);
    // The batch file is owner-only and executable: 0700.
    EXPECT_EQ(St.st_mode & 0777, 0700u);
}

} // namespace
} // namespace quill
