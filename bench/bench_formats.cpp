// Date format detection and value preparation throughput.
//
//   bench_formats [values]
//
// Prints values per second for: DetectFormat over a mix of dates and non-dates (names, numbers,
// IRIs, text), the same mix run through every pattern without the pre-checks (for comparison),
// and PrepareValue on columns whose format is already settled. Targets: detection >= 500 k/s,
// preparation >= 5 M/s.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formats/UDateFormatDetector.h"
#include "db/oracle/UOracleDateFormatParser.h"
#include "platform/URegex.h"

using namespace quill;
using TClock = std::chrono::steady_clock;

namespace {

// Zero-pads to two digits for the small non-negative numbers used here: 7 gives "07", 28 stays
// "28".
std::string Pad2(int v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The fixed seed gives the same mix on every run. Shapes cycle by i % 12: cases 0 to 3 are dates,
// and the rest are names, numbers, IRIs, text, booleans, a quoted digit string and blank-node
// labels.
std::vector<std::string> MakeDetectionMix(std::size_t Count)
{
    std::mt19937 R(42);
    // Draws an integer in the inclusive range Lo..Hi from the shared generator R.
    auto N = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(R); };
    const char* Names[] = {"John Smith", "Anna-Maria Müller", "Ødegård", "O'Brien", "李小龍", "Jean-Luc Picard"};
    const char* Words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "2020", "on"};
    const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> Values;
    Values.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
        // All six date parts are drawn on every iteration, even for non-date shapes, so later
        // draws depend only on i. Days stop at 28, so every month gets a real day.
        const int Y = N(1950, 2030), M = N(1, 12), D = N(1, 28), H = N(0, 23), Mi = N(0, 59), S = N(0, 59);
        switch (i % 12) {
        case 0: Values.push_back(std::to_string(Y) + "-" + Pad2(M) + "-" + Pad2(D)); break;
        case 1:
            Values.push_back(std::to_string(Y) + "-" + Pad2(M) + "-" + Pad2(D) + "T" + Pad2(H) + ":" + Pad2(Mi) + ":" +
                             Pad2(S) + "Z");
            break;
        case 2:
            Values.push_back(Pad2(D) + "/" + Pad2(M) + "/" + std::to_string(Y) + " " + Pad2(H) + ":" + Pad2(Mi) + ":" +
                             Pad2(S));
            break;
        // M is 1..12, so M - 1 indexes the twelve month names; for example, M = 3 gives "Mar".
        case 3: Values.push_back(Pad2(D) + " " + Months[M - 1] + " " + std::to_string(Y)); break;
        case 4: Values.push_back(Names[N(0, 5)]); break;
        case 5: Values.push_back(std::to_string(N(-100000, 10000000))); break;
        case 6: Values.push_back(std::to_string(N(0, 99999)) + "." + std::to_string(N(0, 999))); break;
        case 7: Values.push_back("http://example.org/resource/" + std::to_string(N(1, 1000000))); break;
        case 8: {
            std::string Text;
            for (int w = N(3, 12); w > 0; --w)
                Text += std::string(Words[N(0, 9)]) + " ";
            Values.push_back(Text);
            break;
        }
        case 9: Values.push_back(N(0, 1) ? "true" : "false"); break;
        // Eight digits in double quotes, for example "\"20200315\"" for 2020, 3, 15.
        case 10: Values.push_back("\"" + std::to_string(Y) + Pad2(M) + Pad2(D) + "\""); break;
        default: Values.push_back("_:b" + std::to_string(N(0, 100000))); break;
        }
    }
    return Values;
}

// Times a single run of Body and divides Count by the elapsed seconds; Body must itself process
// Count values for the rate to be per value.
template <class F>
double PerSecond(std::size_t Count, F&& Body)
{
    auto Start = TClock::now();
    Body();
    double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
    return static_cast<double>(Count) / Seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t Count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;

    // Each loop pass constructs and destroys one parser; the total time divided by 20 is the mean
    // cost of one construction, in milliseconds.
    auto Start = TClock::now();
    const int Parsers = 20;
    for (int i = 0; i < Parsers; ++i)
        TOracleDateFormatParser Parser;
    double BuildMs = std::chrono::duration<double, std::milli>(TClock::now() - Start).count() / Parsers;
    std::printf("parser construction (88 patterns compiled): %.2f ms\n", BuildMs);

    TOracleDateFormatParser Parser;
    const std::vector<std::string> Mix = MakeDetectionMix(Count);
    std::size_t Dates = 0;
    // Dates counts the values whose result differs from "Cannot Detect"; it is printed with the
    // rate.
    double Detect = PerSecond(Mix.size(), [&] {
        for (const std::string& V : Mix)
            Dates += Parser.DetectFormat(V) != "Cannot Detect";
    });
    std::printf("RESULT|bench_formats|DetectFormat, mixed values|%.0f|values/s|>= 500000\n", Detect);
    std::printf("DetectFormat, mixed values:        %10.0f values/s  (%zu of %zu recognised; target 500000)\n", Detect,
                Dates, Mix.size());

    // Every pattern in order, no pre-checks: what the pre-checks save.
    std::vector<TRegex> Patterns;
    // Builds one TRegex from each of the detector's patterns, in the detector's order.
    for (std::size_t i = 0; i < Parser.Detector().Count(); ++i)
        Patterns.emplace_back(Parser.Detector().Pattern(i));
    // The pass without pre-checks covers at most 200,000 values, so with the default 1,000,000
    // only the first fifth of the mix is checked; the figure is still values per second.
    const std::size_t BruteCount = std::min<std::size_t>(Mix.size(), 200000);
    std::size_t BruteDates = 0;
    double Brute = PerSecond(BruteCount, [&] {
        // Each value stops at its first matching pattern, so a value that matches nothing tries
        // every pattern.
        for (std::size_t i = 0; i < BruteCount; ++i)
            for (const TRegex& P : Patterns)
                if (P.IsMatch(Mix[i])) {
                    ++BruteDates;
                    break;
                }
    });
    std::printf("every pattern, no pre-checks:      %10.0f values/s  (for comparison)\n", Brute);

    // Three settled date columns of one row after another.
    std::vector<std::string> Values;
    Values.reserve(Count);
    // Value i has month i % 12 + 1, day i % 28 + 1 and second i % 60; for example, i = 13 gives
    // "2020-02-14 10:20:13".
    for (std::size_t i = 0; i < Count; ++i)
        Values.push_back("2020-" + Pad2(static_cast<int>(i % 12) + 1) + "-" + Pad2(static_cast<int>(i % 28) + 1) +
                         " 10:20:" + Pad2(static_cast<int>(i % 60)));
    // Value i is prepared with Settings[i % 3], so the three settings take turns like three
    // columns of one row.
    const std::string Settings[] = {"YYYY-MM-DD HH24:MI:SS", "YYYY-MM-DD HH24:MI:SS.FF3", "DD MON YYYY"};
    std::size_t Length = 0;
    // Clears the parser's caches after the detection pass, so the timed preparation starts without
    // them.
    Parser.ClearCaches();
    double Prepare = PerSecond(Values.size(), [&] {
        for (std::size_t i = 0; i < Values.size(); ++i)
            Length += Parser.PrepareValue(Values[i], Settings[i % 3]).size();
    });
    std::printf("RESULT|bench_formats|PrepareValue, settled columns|%.0f|values/s|>= 5000000\n", Prepare);
    std::printf("PrepareValue, settled columns:     %10.0f values/s  (target 5000000; %zu chars)\n", Prepare, Length);
    return 0;
}
