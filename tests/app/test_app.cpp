/*
 * Tests the application singleton: how database-kind abbreviations are normalised, the app name
 * taken from the executable path, accessors that raise before the singleton exists, and the two
 * run modes. A process argument after the program name selects command-line mode, which never
 * starts the window. Without one, Run calls the start hook set through TApp::SetWindowHooks, and
 * HandleException passes its message to the report hook and to an exception log under the
 * temporary home. Each fixture test builds the singleton from the process arguments and hooks it
 * set, so TearDown restores the defaults for the next test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/UQuillmore.h"
#include "logging/ULog.h"
#include "db/UDBType.h"
#include "platform/UProcessMode.h"
#include "platform/UQuillError.h"
#include "tests/support/UTestSupport.h"

using namespace quill;
using quill::test::ReadFileBytes;
using quill::test::TTempHome;

namespace {

// Each test builds and frees its own singleton with the arguments and window hooks it needs.
class AppTest : public testing::Test {
protected:
    // The singleton is freed before the hooks and arguments are reset, so the next GetInstance
    // builds a new instance from the restored defaults.
    void TearDown() override
    {
        TQuillmore::FreeInstance();
        TApp::SetWindowHooks({});
        TApp::SetProcessArguments({"quillmore"});
        SetGuiMode(false);
    }
};

} // namespace

TEST(NormalizeDBTypeTest, MapsExactAbbreviationsOnly)
{
    // Only the exact-case abbreviations are mapped: "ora" stays "ora". Full names, unknown kinds
    // and "" come back unchanged.
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"My", "Mysql"}, {"Ora", "Oracle"},    {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"},
        {"ora", "ora"},  {"Oracle", "Oracle"}, {"Rdf", "Rdf"},     {"", ""},         {"Sqlite", "Sqlite"}};
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(NormalizeDBType(In), Out) << In;
}

TEST(AppNameTest, FromExecutablePath)
{
    EXPECT_EQ(AppNameFromExecutable("/usr/local/bin/quillmore"), "quillmore");
    EXPECT_EQ(AppNameFromExecutable("./Other"), "Other");
    // The ".exe" suffix is dropped only in lower case, so "OTHER.EXE" is kept whole; any directory
    // part is always removed.
    EXPECT_EQ(AppNameFromExecutable("Other.exe"), "Other");
    EXPECT_EQ(AppNameFromExecutable("OTHER.EXE"), "OTHER.EXE");
}

// The messages are matched exactly, including their wording, so rewording them in the accessors
// breaks this test.
TEST_F(AppTest, AccessorsRaiseWithoutSingleton)
{
    ASSERT_FALSE(TApp::HasInstance());
    try {
        TApp::GetInstance();
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TApp not create.");
    }
    try {
        TConvertApp::Instance();
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TConvertApp not create.");
    }
    try {
        TDBConvertApp::Instance();
        FAIL();
    } catch (const EQuillError& E) {
        EXPECT_STREQ(E.what(), "TDBConvertApp not create.");
    }
}

TEST_F(AppTest, KindsAndSystemInfo)
{
    // The "x=1" argument also puts the app in command-line mode, and AppName "Other" comes from
    // the last path component.
    TApp::SetProcessArguments({"/opt/bin/Other", "x=1"});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_EQ(&TApp::GetInstance(), &App);
    EXPECT_EQ(&TDBConvertApp::Instance(), &App);
    EXPECT_EQ(&TQuillmore::GetInstance(), &App) << "GetInstance returns the existing singleton";
    EXPECT_EQ(App.AppName(), "Other");
    EXPECT_EQ(App.SourceDBType(), "");
    EXPECT_EQ(App.DestDBType(), "Oracle");

    std::string Info;
    App.GetSystemInfo(Info);
    // The count is newlines plus one, so three lines; the regex makes the decimal separator the
    // single character that ends the text.
    const auto Lines = std::count(Info.begin(), Info.end(), '\n') + 1;
    EXPECT_EQ(Lines, 3) << Info;
    EXPECT_THAT(Info, testing::HasSubstr("\nSystem Language: "));
    EXPECT_THAT(Info, testing::ContainsRegex("\nSystem Decimal Separator: .$"));

    // Seeding "x" shows that both getters overwrite the string rather than append to it.
    std::string DbInfo = "x";
    App.GetSourceDBInfo(DbInfo);
    EXPECT_EQ(DbInfo, "");
    App.GetDestDBInfo(DbInfo);
    EXPECT_EQ(DbInfo, "");

    // This frees the instance here, so TearDown calls FreeInstance with no instance left.
    TQuillmore::FreeInstance();
    EXPECT_FALSE(TApp::HasInstance());
    EXPECT_THROW(TApp::GetInstance(), EQuillError);
}

TEST_F(AppTest, AnyParameterSelectsCommandLineModeWithoutWindow)
{
    bool WindowStarted = false;
    TApp::SetWindowHooks({[&](TApp&) {
                              WindowStarted = true;
                              return 0;
                          },
                          {}});
    TApp::SetProcessArguments({"quillmore", "no-such-parameter"});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_TRUE(App.IsCommandLineMode());
    TLog::Logger(); // the debug log is attached to "Global"
    const int Status = App.Run();
    // An unknown parameter is not an action, so Run reports a nonzero status.
    EXPECT_NE(Status, 0) << "nothing ran, so the run is not reported as a success";
    EXPECT_FALSE(WindowStarted);
    EXPECT_FALSE(TApp::IsGuiMode());
}

TEST_F(AppTest, WindowModeAttachesExceptionLogAndReportsErrors)
{
    TTempHome Home;
    TApp::SetProcessArguments({"/somewhere/Other"});
    std::vector<std::string> Reports;
    TApp* Seen = nullptr;
    // The first hook runs the window and returns Run's status; the second receives each message
    // HandleException reports.
    TApp::SetWindowHooks({[&](TApp& App) {
                              Seen = &App;
                              EXPECT_TRUE(TApp::IsGuiMode());
                              EXPECT_TRUE(IsGuiMode());
                              // An exception escaping an event handler.
                              App.HandleException("Something broke");
                              return 0;
                          },
                          [&](const std::string& Message) { Reports.push_back(Message); }});
    TQuillmore& App = TQuillmore::GetInstance();
    EXPECT_FALSE(App.IsCommandLineMode());
    EXPECT_EQ(App.Run(), 0);
    EXPECT_EQ(Seen, &App);
    EXPECT_EQ(Reports, std::vector<std::string>{"Something broke"});

    // The directory name "Other" is the app name taken from "/somewhere/Other".
    const std::string ExceptionLog = Home.Path() + "/.local/share/Other/exception.log";
    ASSERT_TRUE(std::filesystem::exists(ExceptionLog));
    EXPECT_THAT(ReadFileBytes(ExceptionLog), testing::EndsWith("] [error]\tSomething broke\n"));

    // The window-mode appenders are gone once the window has closed.
    TLog::Logger().Error("after the window");
    EXPECT_THAT(ReadFileBytes(ExceptionLog), testing::Not(testing::HasSubstr("after the window")));
}

TEST_F(AppTest, WindowModeWithoutWindowLibraryFails)
{
    TTempHome Home;
    TApp::SetProcessArguments({"quillmore"});
    TQuillmore& App = TQuillmore::GetInstance();
    // No window hooks are set here because TearDown cleared them, so Run in window mode raises
    // EQuillError.
    EXPECT_THROW(App.Run(), EQuillError);
}
