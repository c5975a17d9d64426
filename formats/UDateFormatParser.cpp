/*
 * Turns detected or configured date format names into prepared values. Detection runs through
 * TDateFormatDetector, one value or one sample column at a time. Initialise maps each translated
 * name back to its detector name and builds the selectable list. PrepareValue resolves a setting
 * through a memo, then rewrites the value: special values are fixed, spreadsheet serial numbers
 * become "yyyy-mm-dd[ hh:mm:ss]" text, and PostProcess comes last. Caches of formats that carried
 * local month or AM/PM names live until the next detection.
 */
#include "formats/UDateFormatParser.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/UDateFormatDetector.h"
#include "formats/UDateLocaleTranslator.h"
#include "platform/ULocaleInfo.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

bool Contains(const std::vector<std::string>& List, const std::string& Item)
{
    for (const std::string& S : List)
        if (S == Item)
            return true;
    return false;
}

bool IsNotApplicable(const std::string& Value)
{
    return SameText(Value, "N/A");
}

// Spreadsheet serial numbers count days from 1899-12-30; the range is that of dates from
// 0001-01-01 to 9999-12-31.
constexpr double MinSerial = -693593.0;
constexpr double MaxSerialExclusive = 2958466.0;
constexpr long long MSecsPerDay = 86400000LL;
constexpr long long UnixEpochSerial = 25569; // 1970-01-01

struct TCivilDate {
    long long Year;
    unsigned Month, Day;
};

// The calendar date of a day count from 1970-01-01 (proleptic Gregorian).
TCivilDate CivilFromDays(long long z)
{
    // The days are shifted to count from 0000-03-01, so that the leap day ends a year, and split
    // into 400-year eras of 146097 days. For zero: Era 4, Doe 135080, Yoe 369, Doy 306, Mp 10,
    // which gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    const long long Era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned Doe = static_cast<unsigned>(z - Era * 146097);
    const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const unsigned Mp = (5 * Doy + 2) / 153;
    const unsigned Day = Doy - (153 * Mp + 2) / 5 + 1;
    const unsigned Month = Mp < 10 ? Mp + 3 : Mp - 9;
    return {static_cast<long long>(Yoe) + Era * 400 + (Month <= 2), Month, Day};
}

std::string TwoDigits(long long Value)
{
    char Buf[24];
    std::snprintf(Buf, sizeof(Buf), "%02lld", Value);
    return Buf;
}

std::string FormatTimeOfDay(long long MSecs)
{
    const long long Secs = MSecs / 1000;
    return TwoDigits(Secs / 3600) + ":" + TwoDigits(Secs / 60 % 60) + ":" + TwoDigits(Secs % 60);
}

std::string FormatDate(const TCivilDate& D)
{
    char Buf[48];
    std::snprintf(Buf, sizeof(Buf), "%04lld-%02u-%02u", D.Year, D.Month, D.Day);
    return Buf;
}

} // namespace

// Any other type name, including an unknown one, gives dttDateTime.
TDateTargetType DateTargetTypeOf(std::string_view FieldTypeName)
{
    if (SameText(FieldTypeName, "ftTimeStamp"))
        return dttTimeStamp;
    if (SameText(FieldTypeName, "ftTimeStampOffset"))
        return dttTimeStampOffset;
    return dttDateTime;
}

// Creates the detector and translator but leaves the format tables empty until Initialise is
// called; the default constructor calls it at once.
TDateFormatParser::TDateFormatParser(TDeferInitialise)
    : FDetector(std::make_unique<TDateFormatDetector>()), FLocaleTranslator(std::make_unique<TDateLocaleTranslator>())
{
}

TDateFormatParser::TDateFormatParser() : TDateFormatParser(TDeferInitialise{})
{
    Initialise();
}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::Initialise()
{
    // FResolved is cleared with the tables because its entries were derived from them.
    FTranslatedFormats.Clear();
    FSpecialFormats.clear();
    FResolved.clear();
    for (std::size_t i = 0; i < FDetector->Count(); ++i)
        FTranslatedFormats.SetValue(TranslateFormat(FDetector->FormatName(i)), FDetector->FormatName(i));
    InitSpecialFormats();
    // AutoDetectFormat always comes first, followed by the translated names in
    // FTranslatedFormats's item order.
    FFormatList.assign(1, AutoDetectFormat);
    for (const auto& Item : FTranslatedFormats.Items())
        FFormatList.push_back(Item.first);
}

// ---------------------------------------------------------------------------------------------
// Detection

