/*
 * Formats a millisecond duration as hours, minutes and seconds, either with the milliseconds cut
 * off or with the seconds rounded.
 */
#include "engine/UProgressMonitor.h"

#include <cmath>
#include <cstdio>

namespace quill {

std::string FormatDuration(bool WithMilliseconds, double Ms)
{
    // Negative values and NaN both become 0.
    if (!(Ms > 0))
        Ms = 0;
    auto Total = static_cast<int64_t>(Ms);
    int64_t Hours = Total / 3600000;
    int64_t Rest = Total % 3600000;
    int64_t Minutes = Rest / 60000;
    Rest %= 60000;
    char Buffer[64];
    if (WithMilliseconds) {
        // %.2lld pads each part to at least two digits: 3725499.6 gives "01:02:05.499".
        std::snprintf(Buffer, sizeof Buffer, "%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(Hours),
                      static_cast<long long>(Minutes), static_cast<long long>(Rest / 1000),
                      static_cast<long long>(Rest % 1000));
        return Buffer;
    }
    // Rounding may reach a whole minute: carry it rather than show 60 seconds.
    const double Exact = (Ms - static_cast<double>(Hours * 3600000 + Minutes * 60000)) / 1000.0;
    // nearbyint follows the current rounding mode, which by default rounds to the nearest value
    // with ties to even.
    auto Seconds = static_cast<int64_t>(std::nearbyint(Exact));
    // 119700 ms is 1 minute and 59.7 s; the seconds round to 60 and are carried, giving
    // "00:02:00".
    if (Seconds >= 60) {
        Seconds -= 60;
        if (++Minutes == 60) {
            Minutes = 0;
            ++Hours;
        }
    }
    std::snprintf(Buffer, sizeof Buffer, "%.2lld:%.2lld:%.2lld", static_cast<long long>(Hours),
                  static_cast<long long>(Minutes), static_cast<long long>(Seconds));
    return Buffer;
}

} // namespace quill
