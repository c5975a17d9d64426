/*
 * Holds the process-wide state of the application. The argument list and the window hooks live in
 * function-local statics, so they can be set before any TApp exists, while one TApp object is
 * recorded in FInstance by RegisterInstance. Run logs the start and calls Initialize. It then runs
 * the command line when there is at least one parameter; otherwise it switches to window mode and
 * attaches a file appender and a memory appender to the global logger for the length of RunWindow.
 * HandleException, PrepareWindowRun and ReportFatal send errors to the window's error report hook
 * when one is set, and otherwise to the log or standard error.
 */
#include "app/UApp.h"

#include <filesystem>
#include <iostream>
#include <sys/utsname.h>

#include "engine/UConvertSessionExecutor.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/ULocaleInfo.h"
#include "platform/UProcessMode.h"
#include "platform/UQuillError.h"
#include "text/UFileUtils.h"

namespace quill {

TApp* TApp::FInstance = nullptr;

namespace {

std::vector<std::string>& Arguments()
{
    // Starts with a program name only, so ParamCount is 0 and the window opens when
    // SetProcessArguments is never called.
    static std::vector<std::string> Args{"quillmore"};
    return Args;
}

TWindowHooks& Hooks()
{
    static TWindowHooks H;
    return H;
}

std::string OsDescription()
{
    // Falls back to "Linux" when reading the file fails or it has no PRETTY_NAME line. For
    // example, the line PRETTY_NAME="Example OS" gives Example OS with its matching quotes
    // removed.
    std::string Name = "Linux";
    try {
        const std::string OsRelease = LoadTextFile("/etc/os-release");
        const std::string Key = "PRETTY_NAME=";
        std::size_t Pos = 0;
        while (Pos < OsRelease.size()) {
            std::size_t End = OsRelease.find('\n', Pos);
            if (End == std::string::npos)
                End = OsRelease.size();
            std::string Line = OsRelease.substr(Pos, End - Pos);
            // rfind from position 0 matches only at the start of the line, so the key appearing
            // inside a value is not taken.
            if (Line.rfind(Key, 0) == 0) {
                Name = Line.substr(Key.size());
                if (Name.size() >= 2 && (Name.front() == '"' || Name.front() == '\'') && Name.back() == Name.front())
                    Name = Name.substr(1, Name.size() - 2);
                break;
            }
            // A last line without a newline sets End to the size, so Pos passes the size and the
            // loop ends.
            Pos = End + 1;
        }
    } catch (const EQuillError&) {
        // no os-release: keep the kernel's name alone
    }
    utsname Uts{};
    // Appends the kernel name, release and machine in parentheses when uname succeeds; when it
    // fails the name stays as it is.
    if (uname(&Uts) == 0)
        Name += std::string(" (") + Uts.sysname + " " + Uts.release + " " + Uts.machine + ")";
    return Name;
}

} // namespace

std::string AppNameFromExecutable(const std::string& Path)
{
    std::string Name = std::filesystem::path(Path).filename().string();
    // Removes the first ".exe" wherever it appears, so "quill.exe" gives "quill"; a file name
    // without it is returned unchanged.
    const std::size_t Exe = Name.find(".exe");
    if (Exe != std::string::npos)
        Name.erase(Exe, 4);
    return Name;
}

void TApp::SetProcessArguments(int Argc, const char* const* Argv)
{
    std::vector<std::string> Args;
    for (int i = 0; i < Argc; ++i)
        Args.emplace_back(Argv[i]);
    SetProcessArguments(std::move(Args));
}

void TApp::SetProcessArguments(std::vector<std::string> Args)
{
    // Keeps index 0 present, so ParamCount never goes below 0 and ParamStr(0) always names a
    // program.
    if (Args.empty())
        Args.emplace_back("quillmore");
    Arguments() = std::move(Args);
}

const std::vector<std::string>& TApp::ProcessArguments()
{
    return Arguments();
}

int TApp::ParamCount()
{
    // For example, {"quillmore", "session=a.rif"} gives 1.
    return static_cast<int>(Arguments().size()) - 1;
}

std::string TApp::ParamStr(int Index)
{
    // Any out-of-range index, negative ones included, gives an empty string instead of throwing.
    if (Index < 0 || Index >= static_cast<int>(Arguments().size()))
        return "";
    return Arguments()[static_cast<std::size_t>(Index)];
}

void TApp::SetWindowHooks(TWindowHooks NewHooks)
{
    Hooks() = std::move(NewHooks);
}

const TWindowHooks& TApp::WindowHooks()
{
    return Hooks();
}

// The name comes from argument 0, so SetProcessArguments must run before construction for the real
// executable name to be used.
TApp::TApp() : FAppName(AppNameFromExecutable(ParamStr(0))) {}

TApp::~TApp()
{
    // Each appender is removed only while it is still held; after a window run, Run's cleanup has
    // already reset both.
    if (FLogAppender)
        TLog::Logger().RemoveAppender(FLogAppender.get());
    if (FAppMemoryLog)
        TLog::Logger().RemoveAppender(FAppMemoryLog.get());
    UnregisterInstance();
}

void TApp::RegisterInstance()
{
    // Registering the same object twice is allowed; a different second object throws EAbort and
    // leaves the first one recorded.
    if (FInstance != nullptr && FInstance != this)
        throw EAbort();
    FInstance = this;
}

void TApp::UnregisterInstance()
{
    if (FInstance == this)
        FInstance = nullptr;
}

TApp& TApp::GetInstance()
{
    if (FInstance == nullptr)
        throw EQuillError("TApp not create.");
    return *FInstance;
}

bool TApp::IsGuiMode()
{
    return FInstance != nullptr && FInstance->FIsGuiMode;
}

bool TApp::IsCommandLineMode()
{
    // True for any parameter at all, even one that is not name=value.
    return ParamCount() > 0;
}

int TApp::RunCommandLine()
{
    std::cerr << FAppName << ": command-line runs are not available in this build." << std::endl;
    return 2;
}

int TApp::Run()
{
    TLog::Logger().Debug("Start " + FAppName);
    Initialize();
    if (IsCommandLineMode()) {
        try {
            return RunCommandLine();
        } catch (const std::exception& E) {
            // The command line logs its own failures; what still escapes goes to the debug log
            // and the exit status.
            try {
                // The inner try keeps a failing logger from escaping as a new exception; either
                // way the status is 2.
                TLog::Logger().Debug(E.what());
            } catch (...) {
            }
            return 2;
        }
    }

    FIsGuiMode = true;
    SetGuiMode(true);
    // Errors are appended to exception.log in the data folder named after the application.
    FLogAppender = std::make_unique<TFileLogAppender>(GetAppDataFolder(FAppName) + "exception.log");
    FLogAppender->SetErrorLevel();
    TLog::Logger().AddAppender(FLogAppender.get());
    // This memory log is what the after-run check of PrepareWindowRun inspects to tell whether an
    // error was logged during a run.
    FAppMemoryLog = std::make_unique<TMemoryLogAppender>(1024);
    FAppMemoryLog->SetErrorLevel();
    TLog::Logger().AddAppender(FAppMemoryLog.get());

    // The window-mode appenders are detached and freed when the window has closed, also when
    // it closes by an exception.
    struct TDetach {
        TApp& App;
        ~TDetach()
        {
            TLog::Logger().RemoveAppender(App.FLogAppender.get());
            TLog::Logger().RemoveAppender(App.FAppMemoryLog.get());
            App.FLogAppender.reset();
            App.FAppMemoryLog.reset();
        }
    } Detach{*this};
    const int Status = RunWindow();
    return Status;
}

void TApp::GetSystemInfo(std::string& Text)
{
    const TLocaleFacts& Locale = UserLocale();
    // Gives three lines: the OS description, the language name and the decimal separator.
    Text = OsDescription() + "\n" + "System Language: " + Locale.LanguageName + "\n" +
           "System Decimal Separator: " + Locale.DecimalSeparator;
}

void TApp::HandleException(const std::string& Message)
{
    try {
        TLog::Logger().Error(Message);
    } catch (...) {
        // an unwritable exception log must not hide the report
    }
    // The report is shown only in window mode with a hook registered. Clearing the memory log
    // afterwards keeps the next after-run check from reporting the same error again.
    if (FIsGuiMode && Hooks().ShowErrorReport)
        Hooks().ShowErrorReport(Message);
    if (FAppMemoryLog)
        FAppMemoryLog->Clear();
}

void TApp::PrepareWindowRun(TConvertSessionExecutor& Executor)
{
    Executor.SetKeepRecentSession(true);
    // The lambda captures this, so the app must outlive the executor's use of it. It reports only
    // when the memory log holds an error, then clears the log.
    Executor.SetAfterRunCheck([this] {
        if (!FAppMemoryLog || FAppMemoryLog->IsEmpty())
            return;
        if (Hooks().ShowErrorReport)
            Hooks().ShowErrorReport(ConvertHasExceptionText);
        FAppMemoryLog->Clear();
    });
}

void TApp::ReportFatal(const std::string& Message)
{
    // In command-line mode, or when no report hook is registered, the message goes to standard
    // error prefixed with the application name.
    if (!IsCommandLineMode() && Hooks().ShowErrorReport)
        Hooks().ShowErrorReport(Message);
    else
        std::cerr << FAppName << ": " << Message << std::endl;
}

} // namespace quill
