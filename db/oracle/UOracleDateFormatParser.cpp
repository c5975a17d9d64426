/*
 * Adapts the generic date format parser to Oracle. It turns format settings into Oracle format
 * models and wraps them in TO_DATE, TO_TIMESTAMP or TO_TIMESTAMP_TZ around ParamName. It cuts
 * seven-digit fractions to the six Oracle accepts. A value of "sysdate" becomes the current local
 * time, printed with a picture built from the format setting. The base class drives the overrides;
 * this class only supplies the special formats, the value fix-ups and the translation.
 */
#include "db/oracle/UOracleDateFormatParser.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/UStrings.h"

namespace quill {

namespace {

constexpr const char* DateTimeModel = "YYYY-MM-DD HH24:MI:SS";
constexpr const char* TimeStampModel = "YYYY-MM-DD HH24:MI:SS.FF6";
constexpr const char* SevenDigitFormat = "yyyy-mm-dd hh24:mi:ss.fffffff";
constexpr const char* SevenDigitZoneFormat = "yyyy-mm-dd hh24:mi:ss.fffffff TZR";

// Searching resumes after the inserted text, so a replacement that contains From is not matched
// again. For example, "T" -> "\"T\"" would otherwise loop. An empty From returns at once for the
// same reason.
void ReplaceAllInPlace(std::string& S, std::string_view From, std::string_view To)
{
    if (From.empty())
        return;
    std::size_t Pos = 0;
    while ((Pos = S.find(From, Pos)) != std::string::npos) {
        S.replace(Pos, From.size(), To);
        Pos += To.size();
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Zero-pads to Width: Pad(7, 2) gives "07".
std::string Pad(int Value, int Width)
{
    char Buf[16];
    std::snprintf(Buf, sizeof(Buf), "%0*d", Width, Value);
    return Buf;
}

} // namespace

// The base is built with initialisation deferred and Initialise runs here. Virtual calls made
// during the base constructor would not reach this class's overrides such as InitSpecialFormats.
TOracleDateFormatParser::TOracleDateFormatParser() : TDateFormatParser(TDeferInitialise{})
{
    Initialise();
}

void TOracleDateFormatParser::InitSpecialFormats()
{
    // Settings equal to these strings are treated as special, so FixSpecialValue is applied to
    // their values.
    FSpecialFormats.push_back(SevenDigitFormat);
    FSpecialFormats.push_back(SevenDigitZoneFormat);
}

void TOracleDateFormatParser::FixSpecialValue()
{
    // Only a fraction longer than six digits is cut: a value that does not have one (a setting
    // chosen by hand for the wrong column) keeps all of its digits.
    if (FFormat == SevenDigitFormat) {
        std::size_t Dot = FValue.rfind('.');
        // The fraction is taken after the last dot. Seven digits lose the last one:
        // "12:00:00.1234567" becomes "12:00:00.123456".
        if (Dot != std::string::npos && FValue.size() - Dot - 1 > 6)
            FValue.pop_back();
    } else if (FFormat == SevenDigitZoneFormat) {
        std::size_t Dot = FValue.find('.');
        if (Dot == std::string::npos)
            return;
        std::size_t Blank = FValue.find(' ', Dot + 1);
        // The fraction ends at the blank before the zone, or at the end of the value. Digits after
        // the sixth are erased and the zone is kept: ".1234567 +02:00" becomes ".123456 +02:00".
        std::size_t FractionEnd = Blank == std::string::npos ? FValue.size() : Blank;
        if (FractionEnd - Dot - 1 > 6)
            FValue.erase(Dot + 1 + 6, FractionEnd - Dot - 1 - 6);
    }
}

void TOracleDateFormatParser::PostProcess()
{
    TranslateAmPm();
    TranslateMonthNames();
    UnwrapISODate();
    ReplaceSysdate();
}

std::string TOracleDateFormatParser::TranslateFormat(const std::string& Format) const
{
    std::string R = Format;
    // TZR becomes TZH:TZM first, so the T-quoting below finds it as TZ and leaves it alone.
    ReplaceAllInPlace(R, "TZR", "TZH:TZM");
    // Runs of lower-case f, longest first: "ffffff" -> FF6, "fff" -> FF3.
    for (int n = 12; n >= 1; --n)
        ReplaceAllInPlace(R, std::string(static_cast<std::size_t>(n), 'f'), "FF" + std::to_string(n));
    // Protects the T of TZH/TZM and of "Time" from being quoted as a literal T below.
    ReplaceAllInPlace(R, "TZ", "tz");
    ReplaceAllInPlace(R, "Time", "time");
    // A format that contains DETECT keeps its bare T's.
    if (UpperCase(Format).find("DETECT") == std::string::npos)
        ReplaceAllInPlace(R, "T", "\"T\"");
    // A T that was already quoted in the setting has just been quoted twice, so the doubled quotes
    // are collapsed.
    ReplaceAllInPlace(R, "\"\"T\"\"", "\"T\"");
    // When the format ends in Z, every Z is quoted as a literal.
    if (!R.empty() && R.back() == 'Z')
        ReplaceAllInPlace(R, "Z", "\"Z\"");
    // Upper-casing restores the protected tz and time and turns the whole model into Oracle's
    // form.
    return UpperCase(R);
}

std::string TOracleDateFormatParser::GetSqlDateExpression(const std::string& Format, TDateTargetType FieldType) const
{
    std::string R = Format;
    const std::string Upper = UpperCase(Format);
    // Excel formats skip translation. Any format that names ISODATE is replaced by a fixed model
    // with a literal T, milliseconds and a zone.
    if (Upper.find("EXCEL") == std::string::npos) {
        if (Upper.find("ISODATE") != std::string::npos)
            R = "yyyy-mm-ddThh24:mi:ss.fffTZR";
        R = TranslateFormat(R);
    }
    // ConvertExcelSerial has already rewritten such values in these layouts. Longest name first.
    R = StringReplaceAll(R, "EXCEL DATETIME", "YYYY-MM-DD HH24:MI:SS", true);
    R = StringReplaceAll(R, "EXCEL DATE", "YYYY-MM-DD", true);
    R = StringReplaceAll(R, "EXCEL TIME", "HH24:MI:SS", true);
    // A zone in the model targets an offset column directly. For any other target, the value is
    // read with its zone, printed without it and read again, so the wall-clock time is stored and
    // the zone dropped.
    if (R.find("TZH:TZM") != std::string::npos) {
        if (FieldType == dttTimeStampOffset)
            return R;
        R = "TO_TIMESTAMP_TZ(ParamName,'" + R + "')";
        if (FieldType == dttTimeStamp)
            return std::string("TO_TIMESTAMP(to_char(") + R + ",'" + TimeStampModel + "'),'" + TimeStampModel + "')";
        return std::string("TO_DATE(to_char(") + R + ",'" + DateTimeModel + "'),'" + DateTimeModel + "')";
    }
    // A DATE column cannot hold fractions, so they are cut; a column with fractions of its own
    // (with or without a zone) takes the bare model and keeps them.
    if (R.find("FF") != std::string::npos && FieldType == dttDateTime) {
        R = "TO_TIMESTAMP(ParamName,'" + R + "')";
        return std::string("TO_DATE(to_char(") + R + ",'" + DateTimeModel + "'),'" + DateTimeModel + "')";
    }
    // Without a zone or a fraction to cut, the bare model is returned.
    return R;
}

std::string SysdatePicture(const std::string& FormatSetting)
{
    // An empty setting gives the default picture.
    if (FormatSetting.empty())
        return "YYYY-MM-DD HH:NN:SS";
    std::string P = FormatSetting;
    // The picture uses MM for the month and NN for minutes, so MI becomes NN. Every "24" is
    // dropped, so HH24 becomes HH.
    ReplaceAllInPlace(P, "MI", "NN");
    ReplaceAllInPlace(P, "mi", "NN");
    ReplaceAllInPlace(P, "24", "");
    // Fractions of the current time are zeros, for any precision the model asks for.
    for (std::size_t Pos = P.find("FF"); Pos != std::string::npos; Pos = P.find("FF", Pos)) {
        // FF followed by a digit from 1 to 9 becomes that many quoted zeros: "SS.FF3" becomes
        // "SS.\"000\"". A bare FF or FF0 is skipped.
        if (Pos + 2 < P.size() && IsDigit(P[Pos + 2]) && P[Pos + 2] != '0') {
            std::string Zeros = "\"" + std::string(static_cast<std::size_t>(P[Pos + 2] - '0'), '0') + "\"";
            P.replace(Pos, 3, Zeros);
            Pos += Zeros.size();
        } else {
            Pos += 2;
        }
    }
    return P;
}

std::string FormatDateTimePicture(const std::string& Picture, const struct tm& Time)
{
    static const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string Upper = UpperCase(Picture);
    // With an AM/PM marker outside quotes the hour is on the 12-hour clock.
    bool TwelveHour = false;
    // The quote state flips at each '"', so a marker inside quoted text does not switch to the
    // 12-hour clock.
    for (std::size_t i = 0, Quoted = 0; i + 1 < Upper.size(); ++i) {
        if (Upper[i] == '"')
            Quoted ^= 1;
        else if (!Quoted && (Upper.compare(i, 2, "AM") == 0 || Upper.compare(i, 2, "PM") == 0))
            TwelveHour = true;
    }
    std::string Out;
    std::size_t i = 0;
    // Compares the upper-cased picture at the current position, so tokens match in any case.
    // Longer tokens are tried first: YYYY before YY, MON before MM.
    auto At = [&](std::string_view Token) { return Upper.compare(i, Token.size(), Token) == 0; };
    while (i < Picture.size()) {
        if (Picture[i] == '"') {
            std::size_t Close = Picture.find('"', i + 1);
            if (Close == std::string::npos)
                Close = Picture.size();
            Out.append(Picture, i + 1, Close - i - 1);
            i = Close + 1;
        } else if (At("YYYY")) {
            Out += Pad(Time.tm_year + 1900, 4);
            i += 4;
        } else if (At("YY")) {
            Out += Pad((Time.tm_year + 1900) % 100, 2);
            i += 2;
        } else if (At("MON")) {
            // tm_mon runs from 0 to 11, so it indexes Months directly.
            Out += Months[Time.tm_mon];
            i += 3;
        } else if (At("MM")) {
            Out += Pad(Time.tm_mon + 1, 2);
            i += 2;
        } else if (At("DD")) {
            Out += Pad(Time.tm_mday, 2);
            i += 2;
        } else if (At("HH")) {
            int Hour = Time.tm_hour;
            if (TwelveHour)
                Hour = Hour % 12 == 0 ? 12 : Hour % 12;
            Out += Pad(Hour, 2);
            i += 2;
        } else if (At("NN")) {
            Out += Pad(Time.tm_min, 2);
            i += 2;
        } else if (At("SS")) {
            Out += Pad(Time.tm_sec, 2);
            i += 2;
        } else if (TwelveHour && (At("AM") || At("PM"))) {
            Out += Time.tm_hour < 12 ? "AM" : "PM";
            i += 2;
        } else {
            Out += Picture[i++];
        }
    }
    return Out;
}

void TOracleDateFormatParser::ReplaceSysdate()
{
    // Only the exact word "sysdate", in any case, is replaced.
    if (FValue.size() != 7 || !SameText(FValue, "sysdate"))
        return;
    std::time_t Now = std::time(nullptr);
    struct tm Local {};
    // localtime_r writes into Local rather than a shared buffer.
    localtime_r(&Now, &Local);
    FValue = FormatDateTimePicture(SysdatePicture(FFormatSetting), Local);
}

} // namespace quill
