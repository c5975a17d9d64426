#pragma once
// Named loggers that fan a message out to appenders, each appender with its own threshold.
//
//   TLog::Logger().Debug("...");            // the logger "Global"
//   TLog::GetLogger("cmdline").Info("...");  // the command-line log
//
// Loggers live in a process-wide registry until the process ends; appenders are owned by
// whoever created them and must outlive their use by the logger (there is no detach).
// Logging may happen from more than one thread: loggers hand lines to their appenders under one
// process-wide lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quill {

enum class TLogLevel : uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// "[debug]\t", "[info]\t", "[warn]\t", "[error]\t", "[fatal]\t"
const char* LogLevelTag(TLogLevel Level);

// The local time as "yyyy-mm-dd hh:mm:ss:zzz", with the user locale's time separator between
// the time fields and before the milliseconds.
std::string FormatLogTimestamp();

// Appends "[" + timestamp + "] " + Text and a line end to the file, creating it when missing.
// Every call opens and closes the file under one process-wide lock, so lines from several
// writers never interleave and the file can be read while the program runs. Raises EInOutError
// when the file cannot be created, opened or written (name longer than 259 characters included).
void AppendLineToFile(const std::string& FileName, const std::string& Text);

class TLogAppender {
public:
    virtual ~TLogAppender() = default;
    virtual void Append(const std::string& Text) = 0;

    TLogLevel Level() const { return FLevel; }
    void SetLevel(TLogLevel Level) { FLevel = Level; }
    void SetDebugLevel() { FLevel = TLogLevel::Debug; }
    void SetInfoLevel() { FLevel = TLogLevel::Info; }
    void SetErrorLevel() { FLevel = TLogLevel::Error; }

protected:
    TLogLevel FLevel = TLogLevel::Debug;
};

class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(std::string FileName) : FFileName(std::move(FileName)) {}
    // Does nothing when the file name is empty.
    void Append(const std::string& Text) override;
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

// Keeps the newest part of the log in memory. Lines read timestamp + TAB + tagged message.
// With a size limit, every 1001st line cuts the text back to exactly MaxSize characters,
// the kept part starting with "......"; in between it may grow beyond the limit.
class TMemoryLogAppender : public TLogAppender {
public:
    explicit TMemoryLogAppender(int32_t MaxSize = 0) : FMaxSize(MaxSize) {}
    void Append(const std::string& Text) override;
    // The kept lines, each followed by a line end.
    std::string GetText() const;
    void Clear();
    bool IsEmpty() const;
    int32_t MaxSize() const { return FMaxSize; }
    void SetMaxSize(int32_t MaxSize) { FMaxSize = MaxSize; }
    std::size_t LineCount() const;

private:
    void CheckSize();
    std::string TextOfLines() const;
    mutable std::mutex FLock;
    int32_t FLineCount = 0;
    std::vector<std::string> FLines;
    int32_t FMaxSize = 0;
};

class TLogger {
public:
    // Appenders are not owned.
    void AddAppender(TLogAppender* Appender);
    // Detaches an appender before its owner frees it.
    void RemoveAppender(TLogAppender* Appender);
    // Hands tag + Text to every appender whose threshold the level reaches, in the order they
    // were added. An exception from an appender propagates; the later appenders are skipped.
    void Log(TLogLevel Level, const std::string& Text);
    void Debug(const std::string& Text) { Log(TLogLevel::Debug, Text); }
    void Info(const std::string& Text) { Log(TLogLevel::Info, Text); }
    void Warn(const std::string& Text) { Log(TLogLevel::Warn, Text); }
    void Error(const std::string& Text) { Log(TLogLevel::Error, Text); }
    const std::vector<TLogAppender*>& Appenders() const { return FAppenders; }

private:
    std::vector<TLogAppender*> FAppenders;
};

class TLog {
public:
    // The logger registered under Name (compared without regard to case), created on first use.
    static TLogger& GetLogger(const std::string& Name);
    // GetLogger("Global").
    static TLogger& Logger();
};

} // namespace quill
