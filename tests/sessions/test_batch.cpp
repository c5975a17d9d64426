// Batch scripts: validation order, the script's one command and its shell quoting, the mode,
// derived names and the password mask of the dialog's logon text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/UQuillError.h"
#include "sessions/UBatchOptions.h"
#include "tests/support/UTestSupport.h"

namespace quill {
namespace {

using test::ReadFileBytes;
using test::TTempDir;

TEST(BatchOptionsTest, ValidateReportsTheFirstMissingName)
{
    struct TCase {
        const char* Session;
        const char* Log;
        const char* Batch;
        const char* Message;
    };
    const TCase Cases[] = {
        {"", "", "", "Please enter sessoin file name."},
        {"s.rif", "", "b.sh", "Please enter log file name."},
        {"s.rif", "s.log", "", "Please enter batch file name."},
        {"s.rif", "s.log", "b.sh", ""},
    };
    for (const TCase& C : Cases) {
        TBatchOptions Options;
        Options.FSessionFile = C.Session;
        Options.FLogFile = C.Log;
        Options.FBatchFile = C.Batch;
        EXPECT_EQ(Options.Validate(), *C.Message == '\0');
        EXPECT_EQ(Options.FErrorMessage, C.Message);
    }
}

TEST(BatchOptionsTest, ScriptQuotesEveryPathAndIsPrivateAndExecutable)
{
    TTempDir Dir;
    TBatchOptions Options;
    Options.SetExecutable("/opt/q/quillmore");
    // Characters the shell would interpret between double quotes, and a single quote.
    Options.FSessionFile = "/jobs/it's $HOME `id` \\n.rif";
    Options.FLogFile = "/jobs/daily.log";
    Options.FBatchFile = Dir.File("daily.sh");
    ASSERT_TRUE(Options.Validate());
    Options.CreateBatchFile();
    // A second write replaces the script.
    Options.CreateBatchFile();

    const std::string Expected = "#!/bin/sh\n'/opt/q/quillmore'  session='/jobs/it'\\''s $HOME `id` \\n.rif' "
                                 "logfile='/jobs/daily.log'\n";
    EXPECT_EQ(ReadFileBytes(Options.FBatchFile), Expected);
    struct stat St {};
    ASSERT_EQ(stat(Options.FBatchFile.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u);

    // The shell hands the program exactly the texts we wrote.
    const std::string Echo = Dir.Write("echo.sh", "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done\n");
    chmod(Echo.c_str(), 0700);
    Options.SetExecutable(Echo);
    Options.CreateBatchFile();
    const std::string Out = Dir.File("out");
    ASSERT_EQ(std::system(("sh '" + Options.FBatchFile + "' > '" + Out + "'").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Out), "session=" + Options.FSessionFile + "\nlogfile=/jobs/daily.log\n");
}

// cron starts a script in the home folder: names typed relative to where the dialog ran must
// not change meaning there.
TEST(BatchOptionsTest, ScriptNamesEveryFileByItsAbsolutePath)
{
    TTempDir Dir;
    const std::filesystem::path Before = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path());
    const std::string Here = std::filesystem::current_path().string();
    TBatchOptions Options;
    Options.SetExecutable("bin/quillmore");
    Options.FSessionFile = "jobs/../daily.rif";
    Options.FLogFile = "daily.log";
    const std::string Text = Options.GetBatchText();
    std::filesystem::current_path(Before);
    EXPECT_EQ(Text, "#!/bin/sh\n'" + Here + "/bin/quillmore'  session='" + Here + "/daily.rif' logfile='" + Here +
                        "/daily.log'\n");
    // By default the script starts this very program.
    TBatchOptions Default;
    EXPECT_EQ(Default.Executable(), RunningExecutable());
    EXPECT_EQ(Default.Executable().rfind('/', 0), 0u);
}

TEST(BatchOptionsTest, UnwritableScriptRaises)
{
    TTempDir Dir;
    TBatchOptions Options;
    Options.FBatchFile = Dir.File("missing/daily.sh");
    EXPECT_THROW(Options.CreateBatchFile(), EInOutError);
}

TEST(BatchOptionsTest, DerivedNamesChangeOnlyTheFileExtension)
{
    EXPECT_EQ(TBatchOptions::DeriveLogFile("/old.rif/job.rif"), "/old.rif/job.log");
    EXPECT_EQ(TBatchOptions::DeriveBatchFile("/old.rif/job.rif"), "/old.rif/job.sh");
    EXPECT_EQ(TBatchOptions::DeriveLogFile("/a/job"), "/a/job.log");
}

TEST(BatchOptionsTest, MaskPassword)
{
    const std::pair<const char*, const char*> Cases[] = {
        {" username=\"scott\" password=\"tiger\" database=\"ORCL\"",
         " username=\"scott\" password=\"******\" database=\"ORCL\""},
        {" password=\"open", " password=\"******\""},
        {" password=\"a\" password=\"b\"", " password=\"******\" password=\"b\""},
        {" database=\"x.db\"", " database=\"x.db\""},
        // A quotation mark inside the password: nothing of it shows.
        {" username=\"u\" password=\"se\"cr\" et\" database=\"d\"",
         " username=\"u\" password=\"******\" database=\"d\""},
        {" password=\"a\"b\"", " password=\"******\""},
        {" oracle_password=\"x\" oracle_database=\"::ORCL\"", " oracle_password=\"******\" oracle_database=\"::ORCL\""},
    };
    for (const auto& [Text, Masked] : Cases)
        EXPECT_EQ(MaskPassword(Text), Masked);
}

} // namespace
} // namespace quill
