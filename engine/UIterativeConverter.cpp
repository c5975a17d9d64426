/*
 * Drives a record loop: Execute runs Init, then StartConvert, Loop and EndConvert unless SkipRun,
 * and Finish on success or failure. Before each record ShouldStop checks the stop flags, the error
 * allowance and a known total. After each record come the converted count, the progress event and
 * the idle callback.
 */
#include "engine/UIterativeConverter.h"

#include <algorithm>

#include "logging/ULog.h"

namespace quill {

bool TIterativeConverter::Execute()
{
    try {
        Init();
        if (!SkipRun()) {
            StartConvert();
            Loop();
            EndConvert();
        } else {
            // No events for a skipped item, but its counts must not be the previous item's.
            FStatus.FConverted = 0;
            FStatus.FErrors = 0;
        }
    } catch (...) {
        Finish();
        throw;
    }
    Finish();
    return true;
}

void TIterativeConverter::StartConvert()
{
    // Cleared on each run, so a Stop made before this point is lost; the owner's request flag is
    // read separately.
    FStopped = false;
    FLoggedErrors = 0;
    FUnwritten = 0;
    FAllowanceReported = false;
    CalcTotalRows();
    FStatus.Start();
    // Set at the start of the run, so the first idle call waits a full interval.
    FLastIdleTick = TConvertStatus::NowTick();
}

void TIterativeConverter::EndConvert()
{
    if (!IsStopped())
        FStatus.FixTotal();
    FStatus.Finish();
}

void TIterativeConverter::Loop()
{
    FLoopCount = 0;
    // Each step is named before it runs, so a failure leaves the step in progress for the executor
    // to quote.
    FStep = "HasNext";
    while (HasNext() && !ShouldStop()) {
        FStep = "ConvertOneRecord";
        ConvertOneRecord();
        FStep = "DoAfterConvertSome";
        DoAfterConvertSome(false);
        FStep = "Next";
        Next();
        ++FLoopCount;
        FStep = "HasNext";
    }
    AfterLoop();
}

bool TIterativeConverter::ShouldStop()
{
    if (FStopped || StopRequested())
        return true;
    if (ErrorAllowanceExceeded())
        return true;
    // With FTotal 50, record 51 ends the loop.
    return !IsTotalUnknown() && GetRecNo() > FStatus.FTotal;
}

bool TIterativeConverter::ErrorAllowanceExceeded()
{
    // With an allowance of 5, five errors let the loop go on and the sixth stops it.
    if (FErrorsToAllow <= 0 || FStatus.FErrors <= FErrorsToAllow)
        return false;
    if (!FAllowanceReported) {
        FAllowanceReported = true;
        FStatus.FMessage = "Maxinum error count (" + std::to_string(FErrorsToAllow) + ") exceeded. ";
        TLog::Logger().Info(FStatus.FMessage);
        FStatus.FireMessage();
    }
    return true;
}

int32_t TIterativeConverter::ErrorsLeft() const
{
    if (FErrorsToAllow <= 0)
        return -1;
    return std::max(0, FErrorsToAllow - FStatus.FErrors);
}

void TIterativeConverter::DoAfterConvertSome(bool AfterLast)
{
    // Record number 10, 2 errors, 1 unwritten row and AfterLast give 10-2-1-1 = 6; the count never
    // goes below 0.
    FStatus.FConverted = std::max(0, GetRecNo() - FStatus.FErrors - FUnwritten - (AfterLast ? 1 : 0));
    FStatus.FireProgress();
    CallIdle();
}

void TIterativeConverter::CallIdle()
{
    if (!FOnIdle)
        return;
    const double Now = TConvertStatus::NowTick();
    if (Now - FLastIdleTick < FIdleIntervalMs)
        return;
    FLastIdleTick = Now;
    FOnIdle();
}

} // namespace quill
