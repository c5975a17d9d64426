#pragma once
// The user locale's AM/PM markers and short month names, and their replacement by the English
// ones that the destination's date conversion expects ("AM"/"PM", "jan" ... "dec").
#include <string>
#include <vector>

namespace quill {

class TDateLocaleTranslator {
public:
    // Reads the markers and month names of the user locale (platform/ULocaleInfo.h) once;
    // a later change of the user locale does not reach an existing translator.
    TDateLocaleTranslator();

    // Whether Value holds the local AM or PM marker (case-sensitive). A locale without markers
    // (24-hour clocks) never matches.
    bool ContainsLocalAmPm(const std::string& Value) const;
    // The first local AM marker replaced by "AM", then the first local PM marker by "PM".
    std::string ReplaceLocalAmPm(const std::string& Value) const;
    // Whether Value holds a local short month name (case-sensitive).
    bool ContainsLocalMonth(const std::string& Value) const;
    // For January to December in turn, the first occurrence of the local short month name
    // replaced by the English abbreviation.
    std::string ReplaceLocalMonths(const std::string& Value) const;

    const std::vector<std::string>& AmPmNames() const { return FAmPmNames; }
    const std::vector<std::string>& LocalMonthNames() const { return FLocalMonthNames; }
    const std::vector<std::string>& EnglishMonthNames() const { return FEnglishMonthNames; }

private:
    std::vector<std::string> FAmPmNames;
    std::vector<std::string> FLocalMonthNames;
    std::vector<std::string> FEnglishMonthNames;
};

} // namespace quill
