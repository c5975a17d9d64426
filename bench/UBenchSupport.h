#pragma once
// Timing helpers shared by the benchmarks.
#include <algorithm>
#include <chrono>
#include <functional>

namespace quill::bench {

// Wall-clock seconds of one run of Body.
inline double Seconds(const std::function<void()>& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The fastest of Runs runs of Body, in seconds: the figure least disturbed by other load.
inline double BestSeconds(int Runs, const std::function<void()>& Body)
{
    double Best = 1e30;
    for (int I = 0; I < Runs; ++I)
        Best = std::min(Best, Seconds(Body));
    return Best;
}

} // namespace quill::bench
