#pragma once
// The command line: name=value parameters, a log file named by "logfile" that receives the
// "cmdline" logger, and the process exit status of the run.
//
//   TDBConvertCmdLineProcessor P;           // parameters of the process unless SetParams
//   P.SetSessionObjectFactory(&Factory);
//   P.Execute();
//   return P.ExitCode();
#include <memory>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"

namespace quill {

class TFileLogAppender;
class TLogger;
class TSessionObjectFactory;
class TStderrLogAppender;

// Exit status of a command-line run.
inline constexpr int ExitSucceeded = 0;  // everything asked ran and succeeded
inline constexpr int ExitPartly = 1;     // something ran, not everything succeeded
inline constexpr int ExitNothingRan = 2; // nothing could run (logon, missing file, no action, log file)

class TCmdLineProcessor {
public:
    TCmdLineProcessor();
    virtual ~TCmdLineProcessor();
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

    // Lent; must outlive the processor.
    void SetSessionObjectFactory(TSessionObjectFactory* Factory) { FSessionObjectFactory = Factory; }
    // The parameters to work on, without the program name; the process's own by default.
    void SetParams(std::vector<std::string> Params);
    // Where --help and --version answer; standard output by default.
    void SetProgramName(const std::string& Name) { FProgramName = Name; }

    // The one entry point: ParseParams, then Run. False when nothing could be done.
    bool Execute();
    // Reads the parameters once (then MakePlan), answers --help and --version, and attaches the
    // log file. False when nothing more is to be done.
    bool ParseParams();
    // Process, after ParseParams. An exception escaping Process is logged at error level. From
    // here on SIGTERM and SIGINT remove the partial file of a running download.
    bool Run();
    // A failure that ends the run before Process: logged at error level to "cmdline".
    void ReportFailure(const std::string& Message);
    // --- virtual operations, in slot order ---
    virtual bool Process() { return false; }
    // Decides what the run does from the parsed parameters, before anything is built.
    virtual void MakePlan() {}

    // The process exit status: ExitSucceeded, ExitPartly or ExitNothingRan.
    int ExitCode() const;

    // The value of the first parameter named Name (without regard to case), untrimmed; "" when
    // absent. Trimmed: blanks and control characters removed at both ends.
    std::string ParamValue(const std::string& Name) const;
    std::string TrimmedParam(const std::string& Name) const;
    const std::vector<std::string>& Params() const { return FParams; }
    const std::string& LogFile() const { return FLogFile; }

    // The text of --help.
    static std::string HelpText(const std::string& ProgramName);

protected:
    // Outcome bookkeeping behind ExitCode: an action that ran, and whether it fully succeeded.
    void NoteRan(bool Succeeded);
    void NoteFailed() { FAllSucceeded = false; }

    std::vector<std::string> FParams;
    TNameValueList FNamedParams;
    std::string FLogFile;
    TSessionObjectFactory* FSessionObjectFactory = nullptr;
    TLogger* FLogger = nullptr;
    std::unique_ptr<TFileLogAppender> FLogAppender;
    std::unique_ptr<TStderrLogAppender> FStderrAppender;
    std::string FProgramName = "quillmore";

private:
    // --help, -h or --version among the parameters: answered, nothing else runs.
    bool AnswerInformationRequest();
    // A log file that cannot be written ends the run before anything runs.
    bool CheckLogFile();

    bool FRan = false;
    bool FAllSucceeded = true;
    bool FAnswered = false;
    bool FSetUp = false;
};

// Blanks and control characters removed at both ends.
std::string TrimParamValue(const std::string& Value);

} // namespace quill
