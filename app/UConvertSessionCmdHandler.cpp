/*
 * Runs one saved conversion session from the command line. The session is loaded through the
 * factory from its ini file, then run by an executor together with a log outputer and a result
 * collector; the outputer draws a terminal progress line when that is enabled. After the run,
 * failed items are logged at error level to "cmdline", and messages about sources are also written
 * to standard error. The result is true only when the executor ran and no item failed.
 */
#include "app/UConvertSessionCmdHandler.h"

#include <vector>

#include "app/UApp.h"
#include "app/UStderrLogAppender.h"
#include "app/UTerminalProgress.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UConvertStatus.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/USourceOptions.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "text/UFileUtils.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

namespace {

// Collects each item's result for the exit status and for the error lines, and what the
// executor had to say about an item's source (skipped statements).
class TResultCollector : public TBatchOutputer {
public:
    void BeginItem(const std::string& SourceName) override { FCurrent = SourceName; }
    void SetResult(TItemResult Result) override
    {
        // Only results other than Success are kept, each as "source: result text" under the name
        // from the last BeginItem.
        if (Result != TItemResult::Success)
            FFailures.push_back(FCurrent + ": " + ItemResultText(Result));
    }
    void SetConverted(int32_t) override {}
    void SetDestName(const std::string&) override {}
    // Clears the failures only; messages collected so far stay.
    void Reset() override { FFailures.clear(); }
    void SetItemCount(int32_t) override {}
    void SetTotalRecords(int32_t) override {}
    void ShowMessage(const std::string& Text) override { FMessages.push_back(Text); }

    std::vector<std::string> FFailures;
    std::vector<std::string> FMessages;

private:
    std::string FCurrent;
};

// The log outputer with the terminal's progress line (when standard error is a terminal).
class TTerminalLogOutputer : public TLogConvertOutputer {
public:
    void OnProgress() override
    {
        // Does nothing while FStatus is null.
        if (FStatus != nullptr)
            TTerminalProgress::Instance().Update(FStatus->FConverted, FStatus->FTotal, FStatus->GetElapsed(),
                                                 TConvertStatus::NowTick());
    }
    void OnEnd() override
    {
        // The progress line is cleared before the base's end handling runs, so that output starts
        // on a clean line.
        TTerminalProgress::Instance().Clear();
        TLogConvertOutputer::OnEnd();
    }
};

} // namespace

bool TConvertSessionCmdHandler::Execute(const std::string& SessionFile, const std::string& LogFile)
{
    // A missing file throws EInOutError instead of returning false, so the caller can tell it
    // apart from an item failure.
    if (!FileExists(SessionFile))
        throw EInOutError("Can not find file: " + SessionFile);
    const TIniFile Ini(SessionFile);
    return Execute(Ini, LogFile);
}

bool TConvertSessionCmdHandler::Execute(const TIniFile& Ini, const std::string& LogFile)
{
    const std::string& SessionFile = Ini.FileName();
    std::unique_ptr<TConvertSession> Session;
    try {
        Session = FFactory.LoadSession(Ini);
    } catch (const ESourceError& E) {
        // The session is sound but its source cannot be read: the item fails, the run ran.
        TLog::GetLogger("cmdline").Error("session " + SessionFile + ", " + E.what());
        return false;
    }
    return ExecuteSession(std::move(Session), SessionFile, "session " + SessionFile, LogFile);
}

bool TConvertSessionCmdHandler::ExecuteSession(std::unique_ptr<TConvertSession> Session, const std::string& SessionFile,
                                               const std::string& Name, const std::string& LogFile)
{
    std::unique_ptr<TLogConvertOutputer> Outputer;
    // With terminal progress enabled, the factory's outputer is bypassed and only the log file is
    // set on the terminal one.
    if (TTerminalProgress::Instance().Enabled()) {
        Outputer = std::make_unique<TTerminalLogOutputer>();
        Outputer->SetLogFile(LogFile);
    } else {
        Outputer = FFactory.CreateOutputer(SessionFile, LogFile);
    }
    std::unique_ptr<TConvertSessionExecutor> Executor = FFactory.CreateExecutor(SessionFile);
    TResultCollector Results;
    Executor->SetSession(Session.get());
    Executor->SetOutputer(Outputer.get());
    Executor->SetBatchOutputer(&Results);
    const bool Ran = Executor->Execute();
    TTerminalProgress::Instance().Clear();
    // The executor is freed before the outputer and the session it points to; Results, on the
    // stack, outlives all three.
    Executor.reset();
    Outputer.reset();
    Session.reset();

    TLogger& Logger = TLog::GetLogger("cmdline");
    if (!Ran)
        Logger.Error(Name + " failed.");
    if (!Results.FMessages.empty()) {
        // The log file has these lines from the run already; a terminal or a cron mail must see
        // them too.
        const auto& Args = TApp::ProcessArguments();
        // A local appender writes these lines to standard error at warn level; it is called
        // directly and never attached to a logger.
        TStderrLogAppender Stderr(Args.empty() ? std::string("quillmore") : AppNameFromExecutable(Args[0]));
        Stderr.SetLevel(TLogLevel::Warn);
        for (const std::string& Message : Results.FMessages)
            Stderr.Append(std::string(LogLevelTag(TLogLevel::Warn)) + Name + ", " + Message);
    }
    for (const std::string& Failure : Results.FFailures)
        Logger.Error(Name + ", " + Failure);
    // For example, Ran true with one failed item gives false, as does Ran false with no failures.
    return Ran && Results.FFailures.empty();
}

} // namespace quill