std::string TDateFormatParser::DetectFormat(const std::string& Value)
{
    // Every detection forgets which formats were found with local month or AM/PM names.
    ClearCaches();
    return FDetector->Detect(Value);
}

std::string TDateFormatParser::GetDefaultDBFormat() const
{
    return TranslateFormat("yyyy-mm-dd hh24:mi:ss");
}

std::string TDateFormatParser::DetectDBFormat(const std::string& Value)
{
    std::string Format = DetectFormat(Value);
    if (SameText(Format, CannotDetectFormat))
        return GetDefaultDBFormat();
    return TranslateFormat(Format);
}

std::string TDateFormatParser::DetectColumnFormat(const TSampleRows& SampleRows, int Column)
{
    // The last non-empty value of the column decides, and each detection overwrites the one
    // before. The column is checked against the first row; shorter rows are skipped.
    std::string Result = "CANNOT DETECT";
    if (SampleRows.empty() || Column < 0 || static_cast<std::size_t>(Column) >= SampleRows[0].size())
        return Result;
    const auto c = static_cast<std::size_t>(Column);
    for (const auto& Row : SampleRows)
        if (c < Row.size() && !Row[c].empty())
            Result = DetectFormat(Row[c]);
    return Result;
}

std::string TDateFormatParser::DetectColumnDBFormat(const TSampleRows& SampleRows, int Column)
{
    const std::string Default = GetDefaultDBFormat();
    if (SampleRows.empty() || Column < 0 || static_cast<std::size_t>(Column) >= SampleRows[0].size())
        return Default;
    const auto c = static_cast<std::size_t>(Column);
    // "N/A" values are skipped. A result equal to the default is returned untranslated, since it
    // is already translated.
    std::string Result = Default;
    for (const auto& Row : SampleRows)
        if (c < Row.size() && !Row[c].empty() && !IsNotApplicable(Row[c]))
            Result = DetectFormat(Row[c]);
    if (SameText(Result, CannotDetectFormat))
        Result = Default;
    if (Result == Default)
        return Result;
    return TranslateFormat(Result);
}

// ---------------------------------------------------------------------------------------------
// Values

void TDateFormatParser::ClearCaches()
{
    FMonthFormats.clear();
    FAmPmFormats.clear();
}

bool TDateFormatParser::IsSpecialFormat(const std::string& Format) const
{
    return Contains(FSpecialFormats, Format);
}

unsigned TDateFormatParser::FormatFlags(const std::string& Format) const
{
    unsigned Flags = 0;
    if (IsSpecialFormat(Format))
        Flags |= pfSpecial;
    if (Format == "Excel DateTime" || Format == "Excel Date" || Format == "Excel Time")
        Flags |= pfExcel;
    if (Format.find("AM") != std::string::npos)
        Flags |= pfAmPm;
    if (UpperCase(Format).find("MON") != std::string::npos)
        Flags |= pfMonth;
    if (Format.find("ISODate") != std::string::npos)
        Flags |= pfISODate;
    return Flags;
}

const TDateFormatParser::TResolvedFormat& TDateFormatParser::Resolve(const std::string& FormatSetting)
{
    auto It = FResolved.find(FormatSetting);
    if (It != FResolved.end())
        return It->second;
    // Settings come from a short list per session; a caller passing ever new texts must not
    // make the memo grow without end.
    if (FResolved.size() >= 256)
        FResolved.clear();
    TResolvedFormat R;
    if (SameText(FormatSetting, DetectPerRecordFormat)) {
        R.Flags = pfPerRecord;
    } else {
        // A setting may be a translated name, which is mapped back to its detector name, or any
        // other text, which is used as the format unchanged.
        int Index = FTranslatedFormats.IndexOfName(FormatSetting);
        R.Format = Index >= 0 ? FTranslatedFormats.ValueAt(static_cast<std::size_t>(Index)) : FormatSetting;
        R.Flags = FormatFlags(R.Format);
    }
    return FResolved.emplace(FormatSetting, std::move(R)).first->second;
}

std::string TDateFormatParser::PrepareValue(const std::string& Value, const std::string& FormatSetting)
{
    // An empty value returns at once and leaves FFormat and FFlags as the previous call set them.
    FValue = Value;
    if (Value.empty())
        return Value;
    FFormatSetting = FormatSetting;
    const TResolvedFormat& R = Resolve(FormatSetting);
    if (R.Flags & pfPerRecord) {
        FFormat = FDetector->Detect(Value);
        FFlags = FormatFlags(FFormat);
    } else {
        FFormat = R.Format;
        FFlags = R.Flags;
    }
    if (FFlags & pfSpecial)
        FixSpecialValue();
    else if (FFlags & pfExcel)
        ConvertExcelSerial();
    PostProcess();
    return FValue;
}

