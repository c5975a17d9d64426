/*
 * Reads and rewrites the user's crontab by running the crontab program: FCommand plus "-l" lists
 * it, and FCommand plus a temporary file's name installs that file. RunProgram forks, runs the
 * program and captures both outputs. Our tasks are a marker line followed by its cron line;
 * ListTasks parses them back with SplitCronLine and ScriptOfCommand, which undoes the quoting of
 * CronCommand. AddTask and DeleteTask read the whole table, edit the text and install it in one
 * call, so other lines pass through as they were. The static helpers check, build and describe
 * schedules without running cron.
 */
#include "sessions/UCrontab.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "sessions/UBatchOptions.h"

namespace quill {

namespace {

struct TProcessResult {
    int Status = -1; // exit status; 127 when the program could not be started
    std::string Out;
    std::string Err;
};

// Runs Argv (no shell) with stdin from /dev/null and both outputs captured.
TProcessResult RunProgram(const std::vector<std::string>& Argv)
{
    int OutPipe[2];
    int ErrPipe[2];
    // With O_CLOEXEC every pipe end closes at exec except the copies dup2 puts on 1 and 2, so the
    // parent's reads reach end of file once the program closes its outputs.
    if (::pipe2(OutPipe, O_CLOEXEC) != 0)
        throw EQuillError(std::string("Can not start ") + Argv[0] + ": " + std::strerror(errno));
    if (::pipe2(ErrPipe, O_CLOEXEC) != 0) {
        ::close(OutPipe[0]);
        ::close(OutPipe[1]);
        throw EQuillError(std::string("Can not start ") + Argv[0] + ": " + std::strerror(errno));
    }
    // The pointers point into Argv's strings, which stay alive past execvp. The list ends with
    // nullptr as execvp requires.
    std::vector<char*> Args;
    for (const std::string& A : Argv)
        Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);

    const pid_t Pid = ::fork();
    if (Pid == 0) {
        // This runs in the child. Stdin comes from /dev/null so a program that asks for input gets
        // end of file instead of waiting; if the open fails, stdin stays inherited.
        const int Null = ::open("/dev/null", O_RDONLY);
        if (Null >= 0)
            ::dup2(Null, 0);
        ::dup2(OutPipe[1], 1);
        ::dup2(ErrPipe[1], 2);
        ::execvp(Args[0], Args.data());
        // This is reached only when execvp failed. The reason goes to the captured stderr, and
        // exit status 127 is what CrontabFailure reads as "could not be started".
        const std::string Message = std::string(Args[0]) + ": " + std::strerror(errno) + "\n";
        (void)!::write(2, Message.data(), Message.size());
        ::_exit(127);
    }
    ::close(OutPipe[1]);
    ::close(ErrPipe[1]);
    // The write ends are closed on both paths; a write end left open in the parent would keep the
    // read loop from ever seeing end of file.
    if (Pid < 0) {
        ::close(OutPipe[0]);
        ::close(ErrPipe[0]);
        throw EQuillError(std::string("Can not start ") + Argv[0] + ": " + std::strerror(errno));
    }

