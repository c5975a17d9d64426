#pragma once
// The progress line of a command-line run on a terminal: records done / total, rate and elapsed
// time, rewritten in place at most ten times a second. Error lines clear it first so that they
// are not mixed into it. When standard error is not a terminal nothing is written.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace quill {

class TTerminalProgress {
public:
    // The process's line on standard error (enabled when it is a terminal).
    static TTerminalProgress& Instance();

    TTerminalProgress(std::ostream& Out, bool Enabled) : FOut(&Out), FEnabled(Enabled) {}

    bool Enabled() const { return FEnabled; }
    // Rewrites the line unless the last rewrite is less than 100 ms before NowMs (milliseconds
    // of any monotonic clock). Total -1: unknown.
    void Update(int64_t Done, int64_t Total, double ElapsedMs, double NowMs);
    // Removes the line from the screen (before other output and at the end of an item).
    void Clear();

    // "1200 / 5000 records  2400 rec/s  00:00:00.500"; "1200 records ..." for an unknown total.
    static std::string FormatLine(int64_t Done, int64_t Total, double ElapsedMs);

private:
    std::ostream* FOut;
    bool FEnabled;
    bool FShown = false;
    double FLastMs = -1e18;
};

} // namespace quill