void TDateFormatParser::ConvertExcelSerial()
{
    // Detection only takes serial numbers written with ".", whatever the locale; a value with
    // the locale's own decimal separator is taken as well.
    std::string Text = Trim(FValue);
    const std::string& Separator = UserLocale().DecimalSeparator;
    if (!Separator.empty() && Separator != ".")
        Text = StringReplaceAll(Text, Separator, ".");
    double X = 0;
    const char* End = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(Text.data(), End, X, std::chars_format::general);
    // from_chars is not locale dependent, which is why the separator was replaced above: "43831,5"
    // in a comma locale becomes "43831.5".
    if (Text.empty() || Ec != std::errc() || Ptr != End)
        throw EQuillError("'" + FValue + "' is not a valid floating point value");
    if (!std::isfinite(X) || X < MinSerial || X >= MaxSerialExclusive) {
        char Buf[64];
        std::snprintf(Buf, sizeof(Buf), "%.15g", X);
        throw EQuillError(std::string("'") + Buf + "' is not a valid date and time");
    }
    // Below 1 only the time is kept, taken from the fractional part: 0.75 and -1.75 both give
    // 18:00:00. The modulo turns a fraction that rounds up to a full day into 00:00:00.
    if (X < 1) {
        // A time of day; the sign of a negative serial number only concerns its date.
        long long MSecs = std::llround(std::fabs(X - std::trunc(X)) * MSecsPerDay) % MSecsPerDay;
        FValue = FormatTimeOfDay(MSecs);
        return;
    }
    // Rounded to the millisecond as a whole, so that 23:59:59.9999 carries into the next day.
    const long long Total = std::llround(X * MSecsPerDay);
    // Example 43831.5: Total is 3787041600000 ms, giving 43831 days minus 25569, so 18262 days
    // from 1970, which is 2020-01-01. The remainder of 43200000 ms is 12:00:00. "43831" gives only
    // the date, while "43831.0" adds 00:00:00.
    const TCivilDate Date = CivilFromDays(Total / MSecsPerDay - UnixEpochSerial);
    if (Text.find('.') != std::string::npos)
        FValue = FormatDate(Date) + " " + FormatTimeOfDay(Total % MSecsPerDay);
    else
        FValue = FormatDate(Date);
}

void TDateFormatParser::TranslateAmPm()
{
    // Once a format has been seen with local AM/PM words, every later value of it is replaced
    // without being searched first. Formats whose name lacks "AM" are never added.
    bool Need = !FAmPmFormats.empty() && Contains(FAmPmFormats, FFormat);
    if (!Need && (FFlags & pfAmPm) && FLocaleTranslator->ContainsLocalAmPm(FValue)) {
        FAmPmFormats.push_back(FFormat);
        Need = true;
    }
    if (Need)
        FValue = FLocaleTranslator->ReplaceLocalAmPm(FValue);
}

void TDateFormatParser::TranslateMonthNames()
{
    // As with AM/PM, a format enters the list only if its name contains "MON" in any case and a
    // value holds a local month name.
    bool Need = !FMonthFormats.empty() && Contains(FMonthFormats, FFormat);
    if (!Need && (FFlags & pfMonth) && FLocaleTranslator->ContainsLocalMonth(FValue)) {
        FMonthFormats.push_back(FFormat);
        Need = true;
    }
    if (Need)
        FValue = FLocaleTranslator->ReplaceLocalMonths(FValue);
}

void TDateFormatParser::UnwrapISODate()
{
    if (!(FFlags & pfISODate))
        return;
    // Detection takes the wrapper in any case ("isodate(...)"), so it is found in any case here.
    static constexpr std::string_view Open = "ISODATE(\"";
    static constexpr std::string_view Close = "\")";
    // The opening is searched in an upper-cased copy and its position used on FValue, while the
    // closing has no letters and is searched in FValue itself. 'ISODate("2020-01-02T10:00:00Z")'
    // yields the inner text; without a closing the value is left unchanged.
    const std::string Upper = UpperCase(FValue);
    std::size_t Start = Upper.find(Open);
    if (Start == std::string::npos)
        return;
    Start += Open.size();
    std::size_t Stop = FValue.find(Close, Start);
    if (Stop == std::string::npos)
        return;
    FValue = FValue.substr(Start, Stop - Start);
}

std::string TDateFormatParser::GetSqlDateExpression(const std::string& Format, TDateTargetType) const
{
    // The format is returned unchanged for every target type.
    return Format;
}

} // namespace quill
