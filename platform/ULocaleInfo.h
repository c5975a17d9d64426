#pragma once
// Facts of the user's locale: decimal separator, time separator, month names, AM/PM markers.
//
// The process's own C locale is never switched (number formatting and parsing in the core stay
// locale-free); the facts are read with nl_langinfo_l from a locale object built from the
// user's locale name, which comes from the environment (LC_ALL, LC_TIME/LC_NUMERIC, LANG) unless
// SetUserLocaleName chose one. Tests pick a locale with TUserLocaleGuard.
#include <array>
#include <string>

namespace quill {

struct TLocaleFacts {
    std::string Name;                            // the locale name the facts were read from ("C" when none;
                                                 // the LC_TIME one when the categories differ)
    std::string DecimalSeparator;                // one character, e.g. "." or ","
    std::string ThousandSeparator;               // may be empty
    std::string TimeSeparator;                   // ":" on most systems
    std::array<std::string, 12> ShortMonthNames; // "Jan" … / "Jan", "Feb", "Mär" …
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;
    std::string TimeAMString; // may be empty (24-hour locales)
    std::string TimePMString;
    std::string LanguageName; // display name of the language, e.g. "English (United States)"
    std::string CodeSet;      // character set of the locale, e.g. "UTF-8"
};

// The facts of the current user locale; read once and kept until the locale name changes.
// The reference stays valid for the life of the process.
const TLocaleFacts& UserLocale();

// Chooses the user locale by name ("" = from the environment). An unknown name falls back to "C".
void SetUserLocaleName(const std::string& Name);
// The name SetUserLocaleName chose, "" while the environment decides (UserLocale().Name gives
// the name actually in use).
std::string GetUserLocaleName();

// Sets a user locale for its lifetime and restores the previous one.
class TUserLocaleGuard {
public:
    explicit TUserLocaleGuard(const std::string& Name);
    ~TUserLocaleGuard();
    TUserLocaleGuard(const TUserLocaleGuard&) = delete;
    TUserLocaleGuard& operator=(const TUserLocaleGuard&) = delete;

private:
    std::string FPrevious;
};

// Whether a locale of that name can be built on this machine (tests skip otherwise).
bool IsLocaleAvailable(const std::string& Name);

} // namespace quill
