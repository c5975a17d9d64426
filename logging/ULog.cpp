/*
 * Implements the loggers, the file and memory appenders and the timestamp they share.
 * TLog::GetLogger finds or creates a TLogger in a case-insensitive registry and attaches the debug
 * memory log to "Global". TLogger::Log prefixes the level tag and hands the line to each appender
 * whose threshold it reaches. Adding, removing and dispatching hold one recursive process-wide
 * lock; file appends take a separate lock, and each memory appender guards its lines with its own
 * mutex.
 */
#include "logging/ULog.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

#include "logging/UDebugHelper.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

const char* LogLevelTag(TLogLevel Level)
{
    switch (Level) {
    case TLogLevel::Debug: return "[debug]\t";
    case TLogLevel::Info: return "[info]\t";
    case TLogLevel::Warn: return "[warn]\t";
    case TLogLevel::Error: return "[error]\t";
    case TLogLevel::Fatal: return "[fatal]\t";
    }
    // Reached only for a value outside the enumerators, such as a level cast from 5.
    return "";
}

std::string FormatLogTimestamp()
{
    using namespace std::chrono;
    const auto Now = system_clock::now();
    const std::time_t Seconds = system_clock::to_time_t(Now);
    // Milliseconds within the current second, taken from the same time point as Seconds so both
    // agree; 1234567 ms since the epoch gives 567.
    const int Millis = static_cast<int>(duration_cast<milliseconds>(Now.time_since_epoch()).count() % 1000);
    std::tm Local{};
    // localtime_r fills the caller's struct, so threads logging at once do not share localtime's
    // static buffer.
    localtime_r(&Seconds, &Local);
    const std::string& Sep = UserLocale().TimeSeparator;
    char Date[48];
    std::snprintf(Date, sizeof Date, "%04d-%02d-%02d ", Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday);
    char Buf[16];
    std::string Result = Date;
    std::snprintf(Buf, sizeof Buf, "%02d", Local.tm_hour);
    Result += Buf;
    Result += Sep;
    std::snprintf(Buf, sizeof Buf, "%02d", Local.tm_min);
    Result += Buf;
    Result += Sep;
    std::snprintf(Buf, sizeof Buf, "%02d", Local.tm_sec);
    Result += Buf;
    Result += Sep;
    std::snprintf(Buf, sizeof Buf, "%03d", Millis);
    Result += Buf;
    return Result;
}

namespace {

std::mutex& LogFileLock()
{
    static std::mutex Lock;
    return Lock;
}

// Appenders are not made for two threads; the few lines logged off the window thread (a parse
// for the preview) go through this lock. Recursive: an appender may log.
std::recursive_mutex& LogDispatchLock()
{
    static std::recursive_mutex Lock;
    return Lock;
}

} // namespace

void AppendLineToFile(const std::string& FileName, const std::string& Text)
{
    // The whole line goes out in one write() on an O_APPEND descriptor, so even writers in
    // other processes sharing the file do not tear each other's lines.
    std::string Line = "[" + FormatLogTimestamp() + "] " + Text + "\n";
    // The lock orders writers within this process; lines from other processes rely on O_APPEND
    // alone.
    std::lock_guard<std::mutex> Guard(LogFileLock());
    const int Fd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0)
        throw EInOutError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    const char* P = Line.data();
    std::size_t Left = Line.size();
    // write() may store fewer bytes than asked: the loop resumes where it stopped and retries
    // after EINTR.
    while (Left > 0) {
        const ssize_t N = ::write(Fd, P, Left);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved first because close() may overwrite it.
            const int Err = errno;
            ::close(Fd);
            throw EInOutError("Cannot write file \"" + FileName + "\". " + std::strerror(Err));
        }
        P += N;
        Left -= static_cast<std::size_t>(N);
    }
    ::close(Fd);
}

void TFileLogAppender::Append(const std::string& Text)
{
    if (!FFileName.empty())
        AppendLineToFile(FFileName, Text);
}

void TMemoryLogAppender::Append(const std::string& Text)
{
    const std::lock_guard<std::mutex> Guard(FLock);
    FLines.push_back(FormatLogTimestamp() + "\t" + Text);
    CheckSize();
}

std::string TMemoryLogAppender::GetText() const
{
    const std::lock_guard<std::mutex> Guard(FLock);
    return TextOfLines();
}

void TMemoryLogAppender::Clear()
{
    const std::lock_guard<std::mutex> Guard(FLock);
    FLines.clear();
}

bool TMemoryLogAppender::IsEmpty() const
{
    const std::lock_guard<std::mutex> Guard(FLock);
    return FLines.empty();
}

