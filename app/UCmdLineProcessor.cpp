#include "app/UCmdLineProcessor.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "app/UApp.h"
#include "app/UStderrLogAppender.h"
#include "logging/ULog.h"
#include "rdf/UFileDownloader.h"

namespace quill {

namespace {

bool IsTrimmed(unsigned char C) { return C <= ' ' || C == 0x7f; }

// A run ended by SIGTERM or SIGINT removes the partial file of a running download, then dies
// of the signal as it would have without the handler.
void RemovePartFilesAndDie(int Signal)
{
    TFileDownloader::RemovePartFiles();
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

void InstallTerminationCleanup()
{
    for (const int Signal : {SIGTERM, SIGINT}) {
        struct sigaction Action {};
        Action.sa_handler = &RemovePartFilesAndDie;
        sigemptyset(&Action.sa_mask);
        sigaction(Signal, &Action, nullptr);
    }
}

} // namespace

std::string TrimParamValue(const std::string& Value)
{
    std::size_t Begin = 0;
    std::size_t End = Value.size();
    while (Begin < End && IsTrimmed(static_cast<unsigned char>(Value[Begin])))
        ++Begin;
    while (End > Begin && IsTrimmed(static_cast<unsigned char>(Value[End - 1])))
        --End;
    return Value.substr(Begin, End - Begin);
}

TCmdLineProcessor::TCmdLineProcessor()
{
    const auto& Args = TApp::ProcessArguments();
    if (!Args.empty()) {
        FProgramName = AppNameFromExecutable(Args[0]);
        FParams.assign(Args.begin() + 1, Args.end());
    }
}

TCmdLineProcessor::~TCmdLineProcessor()
{
    // Nothing may log into the appenders after they are gone.
    if (FLogger != nullptr) {
        if (FLogAppender)
            FLogger->RemoveAppender(FLogAppender.get());
        if (FStderrAppender)
            FLogger->RemoveAppender(FStderrAppender.get());
    }
}

void TCmdLineProcessor::SetParams(std::vector<std::string> Params) { FParams = std::move(Params); }

std::string TCmdLineProcessor::ParamValue(const std::string& Name) const { return FNamedParams.Value(Name); }

std::string TCmdLineProcessor::TrimmedParam(const std::string& Name) const { return TrimParamValue(ParamValue(Name)); }

std::string TCmdLineProcessor::HelpText(const std::string& ProgramName)
{
    return "Usage: " + ProgramName + " name=value ...\n"
           "Runs a saved import session, every session of a workspace, or an SQL script without a window.\n"
           "Without parameters the window opens.\n"
           "\n"
           "Actions (one per run, the first given in this order):\n"
           "  workspace=FILE     run every session file listed in FILE, one per line\n"
           "  session=FILE       run one session file (.rif, .rin)\n"
           "  source_sql=FILE    run an SQL script on the source database\n"
           "  dest_sql=FILE      run an SQL script on the destination database\n"
           "  sql=FILE           run an SQL script on the source database, else the destination\n"
           "\n"
           "Other parameters:\n"
           "  logfile=FILE       append the run's log to FILE (errors also go to standard error)\n"
           "  create_table=yes   with session=: create the destination table first when it is missing\n"
           "  dbtype=KIND        destination kind of the logon parameters: Oracle (default) or Sqlite\n"
           "  database=... username=... password=... mode=... unicode=...\n"
           "                     log on with these instead of the session file's [TargetDB] section\n"
           "\n"
           "Exit status:\n"
           "  0  everything asked ran and succeeded\n"
           "  1  something ran but not everything succeeded (an item failed or partly failed,\n"
           "     its source could not be read or statements of it were skipped, an SQL statement\n"
           "     failed, a workspace line named a missing or invalid session file)\n"
           "  2  nothing could run (logon failed, no or invalid session or workspace file,\n"
           "     no action, unusable log file)\n"
           "\n"
           "  -h, --help         show this text\n"
           "  --version          show the version\n";
}

bool TCmdLineProcessor::AnswerInformationRequest()
{
    for (const std::string& P : FParams) {
        if (P == "--help" || P == "-h") {
            std::cout << HelpText(FProgramName) << std::flush;
            return true;
        }
        if (P == "--version") {
            std::cout << FProgramName << " " << QUILL_VERSION_TEXT << std::endl;
            return true;
        }
    }
    return false;
}

bool TCmdLineProcessor::CheckLogFile()
{
    if (FLogFile.empty())
        return true;
    const int Fd = ::open(FLogFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (Fd >= 0) {
        ::close(Fd);
        return true;
    }
    std::cerr << FProgramName << ": error: Can not write the log file \"" << FLogFile << "\": " << std::strerror(errno)
              << std::endl;
    return false;
}

bool TCmdLineProcessor::ParseParams()
{
    if (FParams.empty())
        return false;
    FNamedParams.Clear();
    for (const std::string& P : FParams) {
        const std::size_t Eq = P.find('=');
        if (Eq != std::string::npos)
            FNamedParams.Add(P.substr(0, Eq), P.substr(Eq + 1));
    }
    if (AnswerInformationRequest()) {
        FAnswered = true;
        return false;
    }
    FLogFile = TrimmedParam("logfile");
    if (!CheckLogFile())
        return false;
    FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
    FLogAppender->SetInfoLevel();
    FStderrAppender = std::make_unique<TStderrLogAppender>(FProgramName);
    FLogger = &TLog::GetLogger("cmdline");
    FLogger->AddAppender(FLogAppender.get());
    FLogger->AddAppender(FStderrAppender.get());
    FSetUp = true;
    MakePlan();
    return true;
}

bool TCmdLineProcessor::Execute()
{
    if (!ParseParams())
        return FAnswered;
    return Run();
}

void TCmdLineProcessor::ReportFailure(const std::string& Message)
{
    NoteFailed();
    if (FLogger != nullptr)
        FLogger->Error(Message);
    else
        std::cerr << FProgramName << ": error: " << Message << std::endl;
}

bool TCmdLineProcessor::Run()
{
    InstallTerminationCleanup();
    try {
        return Process();
    } catch (const std::exception& E) {
        NoteFailed();
        try {
            FLogger->Error(E.what());
        } catch (const std::exception&) {
            std::cerr << FProgramName << ": error: " << E.what() << std::endl;
        }
        return false;
    }
}

void TCmdLineProcessor::NoteRan(bool Succeeded)
{
    FRan = true;
    if (!Succeeded)
        FAllSucceeded = false;
}

int TCmdLineProcessor::ExitCode() const
{
    if (FAnswered)
        return ExitSucceeded;
    if (!FSetUp || !FRan)
        return ExitNothingRan;
    return FAllSucceeded ? ExitSucceeded : ExitPartly;
}

} // namespace quill
