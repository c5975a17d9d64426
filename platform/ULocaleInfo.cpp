/*
 * Derives the user's locale facts without ever switching the process locale. UserLocale resolves
 * one name per category from the chosen name or the environment and keys a cache by those four
 * names. On a miss it builds a single locale_t combining the categories and reads each item
 * through nl_langinfo_l, converting text to UTF-8. One mutex guards both the chosen name and the
 * cache, and cached facts are never removed. SetUserLocaleName changes only the name, so the next
 * UserLocale call picks or builds a different cache entry.
 */
#include "platform/ULocaleInfo.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>

#include "platform/UStrings.h"

namespace quill {

namespace {

// Lets TLocalePtr own a locale_t, so every return path, early ones included, frees it.
struct TLocaleDeleter {
    void operator()(locale_t L) const { freelocale(L); }
};
using TLocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, TLocaleDeleter>;

// An iconv descriptor held through this deleter is closed on every return of ToUtf8 that follows a
// successful open.
struct TIconvDeleter {
    void operator()(iconv_t Cd) const { iconv_close(Cd); }
};

// Function-local statics are built on first use, so a call made from another static's initialiser
// still finds them constructed.
std::mutex& LocaleMutex()
{
    static std::mutex Mutex;
    return Mutex;
}

// "" while the environment decides.
std::string& ChosenName()
{
    static std::string Name;
    return Name;
}

// Facts stay in the cache for the life of the process, so a reference handed out by UserLocale
// stays valid after the user locale changes.
std::map<std::string, std::unique_ptr<TLocaleFacts>>& FactsCache()
{
    static std::map<std::string, std::unique_ptr<TLocaleFacts>> Cache;
    return Cache;
}

// An unset variable and an empty one both give "", which CategoryName treats as absent.
std::string EnvValue(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value ? std::string(Value) : std::string();
}

// Only a trial build proves a name, and the object is freed at once. An empty name is refused here
// rather than passed to newlocale, where "" would mean the environment again.
bool CanBuild(const std::string& Name)
{
    if (Name.empty())
        return false;
    TLocalePtr L(newlocale(LC_ALL_MASK, Name.c_str(), static_cast<locale_t>(nullptr)));
    return L != nullptr;
}

// POSIX precedence: LC_ALL, then the category's own variable, then LANG.
std::string CategoryName(const std::string& Chosen, const char* CategoryVariable)
{
    // A name from SetUserLocaleName overrides every variable for every category. Example: with
    // LC_ALL unset, LC_TIME=de_DE.UTF-8 and LANG=en_US.UTF-8, the time name is de_DE.UTF-8 and the
    // numeric name is en_US.UTF-8.
    std::string Name = Chosen;
    if (Name.empty())
        Name = EnvValue("LC_ALL");
    if (Name.empty())
        Name = EnvValue(CategoryVariable);
    if (Name.empty())
        Name = EnvValue("LANG");
    return Name;
}

// A name this machine cannot build means the C locale, as it would for a C program.
std::string Buildable(const std::string& Name)
{
    return CanBuild(Name) ? Name : std::string("C");
}

// Text from a locale in another character set than UTF-8 (de_DE is ISO-8859-1) is converted.
std::string ToUtf8(const char* Text, const std::string& CodeSet)
{
    // Pure ASCII and text already in UTF-8 skip iconv. An unknown code set or a failed conversion
    // gives the bytes back unchanged.
    std::string In = Text ? Text : "";
    bool Ascii = true;
    for (char C : In)
        if (static_cast<unsigned char>(C) >= 0x80)
            Ascii = false;
    if (Ascii || SameText(CodeSet, "UTF-8") || SameText(CodeSet, "utf8"))
        return In;
    iconv_t Raw = iconv_open("UTF-8", CodeSet.c_str());
    if (Raw == reinterpret_cast<iconv_t>(-1))
        return In;
    std::unique_ptr<void, TIconvDeleter> Cd(Raw);
    // Four output bytes per input byte cover the longest UTF-8 sequence any single input byte can
    // become.
    std::string Out(In.size() * 4 + 4, '\0');
    char* InPtr = In.data();
    std::size_t InLeft = In.size();
    char* OutPtr = Out.data();
    std::size_t OutLeft = Out.size();
    if (iconv(Raw, &InPtr, &InLeft, &OutPtr, &OutLeft) == static_cast<std::size_t>(-1))
        return In;
    // OutLeft counts the unused tail, so subtracting it leaves just the converted bytes.
    Out.resize(Out.size() - OutLeft);
    return Out;
}

// The character that follows the hour in the locale's time format.
std::string TimeSeparatorOf(const std::string& TimeFormat, const std::string& AmPmFormat)
{
    // %r stands for the locale's 12-hour format, so its separator is looked up in T_FMT_AMPM. %T
    // and %R always put ':' after the hour.
    std::string Format = TimeFormat;
    if (Format.find("%r") != std::string::npos)
        Format = AmPmFormat;
    if (Format.find("%T") != std::string::npos || Format.find("%R") != std::string::npos)
        return ":";
    // Example: "%-H.%M" skips "-" at index 1, finds H at index 2 and returns ".". A format without
    // an hour conversion falls through to ":".
    for (std::size_t i = 0; i + 2 < Format.size(); ++i) {
        if (Format[i] != '%')
            continue;
        // Skip glibc's flag characters ("%-H", "%_H", "%0H", "%^H", "%#H") and the E/O modifiers.
        std::size_t j = i + 1;
        while (j < Format.size() && std::string_view("-_0^#EO").find(Format[j]) != std::string_view::npos)
            ++j;
        if (j + 1 < Format.size() && (Format[j] == 'H' || Format[j] == 'I' || Format[j] == 'k' || Format[j] == 'l')) {
            // The separator may be a multi-byte UTF-8 character.
            std::size_t k = j + 1;
            std::size_t Len = 1;
            // The UTF-8 lead byte gives the sequence length: two bytes from 0xC0, three from 0xE0,
            // four from 0xF0. substr clips a sequence cut short by the end of the format.
            unsigned char Lead = static_cast<unsigned char>(Format[k]);
            if (Lead >= 0xF0)
                Len = 4;
            else if (Lead >= 0xE0)
                Len = 3;
            else if (Lead >= 0xC0)
                Len = 2;
            // An hour followed straight by another conversion, as in "%H%M", has no separator.
            if (Format[k] == '%')
                return ":";
            return Format.substr(k, Len);
        }
    }
    return ":";
}

// Linear search of a fixed table of two-letter codes. An unknown code gives nullptr, and the
// caller then asks the locale itself.
const char* LanguageOfCode(const std::string& Code)
{
    static const std::pair<const char*, const char*> Names[] = {
        {"ar", "Arabic"},   {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},
        {"de", "German"},   {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},   {"et", "Estonian"},
        {"fa", "Persian"},  {"fi", "Finnish"},   {"fr", "French"},     {"he", "Hebrew"},    {"hi", "Hindi"},
        {"hr", "Croatian"}, {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},
        {"ja", "Japanese"}, {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},
        {"nl", "Dutch"},    {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"},
        {"ro", "Romanian"}, {"ru", "Russian"},   {"sk", "Slovak"},     {"sl", "Slovenian"}, {"sr", "Serbian"},
        {"sv", "Swedish"},  {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
        {"zh", "Chinese"}};
    for (const auto& [Key, Name] : Names)
        if (Code == Key)
            return Name;
    return nullptr;
}

bool IsCLocale(const std::string& Name)
{
    return Name == "C" || Name == "POSIX" || StartsText("C.", Name);
}

// "English (United States)": the language from the locale name's code, with the language name
// of LC_IDENTIFICATION for codes the table does not know, and its territory in parentheses.
std::string LanguageNameOf(const std::string& Name, locale_t L, const std::string& CodeSet)
{
    if (IsCLocale(Name))
        return "C";
    // The code is the part before the first "_", "." or "@": "de_DE.UTF-8" gives "de" and so
    // "German", and a territory T then gives "German (T)".
    std::string Code = Name.substr(0, Name.find_first_of("_.@"));
    std::string Language;
    if (const char* Known = LanguageOfCode(LowerCase(Code)))
        Language = Known;
    else
        Language = ToUtf8(nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, L), CodeSet);
    // The bare code is used when neither the table nor the locale names a language.
    if (Language.empty())
        Language = Code;
    std::string Territory = ToUtf8(nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, L), CodeSet);
    if (Territory.empty() || Territory == "ISO")
        return Language;
    return Language + " (" + Territory + ")";
}

TLocaleFacts ReadFacts(const std::string& TimeName, const std::string& NumericName, const std::string& CTypeName,
                       const std::string& MessagesName)
{
    // Each fact comes from its own category, as the C library would take it.
    locale_t Raw = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    auto Apply = [&Raw](int Mask, const std::string& Name) {
        // newlocale reuses its base on success and leaves it alone on failure, so Raw always holds
        // the one live object. A name that cannot be built keeps that category from the step
        // before.
        if (locale_t Next = newlocale(Mask, Name.c_str(), Raw))
            Raw = Next;
    };
    Apply(LC_CTYPE_MASK, CTypeName);
    Apply(LC_TIME_MASK, TimeName);
    Apply(LC_NUMERIC_MASK, NumericName);
    // Identification follows the LC_MESSAGES name, the same name LanguageNameOf parses for the
    // code.
    Apply(LC_IDENTIFICATION_MASK, MessagesName);
    TLocalePtr L(Raw);

    TLocaleFacts F;
    F.Name = TimeName;
    // Reached only when even the C base could not be built. Fixed defaults keep the separators and
    // the language name non-empty for callers.
    if (!L) {
        F.Name = "C";
        F.DecimalSeparator = ".";
        F.TimeSeparator = ":";
        F.LanguageName = "C";
        return F;
    }
    // LC_CTYPE's code set governs the encoding of every other item, so it is read first and passed
    // to each conversion.
    F.CodeSet = nl_langinfo_l(CODESET, L.get());
    auto Item = [&](nl_item What) { return ToUtf8(nl_langinfo_l(What, L.get()), F.CodeSet); };
    F.DecimalSeparator = Item(RADIXCHAR);
    if (F.DecimalSeparator.empty())
        F.DecimalSeparator = ".";
    F.ThousandSeparator = Item(THOUSEP);
    F.TimeSeparator = TimeSeparatorOf(Item(T_FMT), Item(T_FMT_AMPM));
    // The ABMON/MON and ABDAY/DAY items are consecutive, so adding the index walks January to
    // December and Sunday to Saturday.
    for (int i = 0; i < 12; ++i) {
        F.ShortMonthNames[static_cast<std::size_t>(i)] = Item(static_cast<nl_item>(ABMON_1 + i));
        F.LongMonthNames[static_cast<std::size_t>(i)] = Item(static_cast<nl_item>(MON_1 + i));
    }
    for (int i = 0; i < 7; ++i) {
        F.ShortDayNames[static_cast<std::size_t>(i)] = Item(static_cast<nl_item>(ABDAY_1 + i));
        F.LongDayNames[static_cast<std::size_t>(i)] = Item(static_cast<nl_item>(DAY_1 + i));
    }
    F.TimeAMString = Item(AM_STR);
    F.TimePMString = Item(PM_STR);
    F.LanguageName = LanguageNameOf(MessagesName, L.get(), F.CodeSet);
    return F;
}

} // namespace

// The key uses the names before Buildable, so two different unbuildable names get separate entries
// holding the same C facts. The mutex stays held while ReadFacts runs, so each entry is built once
// even under concurrent first calls.
const TLocaleFacts& UserLocale()
{
    std::lock_guard<std::mutex> Lock(LocaleMutex());
    const std::string& Chosen = ChosenName();
    // Looked up by the names as written, so the common path (logging asks per line) builds no
    // locale object.
    std::string TimeName = CategoryName(Chosen, "LC_TIME");
    std::string NumericName = CategoryName(Chosen, "LC_NUMERIC");
    std::string CTypeName = CategoryName(Chosen, "LC_CTYPE");
    std::string MessagesName = CategoryName(Chosen, "LC_MESSAGES");
    std::string Key = TimeName + '\n' + NumericName + '\n' + CTypeName + '\n' + MessagesName;
    auto& Cache = FactsCache();
    auto Found = Cache.find(Key);
    if (Found == Cache.end())
        Found = Cache
                    .emplace(Key,
                             std::make_unique<TLocaleFacts>(ReadFacts(Buildable(TimeName), Buildable(NumericName),
                                                                      Buildable(CTypeName), Buildable(MessagesName))))
                    .first;
    return *Found->second;
}

// Changes only the name. Facts already read stay cached, and the next UserLocale call selects or
// builds the matching entry.
void SetUserLocaleName(const std::string& Name)
{
    std::lock_guard<std::mutex> Lock(LocaleMutex());
    ChosenName() = Name;
}

std::string GetUserLocaleName()
{
    std::lock_guard<std::mutex> Lock(LocaleMutex());
    return ChosenName();
}

// FPrevious is read before the change, so nested guards unwind in reverse order back to the
// outermost name, "" included.
TUserLocaleGuard::TUserLocaleGuard(const std::string& Name) : FPrevious(GetUserLocaleName())
{
    SetUserLocaleName(Name);
}

TUserLocaleGuard::~TUserLocaleGuard()
{
    SetUserLocaleName(FPrevious);
}

// An empty name gives false, even though newlocale would take it from the environment.
bool IsLocaleAvailable(const std::string& Name)
{
    return CanBuild(Name);
}

} // namespace quill
