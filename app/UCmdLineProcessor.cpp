/*
 * Drives a command-line run. The constructor copies the process arguments, and ParseParams splits
 * them into name=value pairs, answers --help and --version, checks the log file, attaches a file
 * appender and a standard-error appender to the "cmdline" logger, then calls MakePlan. Run
 * installs signal cleanup and calls the virtual Process, catching whatever escapes it. Subclasses
 * record outcomes through NoteRan and NoteFailed, and ExitCode turns the four flags into 0, 1 or
 * 2.
 */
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

bool IsTrimmed(unsigned char C)
{
    // Treats every byte up to and including the space, plus DEL, as trimmable; bytes of 128 and
    // above are kept because the value is unsigned.
    return C <= ' ' || C == 0x7f;
}

// A run ended by SIGTERM or SIGINT removes the partial file of a running download, then dies
// of the signal as it would have without the handler.
void RemovePartFilesAndDie(int Signal)
{
    TFileDownloader::RemovePartFiles();
    // Restoring the default action before raising makes the process end by the signal itself, so a
    // parent sees the signal as the cause and the handler does not run a second time.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

void InstallTerminationCleanup()
{
    for (const int Signal : {SIGTERM, SIGINT}) {
        // The flags stay zero and the mask empty, so no other signal is blocked while the handler
        // runs.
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
    // For example, "  out.db\r" gives "out.db"; a value made only of blanks gives "" because Begin
    // reaches End.
    while (Begin < End && IsTrimmed(static_cast<unsigned char>(Value[Begin])))
        ++Begin;
    while (End > Begin && IsTrimmed(static_cast<unsigned char>(Value[End - 1])))
        --End;
    return Value.substr(Begin, End - Begin);
}

TCmdLineProcessor::TCmdLineProcessor()
{
    const auto& Args = TApp::ProcessArguments();
    // Args[0] is the program, so only the remaining arguments become parameters.
    if (!Args.empty()) {
        FProgramName = AppNameFromExecutable(Args[0]);
        FParams.assign(Args.begin() + 1, Args.end());
    }
}

TCmdLineProcessor::~TCmdLineProcessor()
{
    // Nothing may log into the appenders after they are gone.
    if (FLogger != nullptr) {
        // The appenders are removed here in the body because the unique_ptr members are freed only
        // after it returns. FLogger is null when ParseParams never attached them.
        if (FLogAppender)
            FLogger->RemoveAppender(FLogAppender.get());
        if (FStderrAppender)
            FLogger->RemoveAppender(FStderrAppender.get());
    }
}

void TCmdLineProcessor::SetParams(std::vector<std::string> Params)
{
    // Replaces the process arguments; it must come before ParseParams to have any effect.
    FParams = std::move(Params);
}

std::string TCmdLineProcessor::ParamValue(const std::string& Name) const
{
    return FNamedParams.Value(Name);
}

std::string TCmdLineProcessor::TrimmedParam(const std::string& Name) const
{
    return TrimParamValue(ParamValue(Name));
}

std::string TCmdLineProcessor::HelpText(const std::string& ProgramName)
{
    return "Usage: " + ProgramName +
           " name=value ...\n"
           "Imports an RDF file, folder or URL, runs a saved import session, every session of a\n"
           "workspace, or an SQL script without a window. Without parameters the window opens.\n"
           "\n"
           "  " +
           ProgramName +
           " import=people.ttl dbtype=sqlite database=out.db table=person \\\n"
           "      class=schema:Person create_table=yes\n"
           "\n"
           "Actions (one per run, the first given in this order):\n"
           "  workspace=FILE     run every session file listed in FILE, one per line\n"
           "  session=FILE       run one session file (.rif, .rin)\n"
           "  import=SOURCE      import an RDF file, a folder of them (into one table) or a URL\n"
           "  source_sql=FILE    run an SQL script on the source database\n"
           "  dest_sql=FILE      run an SQL script on the destination database\n"
           "  sql=FILE           run an SQL script on the source database, else the destination\n"
           "\n"
           "Parameters of import= (each is a key of the session file it stands for):\n"
           "  mode=MODE          S-P-O (one row per triple) or Relational (one row per subject);\n"
           "                     Relational when class= is given, else S-P-O\n"
           "  class=CLASS        with Relational: only subjects of this class (schema:Person)\n"
           "  table=NAME         destination table; by default the class, else the file name\n"
           "  schema=NAME        schema of the destination table\n"
           "  download_to=FILE   for a URL: the local file it is downloaded to (its extension\n"
           "                     tells the format; default: the URL's file name in the\n"
           "                     application data folder)\n"
           "  filter=MASKS       for a folder: file masks separated by \";\" (default: RDF extensions)\n"
           "  recursive=yes      for a folder: its subfolders too\n"
           "  load_type=TYPE     append (default), replace, update or upsert\n"
           "  key=COLUMNS        the key columns of update and upsert\n"
           "  sql_file=FILE      write an SQL script instead of the table\n"
           "  errors=N           record errors allowed before the import stops (default 50, 0: any)\n"
           "  save_session=FILE  also write the equivalent session file (.rif, .rin for a folder),\n"
           "                     with the logon as [TargetDB]; run it later with session=FILE\n"
           "  preview=N          print the first N rows the import would write; writes nothing\n"
           "  profile=yes        print per column the proposed type, empty and distinct values\n"
           "                     and the format, then the CREATE TABLE of create_table=yes;\n"
           "                     writes nothing\n"
           "\n"
           "Other parameters:\n"
           "  logfile=FILE       append the run's log to FILE (errors also go to standard error)\n"
           "  create_table=yes   with session= or import=: create the destination table first when\n"
           "                     it is missing\n"
           "  dbtype=KIND        destination kind of the logon parameters: Oracle (default), Sqlite or\n"
           "                     Postgres\n"
           "  server=... port=... database=... username=... password=... mode=... unicode=...\n"
           "                     log on with these instead of the session file's [TargetDB] section\n"
           "                     (with import=, mode=S-P-O or Relational is the data mode; give an\n"
           "                     Oracle logon mode as oracle_mode=)\n"
           "An unknown parameter name is reported with the nearest known one; the run goes on.\n"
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
    // The raw parameters are scanned in order, so the first of --help, -h or --version wins, and
    // none of them needs an "=" to count.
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
    // Opening for append with O_CREAT creates a missing file (mode 0644 less the umask) and keeps
    // existing content. The descriptor is closed at once because only writability is being tested.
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
    // With no parameters this returns false with FAnswered unset, so Execute returns false and
    // ExitCode gives ExitNothingRan.
    if (FParams.empty())
        return false;
    FNamedParams.Clear();
    for (const std::string& P : FParams) {
        const std::size_t Eq = P.find('=');
        // Parameters without "=" are left out of the named list. Only the first "=" splits, so
        // "filter=a=b" gives the name filter with the value "a=b".
        if (Eq != std::string::npos)
            FNamedParams.Add(P.substr(0, Eq), P.substr(Eq + 1));
    }
    // Help and version are answered before the log file is checked, so they still work with an
    // unwritable logfile.
    if (AnswerInformationRequest()) {
        FAnswered = true;
        return false;
    }
    FLogFile = TrimmedParam("logfile");
    if (!CheckLogFile())
        return false;
    FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
    // The file receives messages from info level up.
    FLogAppender->SetInfoLevel();
    FStderrAppender = std::make_unique<TStderrLogAppender>(FProgramName);
    FLogger = &TLog::GetLogger("cmdline");
    FLogger->AddAppender(FLogAppender.get());
    FLogger->AddAppender(FStderrAppender.get());
    // FSetUp marks that a run could start; without it ExitCode gives ExitNothingRan whatever else
    // was noted.
    FSetUp = true;
    // MakePlan runs after the appenders are attached, so anything it logs reaches the log file.
    MakePlan();
    return true;
}

bool TCmdLineProcessor::Execute()
{
    // When ParseParams stops early, the result is true only for an answered --help or --version.
    if (!ParseParams())
        return FAnswered;
    return Run();
}

void TCmdLineProcessor::ReportFailure(const std::string& Message)
{
    NoteFailed();
    // Before ParseParams attaches the logger, the message goes straight to standard error; either
    // way the run counts as failed.
    if (FLogger != nullptr)
        FLogger->Error(Message);
    else
        std::cerr << FProgramName << ": error: " << Message << std::endl;
}

bool TCmdLineProcessor::Run()
{
    // The handlers are installed only here, so a run that stops in ParseParams keeps the default
    // signal behaviour.
    InstallTerminationCleanup();
    try {
        return Process();
    } catch (const std::exception& E) {
        NoteFailed();
        try {
            FLogger->Error(E.what());
        } catch (const std::exception&) {
            // Reached when the logger itself throws, so the message still reaches standard error.
            std::cerr << FProgramName << ": error: " << E.what() << std::endl;
        }
        return false;
    }
}

void TCmdLineProcessor::NoteRan(bool Succeeded)
{
    // An action that ran, whether it succeeded or not, moves ExitCode away from ExitNothingRan.
    FRan = true;
    if (!Succeeded)
        FAllSucceeded = false;
}

int TCmdLineProcessor::ExitCode() const
{
    // An answered --help or --version gives 0 regardless of the other flags.
    if (FAnswered)
        return ExitSucceeded;
    // For example, with two sessions where one fails, FRan is true and FAllSucceeded false, so the
    // result is 1. NoteFailed with no NoteRan leaves FRan false, so the result is 2.
    if (!FSetUp || !FRan)
        return ExitNothingRan;
    return FAllSucceeded ? ExitSucceeded : ExitPartly;
}

} // namespace quill
