#pragma once
// Reading a date/time text by an Oracle-style format model ("yyyy-mm-ddThh24:mi:ss.fff",
// "DD-MON-RR HH12:MI AM", the detector's format names), for destinations that store dates as
// text and so must be handed one canonical layout instead of a conversion function.
//
// Elements (case does not matter): YYYY RRRR YY RR (two-digit years: 00-49 are 20xx, 50-99 are
// 19xx), MM, MON and MONTH (English names, any abbreviation of three letters or more), DD,
// DY and DAY (read and ignored), HH24, HH and HH12, MI, SS, a run of F (f, fff, ...) or FF and
// FF1-FF9 (fraction digits kept as written), AM PM A.M. P.M., TZR (+hh[:mm], Z, UTC, GMT or a
// region name), TZH and TZM, and the modifiers FM and FX (ignored). Text in double quotes and
// every other character is literal; a blank matches any run of blanks; letters match in any
// case. A literal "Z", "UTC" or "GMT" after the time marks it as UTC.
#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct TParsedDateTime {
    bool HasDate = false;
    bool HasTime = false;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    std::string Fraction; // the fraction digits as written, without the point
    std::string Zone;     // "", "Z", "+hh:mm"/"-hh:mm", or a region name
};

class TDateFormatModel {
public:
    explicit TDateFormatModel(std::string_view Model);

    // False when the model names no date or time element (a special format such as "ISODate",
    // "Cannot Detect" or an Excel serial): such a model reads nothing.
    bool IsUsable() const { return FHasElements; }
    const std::string& Model() const { return FModel; }

    // Reads Value (trimmed, enclosing quotes removed) into Out. False when the value does not
    // follow the model or names no real date/time (month 13, 30 February, minute 60).
    bool Parse(std::string_view Value, TParsedDateTime& Out) const;

private:
    enum TElement {
        deLiteral,
        deYear4,
        deYear2,
        deMonth,
        deMonthName,
        deDay,
        deDayName,
        deHour24,
        deHour12,
        deMinute,
        deSecond,
        deFraction,
        deAmPm,
        deZoneRegion,
        deZoneHour,
        deZoneMinute,
    };
    struct TToken {
        TElement Element;
        std::string Text; // deLiteral: the literal text
    };
    static bool IsNumeric(TElement Element);

    std::string FModel;
    std::vector<TToken> FTokens;
    bool FHasElements = false;
};

// The canonical text of a parsed value: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.f...]" or
// "HH:MM:SS[.f...]", followed by the zone ("Z", "+hh:mm", or a blank and a region name).
std::string FormatIsoDateTime(const TParsedDateTime& Value);

} // namespace quill