std::size_t TMemoryLogAppender::LineCount() const
{
    const std::lock_guard<std::mutex> Guard(FLock);
    return FLines.size();
}

std::string TMemoryLogAppender::TextOfLines() const
{
    std::size_t Size = 0;
    for (const auto& L : FLines)
        Size += L.size() + 1;
    std::string Result;
    Result.reserve(Size);
    for (const auto& L : FLines) {
        Result += L;
        Result += '\n';
    }
    return Result;
}

void TMemoryLogAppender::CheckSize()
{
    if (FMaxSize == 0)
        return;
    // Measures only on every 1001st append: FLineCount counts up to 1000, and the call that finds
    // 1000 resets it and checks, so the joined text is not rebuilt for every line.
    if (FLineCount < 1000) {
        ++FLineCount;
        return;
    }
    FLineCount = 0;
    const std::string Text = TextOfLines();
    if (Text.size() <= static_cast<std::size_t>(FMaxSize))
        return;
    // Keeps the last MaxSize - 6 characters, so with the six dots the text is MaxSize long;
    // MaxSize 524288 and 600000 characters start the kept part at 600000 - 524282 = 75718.
    // Skipping continuation bytes may make it a little shorter.
    const std::size_t Keep = FMaxSize > 6 ? static_cast<std::size_t>(FMaxSize) - 6 : 0;
    std::size_t Start = Text.size() - Keep;
    // Never start inside a multi-byte character: the kept text stays valid UTF-8.
    while (Start < Text.size() && (static_cast<unsigned char>(Text[Start]) & 0xC0) == 0x80)
        ++Start;
    // Splitting at line ends rebuilds the lines: the first is the cut tail of a line behind the
    // dots, and the final line end leaves no empty entry.
    const std::string Kept = "......" + Text.substr(Start);
    FLines.clear();
    std::size_t Pos = 0;
    while (Pos < Kept.size()) {
        const std::size_t End = Kept.find('\n', Pos);
        if (End == std::string::npos) {
            FLines.push_back(Kept.substr(Pos));
            break;
        }
        FLines.push_back(Kept.substr(Pos, End - Pos));
        Pos = End + 1;
    }
}

void TLogger::AddAppender(TLogAppender* Appender)
{
    const std::lock_guard<std::recursive_mutex> Guard(LogDispatchLock());
    FAppenders.push_back(Appender);
}

void TLogger::RemoveAppender(TLogAppender* Appender)
{
    const std::lock_guard<std::recursive_mutex> Guard(LogDispatchLock());
    std::erase(FAppenders, Appender);
}

void TLogger::Log(TLogLevel Level, const std::string& Text)
{
    // A session may run on a worker thread, and the window parses files on one, while the window
    // logs too: the appenders (memory logs among them) see one line at a time.
    const std::lock_guard<std::recursive_mutex> Guard(LogDispatchLock());
    if (FAppenders.empty())
        return;
    const std::string Line = LogLevelTag(Level) + Text;
    // Levels compare as numbers, so a Debug (0) line reaches only Debug appenders, while an Error
    // (3) appender takes Error and Fatal.
    for (TLogAppender* Appender : FAppenders)
        if (static_cast<uint8_t>(Level) >= static_cast<uint8_t>(Appender->Level()))
            Appender->Append(Line);
}

namespace {

struct TLessText {
    // Both names are lowercased on every comparison, so "global" and "Global" are one key.
    bool operator()(const std::string& A, const std::string& B) const { return LowerCase(A) < LowerCase(B); }
};

// Loggers live for the whole process and are never destroyed: code running during static
// destruction may still log.
std::map<std::string, TLogger*, TLessText>& Registry()
{
    static auto* Loggers = new std::map<std::string, TLogger*, TLessText>();
    return *Loggers;
}

} // namespace

TLogger& TLog::GetLogger(const std::string& Name)
{
    // The recursive lock stays held through AddAppender below, which takes it again.
    const std::lock_guard<std::recursive_mutex> Guard(LogDispatchLock());
    auto& Loggers = Registry();
    auto It = Loggers.find(Name);
    if (It != Loggers.end())
        return *It->second;
    auto* Logger = new TLogger();
    Loggers.emplace(Name, Logger);
    // Only the first lookup of this name, in any case, attaches the debug log, so it is added
    // once.
    if (SameText(Name, "Global"))
        Logger->AddAppender(&TDebugHelper::DebugLog());
    return *Logger;
}

TLogger& TLog::Logger()
{
    // Looked up once and kept as a reference; the logger is never freed, so the reference stays
    // valid.
    static TLogger& Global = GetLogger("Global");
    return Global;
}

} // namespace quill
