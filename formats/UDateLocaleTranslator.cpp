/*
 * Keeps the user locale's AM/PM markers and short month names, read once at construction, beside
 * fixed English abbreviations in January-to-December order. The Contains checks look for any
 * non-empty local name, and the Replace methods rewrite only the first occurrence of each name.
 * Empty names are skipped, so a locale that lacks them never matches.
 */
#include "formats/UDateLocaleTranslator.h"

#include "platform/ULocaleInfo.h"

namespace quill {

namespace {

bool ContainsNonEmpty(const std::string& Value, const std::string& Sub)
{
    return !Sub.empty() && Value.find(Sub) != std::string::npos;
}

void ReplaceFirst(std::string& Value, const std::string& From, const char* To)
{
    // An empty name would match at position 0 and insert the English text at the front of the
    // value; skipping it leaves the value untouched for a locale without AM/PM markers.
    if (From.empty())
        return;
    std::size_t Pos = Value.find(From);
    if (Pos != std::string::npos)
        Value.replace(Pos, From.size(), To);
}

} // namespace

TDateLocaleTranslator::TDateLocaleTranslator()
    : FEnglishMonthNames{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"}
{
    const TLocaleFacts& Locale = UserLocale();
    FAmPmNames = {Locale.TimeAMString, Locale.TimePMString};
    FLocalMonthNames.assign(Locale.ShortMonthNames.begin(), Locale.ShortMonthNames.end());
}

bool TDateLocaleTranslator::ContainsLocalAmPm(const std::string& Value) const
{
    return ContainsNonEmpty(Value, FAmPmNames[0]) || ContainsNonEmpty(Value, FAmPmNames[1]);
}

std::string TDateLocaleTranslator::ReplaceLocalAmPm(const std::string& Value) const
{
    std::string Result = Value;
    ReplaceFirst(Result, FAmPmNames[0], "AM");
    ReplaceFirst(Result, FAmPmNames[1], "PM");
    return Result;
}

bool TDateLocaleTranslator::ContainsLocalMonth(const std::string& Value) const
{
    for (const std::string& Name : FLocalMonthNames)
        if (ContainsNonEmpty(Value, Name))
            return true;
    return false;
}

std::string TDateLocaleTranslator::ReplaceLocalMonths(const std::string& Value) const
{
    std::string Result = Value;
    // Index i pairs the i-th local short month name with the i-th English one, so both lists are
    // read as January to December; each local name replaces at most one occurrence.
    for (std::size_t i = 0; i < FLocalMonthNames.size(); ++i)
        ReplaceFirst(Result, FLocalMonthNames[i], FEnglishMonthNames[i].c_str());
    return Result;
}

} // namespace quill
