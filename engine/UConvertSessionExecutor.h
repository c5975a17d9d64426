#pragma once
// Runs a convert session item by item through one record loop and reports each item's result
// ("Success", "Partly", "Failed") and the run's totals to its outputers. A failing item is
// reported and the next one runs. A source of which statements were skipped is "Partly"; one
// that gave no row because nothing of it could be read is "Failed".
//
// The executor does not know whether a window exists: the application hands in what a window
// run adds (the idle callback, the after-run check, keeping the session as run).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/UBatchOutputer.h"
#include "engine/USessionExecutor.h"

namespace quill {

class TConvertSession;
class TConvertOutputer;
class TGridDataConverter;

// The error report's text after a window run that logged an error.
inline constexpr const char* ConvertHasExceptionText = "Convert Has Exception.";

class TConvertSessionExecutor : public TSessionExecutor {
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    // Session must be a convert session (EQuillError otherwise); the converter is pointed at
    // its convert item.
    void SetSession(TTaskSession* Session) override;
    // Outputer must be a convert outputer (EQuillError otherwise), or null.
    void SetOutputer(TOutputer* Outputer) override;
    // Per-item results as well (lent; may be null).
    void SetBatchOutputer(TBatchOutputer* Outputer) { FBatchOutputer = Outputer; }

    bool Execute() override;
    // Ends the run before the next record; no further item starts. May be called from another
    // thread than the one running Execute (the window's, while a worker runs the session).
    virtual void Stop();
    bool IsStopping() const { return FStopped; }

    // The window's message processing between records (see TIterativeConverter).
    void SetIdleCallback(std::function<void()> OnIdle);
    // Run after every Execute when set (the window's: the error report, ConvertHasExceptionText,
    // when an error was logged during the run).
    void SetAfterRunCheck(std::function<void()> Check) { FAfterRunCheck = std::move(Check); }
    // Every Execute first saves the session as run to "recent." + its extension in the
    // product's data folder (the window's copy of the last run). Off by default.
    void SetKeepRecentSession(bool Keep) { FKeepRecentSession = Keep; }

    TGridDataConverter& Converter() { return *FConverter; }
    int32_t Total() const { return FTotal; }
    // The word counting the items of a destination kind: "files" for a table.
    static std::string ItemsWord(const std::string& DestType);

protected:
    // --- virtual operations this class adds ---
    virtual void DoExecute();

    // With FKeepRecentSession: the session as run in "recent." + its extension in the product's
    // data folder; failures are only logged.
    void DumpRecentSession();
    // After an item's record loop: a source of which statements were skipped makes the item
    // "Partly", or "Failed" when it gave no row at all. Returns the result, or nothing when the
    // item failed (it is reported then).
    std::optional<TItemResult> ItemResult(const std::string& ItemName);
    void Output(const std::string& Text);
    void WriteLine(const std::string& Text);
    void ReportItemFailure(const std::string& Message, const std::string& Where);
    void NotifyBatchOutputer(TItemResult Result);
    // An N-to-1 run that ends before its last item (Stop, a failing last file) leaves the
    // writer started: finish it, so that what was written is stored and the file is closed.
    void FinishOpenWriter();

    // Set by Stop from any thread, read by the run between items and by the record loop.
    std::atomic<bool> FStopped{false};
    int32_t FItemCount = 0;
    int32_t FTotal = 0;
    TConvertSession* FConvertSession = nullptr;
    std::unique_ptr<TGridDataConverter> FConverter;
    TConvertOutputer* FConvertOutputer = nullptr;
    TBatchOutputer* FBatchOutputer = nullptr;

private:
    std::function<void()> FAfterRunCheck;
    bool FKeepRecentSession = false;
};

} // namespace quill