    TProcessResult Result;
    // Both pipes are polled together, so a child that fills one pipe while the parent waits on the
    // other cannot block both sides.
    pollfd Fds[2] = {{OutPipe[0], POLLIN, 0}, {ErrPipe[0], POLLIN, 0}};
    std::string* Targets[2] = {&Result.Out, &Result.Err};
    int Open = 2;
    while (Open > 0) {
        if (::poll(Fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A closed pipe has fd -1, which poll ignores. A hang-up also sets revents, and the read
        // then returns 0, which ends that pipe.
        for (int i = 0; i < 2; ++i) {
            if (Fds[i].fd < 0 || Fds[i].revents == 0)
                continue;
            char Buffer[4096];
            // A read of 0 (end of file) or any error other than EINTR closes that pipe and counts
            // it off; after EINTR the pipe is polled again.
            const ssize_t N = ::read(Fds[i].fd, Buffer, sizeof Buffer);
            if (N > 0) {
                Targets[i]->append(Buffer, static_cast<std::size_t>(N));
            } else if (N == 0 || errno != EINTR) {
                ::close(Fds[i].fd);
                Fds[i].fd = -1;
                --Open;
            }
        }
    }
    // Closes what is still open when poll failed with an error other than EINTR.
    for (const pollfd& Fd : Fds)
        if (Fd.fd >= 0)
            ::close(Fd.fd);
    int WaitStatus = 0;
    while (::waitpid(Pid, &WaitStatus, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal reports 128 plus the signal number, as shells do; SIGKILL (9)
    // gives 137.
    Result.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
    return Result;
}

// The message of a failed crontab call; a program that could not be started (exit status 127
// from the child) means cron is not installed here.
std::string CrontabFailure(const char* Step, const std::string& Program, const TProcessResult& Result)
{
    // Prefers stderr and falls back to stdout when stderr is empty.
    const std::string Detail = Trim(Result.Err.empty() ? Result.Out : Result.Err);
    if (Result.Status == 127)
        return std::string(Step) + ": the program \"" + Program +
               "\" can not be started; scheduled tasks need cron (its crontab command). " + Detail;
    return std::string(Step) + ": " + Detail;
}

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::string_view Line;
    for (std::size_t Pos = 0; NextLine(Text, Pos, Line);)
        Lines.emplace_back(Line);
    return Lines;
}

// The script of one of our command texts: cron's "\%" back to "%", then the single-quoted word
// taken apart as the shell would.
std::string ScriptOfCommand(const std::string& Command)
{
    // Outside quotes, a backslash takes the next character as it is, and a blank ends the word, so
    // anything after the script path is dropped. Example: "'/home/me/a b.sh'" gives /home/me/a
    // b.sh, because the blank is inside the quotes.
    const std::string Text = StringReplaceAll(Command, "\\%", "%");
    std::string Result;
    bool Quoted = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char C = Text[i];
        if (C == '\'')
            Quoted = !Quoted;
        else if (!Quoted && C == '\\' && i + 1 < Text.size())
            Result += Text[++i];
        else if (!Quoted && (C == ' ' || C == '\t'))
            break;
        else
            Result += C;
    }
    return Result;
}

// The schedule part of a cron line: a keyword, or the first five fields.
bool SplitCronLine(const std::string& Line, std::string& Schedule, std::string& Command)
{
    const std::string Text = Trim(Line);
    std::size_t Pos = 0;
    // A line starting with '@' has one schedule field, any other has five. Example: "30 2 * * *
    // '/x.sh'" leaves Pos on the blank after the fifth field, giving Schedule "30 2 * * *" and
    // Command "'/x.sh'". A line that ends right after the fields has no command and yields false.
    const int Fields = !Text.empty() && Text[0] == '@' ? 1 : 5;
    for (int f = 0; f < Fields; ++f) {
        const std::size_t Start = Text.find_first_not_of(" \t", Pos);
        if (Start == std::string::npos)
            return false;
        Pos = Text.find_first_of(" \t", Start);
        if (Pos == std::string::npos)
            return false;
    }
    Schedule = Text.substr(0, Pos);
    Command = Trim(Text.substr(Pos));
    return !Command.empty();
}

bool IsCronField(const std::string& Field)
{
    // Only the characters are checked, not the ranges, so "99" or "mon" pass.
    static const std::string Allowed = "0123456789*,-/abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return !Field.empty() && Field.find_first_not_of(Allowed) == std::string::npos;
}

} // namespace

TCrontab::TCrontab()
{
    // An empty QUILL_CRONTAB counts as unset.
    const char* Override = std::getenv("QUILL_CRONTAB");
    FCommand.emplace_back(Override != nullptr && *Override != '\0' ? Override : "crontab");
}

TCrontab::TCrontab(std::vector<std::string> Command) : FCommand(std::move(Command))
{
    // The fallback keeps FCommand[0] valid for the error messages.
    if (FCommand.empty())
        FCommand.emplace_back("crontab");
}

std::string TCrontab::CheckSchedule(const std::string& Schedule)
{
    static const char* const Keywords[] = {"@reboot", "@yearly", "@annually", "@monthly",
                                           "@weekly", "@daily",  "@midnight", "@hourly"};
    const std::string Text = Trim(Schedule);
    if (Text.empty())
        return "Please enter a schedule.";
    // Keywords must match exactly and case-sensitively after trimming, so "@daily x" is rejected.
    if (Text[0] == '@') {
        for (const char* Keyword : Keywords)
            if (Text == Keyword)
                return "";
        return "Unknown schedule keyword: " + Text;
    }
    // Fields are split on any run of blanks, so several blanks between fields are fine.
    std::istringstream In(Text);
    std::vector<std::string> Fields;
    std::string Field;
    while (In >> Field)
        Fields.push_back(Field);
    if (Fields.size() != 5)
        return "A schedule has five fields (minute hour day month weekday): " + Text;
    for (const std::string& F : Fields)
        if (!IsCronField(F))
            return "Invalid schedule field: " + F;
    return "";
}

std::string TCrontab::CronCommand(const std::string& ScriptFile)
{
    // The "%" is escaped after quoting because cron turns an unescaped "%" in the command into a
    // line break.
    return StringReplaceAll(ShellQuote(ScriptFile), "%", "\\%");
}

std::string TCrontab::ReadCrontab()
{
    std::vector<std::string> Argv = FCommand;
    Argv.emplace_back("-l");
    const TProcessResult Result = RunProgram(Argv);
    // An exit status of 1 with "no crontab" on stderr is the case of a user with no table yet; any
    // other failure throws.
    if (Result.Status == 0)
        return Result.Out;
    // "no crontab for <user>": nothing scheduled yet.
    if (Result.Status == 1 && Result.Err.find("no crontab") != std::string::npos)
        return "";
    throw EQuillError(CrontabFailure("Can not read the crontab", FCommand[0], Result));
}

void TCrontab::WriteCrontab(const std::string& Text)
{
    // mkstemp replaces the XXXXXX with a unique name and creates the file for its owner only.
    const char* TmpDir = std::getenv("TMPDIR");
    std::string Template = std::string(TmpDir != nullptr && *TmpDir != '\0' ? TmpDir : "/tmp") +
                           "/quillmore-cron-XXXXXX";
    const int Fd = ::mkstemp(Template.data());
    if (Fd < 0)
        throw EQuillError(std::string("Can not write the crontab: ") + std::strerror(errno));
    // Removes the temporary file on every way out, including throws, after crontab has read it or
    // failed.
    struct TRemove {
        std::string Name;
        ~TRemove() { ::unlink(Name.c_str()); }
    } Remove{Template};
    std::size_t Done = 0;
    bool Ok = true;
    // Loops over short writes; a write of 0 or an error other than EINTR stops with Ok false.
    while (Ok && Done < Text.size()) {
        const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
        Ok = N > 0 || (N < 0 && errno == EINTR);
        if (N > 0)
            Done += static_cast<std::size_t>(N);
    }
    ::close(Fd);
    if (!Ok)
        throw EQuillError(std::string("Can not write the crontab: ") + std::strerror(errno));
    // Installing from a file replaces the whole table, so Text must hold every line that is to be
    // kept.
    std::vector<std::string> Argv = FCommand;
    Argv.push_back(Template);
    const TProcessResult Result = RunProgram(Argv);
    if (Result.Status != 0)
        throw EQuillError(CrontabFailure("Can not write the crontab", FCommand[0], Result));
}

std::vector<TScheduledTask> TCrontab::ListTasks()
{
    std::vector<TScheduledTask> Tasks;
    const std::vector<std::string> Lines = SplitLines(ReadCrontab());
    const std::string MarkerText = Marker;
    // A marker on the last line has no cron line and is ignored. The marker must start the line.
    for (std::size_t i = 0; i + 1 < Lines.size(); ++i) {
        if (Lines[i].rfind(MarkerText, 0) != 0)
            continue;
        TScheduledTask Task;
        std::string Command;
        Task.Name = Lines[i].substr(MarkerText.size());
        // When the following line does not parse, only the marker is skipped, and the following
        // line is examined again as a possible marker.
        if (!SplitCronLine(Lines[i + 1], Task.Schedule, Command))
            continue;
        Task.ScriptFile = ScriptOfCommand(Command);
        Tasks.push_back(std::move(Task));
        // Skips the cron line just consumed.
        ++i;
    }
    return Tasks;
}

std::string TCrontab::PresetSchedule(TSchedulePreset Preset, int Hour, int Minute, const std::string& Custom)
{
    // Out-of-range values are clamped: Minute 75 becomes 59 and Hour -3 becomes 0. Daily with Hour
    // 2 and Minute 30 gives "30 2 * * *".
    const std::string M = std::to_string(std::clamp(Minute, 0, 59));
    const std::string H = std::to_string(std::clamp(Hour, 0, 23));
    switch (Preset) {
    case TSchedulePreset::Daily: return M + " " + H + " * * *";
    case TSchedulePreset::Weekdays: return M + " " + H + " * * 1-5";
    case TSchedulePreset::Hourly: return M + " * * * *";
    case TSchedulePreset::Custom: break;
    }
    // A Custom schedule is only trimmed here; CheckSchedule validates it.
    return Trim(Custom);
}

std::string TCrontab::DescribeSchedule(const std::string& Schedule)
{
    std::istringstream In(Schedule);
    std::vector<std::string> F;
    std::string Field;
    while (In >> Field)
        F.push_back(Field);
    const auto Number = [](const std::string& Text, int Max) {
        if (Text.empty() || Text.size() > 2 || Text.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        const int Value = std::stoi(Text);
        return Value <= Max ? Value : -1;
    };
    // Day of month and month must both be "*". Examples: "30 2 * * 1-5" gives "Weekdays at 02:30",
    // "15 * * * *" gives "Hourly at minute 15", and "15 * * * 1" is returned unchanged because the
    // hour "*" is not a number.
    if (F.size() != 5 || F[2] != "*" || F[3] != "*")
        return Schedule;
    const int Minute = Number(F[0], 59);
    if (Minute < 0)
        return Schedule;
    const auto Two = [](int Value) { return (Value < 10 ? "0" : "") + std::to_string(Value); };
    if (F[1] == "*" && F[4] == "*")
        return "Hourly at minute " + std::to_string(Minute);
    const int Hour = Number(F[1], 23);
    if (Hour < 0)
        return Schedule;
    const std::string At = " at " + Two(Hour) + ":" + Two(Minute);
    if (F[4] == "*")
        return "Daily" + At;
    if (F[4] == "1-5")
        return "Weekdays" + At;
    return Schedule;
}

void TCrontab::CheckAvailable()
{
    // Reading the table is the probe; the text itself is discarded.
    ReadCrontab();
}

std::string TCrontab::AbsoluteScript(const std::string& ScriptFile)
{
    if (ScriptFile.empty())
        return ScriptFile;
    std::error_code Error;
    const std::filesystem::path Path = std::filesystem::absolute(ScriptFile, Error);
    // On an error the name is returned as given.
    return Error ? ScriptFile : Path.lexically_normal().string();
}

void TCrontab::AddTask(const std::string& Name, const std::string& Schedule, const std::string& ScriptFile)
{
    // Only a blank name is rejected. The name is stored untrimmed, and the duplicate check below
    // compares it exactly.
    if (Trim(Name).empty() || Name.find_first_of("\r\n") != std::string::npos)
        throw EQuillError("Please enter a task name on one line.");
    if (ScriptFile.empty() || ScriptFile.find_first_of("\r\n") != std::string::npos)
        throw EQuillError("Please enter the script file on one line.");
    const std::string Message = CheckSchedule(Schedule);
    if (!Message.empty())
        throw EQuillError(Message);
    // cron starts the command in the home folder: a relative name would miss the script.
    const std::string Script = AbsoluteScript(ScriptFile);
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Script, Error))
        throw EQuillError("Can not find file: " + Script);
    for (const TScheduledTask& Task : ListTasks())
        if (Task.Name == Name)
            throw EQuillError("A task named \"" + Name + "\" exists already.");
    // The table is read again for the text to extend. A missing final newline is added so the
    // marker starts a line of its own.
    std::string Text = ReadCrontab();
    if (!Text.empty() && Text.back() != '\n')
        Text += '\n';
    // Appends exactly two lines: the marker with the name, then the trimmed schedule and the
    // quoted, escaped command.
    Text += std::string(Marker) + Name + "\n" + Trim(Schedule) + " " + CronCommand(Script) + "\n";
    WriteCrontab(Text);
}

bool TCrontab::DeleteTask(const std::string& Name)
{
    const std::vector<std::string> Lines = SplitLines(ReadCrontab());
    const std::string MarkerLine = std::string(Marker) + Name;
    std::string Text;
    bool Found = false;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        // Only the first matching marker is removed, together with the line after it; later
        // duplicates stay. When the marker is the last line, the ++i steps past the end and the
        // loop stops.
        if (!Found && Lines[i] == MarkerLine) {
            Found = true;
            ++i; // its cron line
            continue;
        }
        Text += Lines[i] + "\n";
    }
    // Writes only when something was removed, so an unknown name leaves the table untouched.
    if (Found)
        WriteCrontab(Text);
    return Found;
}

int TCrontab::RunTask(const std::string& Name)
{
    for (const TScheduledTask& Task : ListTasks()) {
        if (Task.Name != Name)
            continue;
        // The script runs through /bin/sh, so it need not be executable. Its output is captured
        // and dropped, and only the status is returned.
        const TProcessResult Result = RunProgram({"/bin/sh", Task.ScriptFile});
        return Result.Status;
    }
    throw EQuillError("No scheduled task named \"" + Name + "\".");
}

} // namespace quill
