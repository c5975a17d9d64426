#pragma once
// A progress display as the conversion and the downloads drive it: a total, a position, a
// status line and a message line. The window's monitor draws them; TMockProgressMonitor
// ignores them. Counts are 64-bit so that a download of several gigabytes fits.
#include <cstdint>
#include <string>

namespace quill {

class TProgressMonitor {
public:
    virtual ~TProgressMonitor() = default;

    // --- virtual operations ---
    virtual void SetTotal(int64_t Count) = 0; // -1 for an unknown total
    virtual void Progress(int64_t Done) = 0;  // shown when Done is a multiple of the step
    virtual void Finish(int64_t Done) = 0;
    virtual void Reset() = 0;
    virtual void SetMessage(const std::string& Text) = 0;
    virtual void SetStatus(const std::string& Text) = 0;
    // The position itself, whatever the step (downloads).
    virtual void SetPosition(int64_t /*Position*/) {}
    // Elapsed and remaining times count from now.
    virtual void StartClock() {}

    // 0 is taken as 1.
    void SetStep(int32_t Step) { FStep = Step <= 0 ? 1 : Step; }
    int32_t Step() const { return FStep; }

protected:
    int32_t FStep = 1;
};

// "hh:mm:ss.zzz" with milliseconds (cut, not rounded), else "hh:mm:ss" with the seconds rounded
// to the nearest whole one (ties to even). Hours grow beyond two digits when they must.
std::string FormatDuration(bool WithMilliseconds, double Ms);

} // namespace quill
