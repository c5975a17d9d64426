/*
 * Draws and clears one self-overwriting progress line. Update allows one rewrite per 100 ms of the
 * caller's clock and writes FormatLine's text after a carriage return and an erase-to-end-of-line
 * escape. Clear erases the line only while one is shown.
 */
#include "app/UTerminalProgress.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace quill {

TTerminalProgress& TTerminalProgress::Instance()
{
    static TTerminalProgress Progress(std::cerr, ::isatty(2) == 1);
    return Progress;
}

std::string TTerminalProgress::FormatLine(int64_t Done, int64_t Total, double ElapsedMs)
{
    std::string Line = std::to_string(Done);
    if (Total >= 0)
        Line += " / " + std::to_string(Total);
    Line += " records";
    // Rate = Done * 1000 / ElapsedMs: 1200 records in 500 ms give 2400 rec/s, and zero elapsed
    // time leaves the rate out. The clock is hours:minutes:seconds.milliseconds, with hours not
    // wrapped at 24.
    if (ElapsedMs > 0)
        Line += "  " + std::to_string(static_cast<int64_t>(static_cast<double>(Done) * 1000.0 / ElapsedMs)) + " rec/s";
    const auto Ms = static_cast<int64_t>(ElapsedMs < 0 ? 0 : ElapsedMs);
    char Clock[32];
    std::snprintf(Clock, sizeof Clock, "  %02lld:%02lld:%02lld.%03lld", static_cast<long long>(Ms / 3600000),
                  static_cast<long long>(Ms / 60000 % 60), static_cast<long long>(Ms / 1000 % 60),
                  static_cast<long long>(Ms % 1000));
    return Line + Clock;
}

void TTerminalProgress::Update(int64_t Done, int64_t Total, double ElapsedMs, double NowMs)
{
    if (!FEnabled || NowMs - FLastMs < 100)
        return;
    FLastMs = NowMs;
    *FOut << "\r\033[K" << FormatLine(Done, Total, ElapsedMs) << std::flush;
    FShown = true;
}

void TTerminalProgress::Clear()
{
    if (!FShown)
        return;
    *FOut << "\r\033[K" << std::flush;
    FShown = false;
    // Resetting FLastMs, like its starting value, lets the next Update draw at once instead of
    // waiting out the 100 ms.
    FLastMs = -1e18;
}

} // namespace quill
