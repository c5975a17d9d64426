#pragma once
// The skeleton of a record loop: set up, move record after record while nothing asks to stop,
// tidy up. Counts go to the owned TConvertStatus; a positive error allowance ends the loop once
// the failed records exceed it (zero or a negative allowance sets no limit); Stop ends it before
// the next record.
//
// The loop runs on the calling thread. A window keeps itself responsive through the idle
// callback, which the loop calls between records at most once per idle interval (so a fast
// loop does not spend its time in the window system). Stop may be called from that callback
// or from another thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/UConvertStatus.h"

namespace quill {

class TIterativeConverter {
public:
    static constexpr double DefaultIdleIntervalMs = 50;

    TIterativeConverter() = default;
    virtual ~TIterativeConverter() = default;
    TIterativeConverter(const TIterativeConverter&) = delete;
    TIterativeConverter& operator=(const TIterativeConverter&) = delete;

    // Runs one item: Init; unless SkipRun, StartConvert, the loop and EndConvert; Finish in any
    // case. Failures outside a record propagate after Finish. Returns true.
    bool Execute();
    void Stop() { FStopped = true; }
    bool IsStopped() const { return FStopped || StopRequested(); }
    // An owner's stop flag that outlives single runs (the session executor's): the loop also ends
    // when it is set. Each run clears the converter's own flag; a stop the owner requested while
    // the item was being prepared must not be lost that way. Lent; may be null.
    void SetStopRequest(const std::atomic<bool>* Request) { FStopRequest = Request; }

    TConvertStatus& Status() { return FStatus; }
    // Records handled by the loop in this run, and the loop step being executed ("HasNext",
    // "ConvertOneRecord", "DoAfterConvertSome", "Next"): the executor quotes both when a run fails.
    int32_t LoopCount() const { return FLoopCount; }
    std::string Step() const { return FStep; }
    int32_t ErrorsToAllow() const { return FErrorsToAllow; }

    // The window's message processing; called between records at most every IntervalMs.
    void SetIdleCallback(std::function<void()> OnIdle, double IntervalMs = DefaultIdleIntervalMs)
    {
        FOnIdle = std::move(OnIdle);
        FIdleIntervalMs = IntervalMs;
    }

protected:
    // --- virtual operations ---
    virtual void Init() {}
    virtual void StartConvert();
    virtual void AfterLoop() {}
    virtual void EndConvert();
    virtual void Finish() {}
    virtual bool SkipRun() { return false; }
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool IsTotalUnknown() { return FStatus.FTotal == -1; }
    virtual void CalcTotalRows() = 0;
    virtual int32_t GetRecNo() = 0;

    void Loop();
    bool ShouldStop();
    bool StopRequested() const { return FStopRequest != nullptr && FStopRequest->load(); }
    // Whether the failed records exceed a positive allowance; says so once per run.
    bool ErrorAllowanceExceeded();
    // What is left of a positive allowance before the failure that passes it; -1 for no limit.
    int32_t ErrorsLeft() const;
    // Converted := record number - errors - unwritten rows (one less after the last record),
    // progress event, then the idle callback when its interval has passed.
    void DoAfterConvertSome(bool AfterLast);
    void CallIdle();

    std::atomic<bool> FStopped{false};
    const std::atomic<bool>* FStopRequest = nullptr;
    int32_t FErrorsToAllow = 0; // 0 or less: no limit
    TConvertStatus FStatus;
    int32_t FLoggedErrors = 0;
    // Rows read and handed on but neither stored nor counted as failed: the run stopped before
    // the destination reached them.
    int32_t FUnwritten = 0;
    bool FAllowanceReported = false;
    int32_t FLoopCount = 0;
    // A literal: the loop sets it four times a record, so it must not cost a copy.
    const char* FStep = "";

private:
    std::function<void()> FOnIdle;
    double FIdleIntervalMs = DefaultIdleIntervalMs;
    double FLastIdleTick = 0;
};

} // namespace quill
