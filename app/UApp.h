#pragma once
// The application object: one per process, owning everything the rest of the program reaches
// through it. The chain TApp > TDataApp > TConvertApp > TDBConvertApp > TQuillbase > TQuillmore
// adds one layer of the conversion framework per level.
//
// Process entry (app/main.cpp):
//   TApp::SetProcessArguments(argc, argv);
//   return TQuillmore::GetInstance().Run();
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class TFileLogAppender;
class TMemoryLogAppender;
class TApp;
class TConvertSessionExecutor;

// The window is a separate library above the core. It registers itself here so that the core
// can start it without including any window header.
struct TWindowHooks {
    // Initialises the window framework, sets the title, runs the main window until it closes.
    // Returns the process status.
    std::function<int(TApp&)> RunWindow;
    // Shows the error report dialog with a message (window mode).
    std::function<void(const std::string&)> ShowErrorReport;
};

class TApp {
public:
    virtual ~TApp();
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;

    // The arguments of the process; the first is the program.
    static void SetProcessArguments(int Argc, const char* const* Argv);
    static void SetProcessArguments(std::vector<std::string> Args);
    static const std::vector<std::string>& ProcessArguments();
    // Number of parameters, not counting the program name.
    static int ParamCount();
    // Parameter Index (1-based); 0 is the program.
    static std::string ParamStr(int Index);

    static void SetWindowHooks(TWindowHooks Hooks);
    static const TWindowHooks& WindowHooks();

    virtual bool IsCommandLineMode();
    virtual void Initialize() {}
    // The singleton; raises "TApp not create." when there is none.
    static TApp& GetInstance();
    // Runs the process in command-line or window mode. Returns the process status: 0 for
    // success, non-zero for a failure.
    virtual int Run();
    // Runs the command line; the process exit status (0 succeeded, 1 partly, 2 nothing ran).
    virtual int RunCommandLine();
    virtual int RunWindow() = 0;
    virtual void GetSystemInfo(std::string& Text);

    // Routes an exception that escaped a window event handler: logged at error level to
    // "Global", shown in the error report in window mode, then the application memory log cleared.
    void HandleException(const std::string& Message);
    // Hands a window run what the window adds to it: the session as run is kept (recent.rif),
    // and after the run the error report says "Convert Has Exception." when an error was logged
    // during it. The command line hands in nothing.
    void PrepareWindowRun(TConvertSessionExecutor& Executor);

    static bool HasInstance() { return FInstance != nullptr; }
    static bool IsGuiMode();
    const std::string& AppName() const { return FAppName; }
    // The application memory log of window mode (error threshold, 1024 characters): tells
    // whether an error was logged since the last look. Absent outside window mode.
    TMemoryLogAppender* AppMemoryLog() const { return FAppMemoryLog.get(); }

protected:
    TApp();
    // Records the new object as the singleton; a second one aborts quietly (EAbort).
    void RegisterInstance();
    void UnregisterInstance();
    // Reports a failure that ends the process before it ran: the error report in window mode,
    // standard error in command-line mode.
    void ReportFatal(const std::string& Message);

    bool FIsGuiMode = false;
    std::unique_ptr<TFileLogAppender> FLogAppender;
    std::string FAppName;
    std::unique_ptr<TMemoryLogAppender> FAppMemoryLog;

    static TApp* FInstance;
};

// The application's name: the executable's file name, the first ".exe" removed.
std::string AppNameFromExecutable(const std::string& Path);

} // namespace quill
