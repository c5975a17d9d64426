/*
 * Tests the facts read from the user locale: separators, month and day names, AM/PM strings, code
 * set and language name. The locale is chosen through a TUserLocaleGuard, or through the locale
 * environment variables while a guard with an empty name is active. Tests that need a locale skip
 * when it is not installed, and an unknown name gives the facts of "C". Guards nest and restore
 * the outer locale. Facts already handed out stay readable after their guard ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/ULocaleInfo.h"

using namespace quill;

namespace {

// Sets locale variables for its lifetime; the user locale follows the environment meanwhile.
class TLocaleEnvironment {
public:
    // FChosen is built before the body runs, so the empty-name guard is active while the variables
    // are cleared. On destruction the variables are restored first, and FChosen ends after that.
    TLocaleEnvironment() : FChosen("")
    {
        for (const char* Name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_CTYPE", "LC_MESSAGES", "LANG"}) {
            const char* Value = std::getenv(Name);
            // Saves the value, or the fact that the variable was absent, then unsets it. Only the
            // variables a case sets then decide the locale.
            FSaved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
            unsetenv(Name);
        }
    }
    // Restores each saved value; variables that were absent are unset again.
    ~TLocaleEnvironment()
    {
        for (const auto& [Name, Value] : FSaved) {
            if (Value)
                setenv(Name.c_str(), Value->c_str(), 1);
            else
                unsetenv(Name.c_str());
        }
    }
    void Set(const char* Name, const char* Value) { setenv(Name, Value, 1); }

private:
    TUserLocaleGuard FChosen;
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// Expands to an unbraced if whose body skips and returns from the test. Write it as its own
// statement, followed by a semicolon.
#define REQUIRE_LOCALE(Name)                                                                                           \
    if (!IsLocaleAvailable(Name))                                                                                      \
    GTEST_SKIP() << Name << " is not installed"

} // namespace

TEST(LocaleInfoTest, GermanFacts)
{
    REQUIRE_LOCALE("de_DE.UTF-8");
    TUserLocaleGuard Guard("de_DE.UTF-8");
    const TLocaleFacts& F = UserLocale();
    EXPECT_EQ(F.Name, "de_DE.UTF-8");
    EXPECT_EQ(F.DecimalSeparator, ",");
    EXPECT_EQ(F.ThousandSeparator, ".");
    EXPECT_EQ(F.TimeSeparator, ":"); // T_FMT is "%T" there
    // Index 2 is March, as the indices count from January = 0.
    EXPECT_EQ(F.ShortMonthNames[2], "M\xC3\xA4r");
    EXPECT_EQ(F.LongMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(F.LongMonthNames[11], "Dezember");
    // Day index 0 is Sunday.
    EXPECT_EQ(F.LongDayNames[0], "Sonntag");
    // The German locale has no AM string, so the field is empty, not absent.
    EXPECT_EQ(F.TimeAMString, "");
    EXPECT_EQ(F.CodeSet, "UTF-8");
    EXPECT_EQ(F.LanguageName, "German (Germany)");
}

TEST(LocaleInfoTest, AmericanFacts)
{
    REQUIRE_LOCALE("en_US.UTF-8");
    TUserLocaleGuard Guard("en_US.UTF-8");
    const TLocaleFacts& F = UserLocale();
    EXPECT_EQ(F.DecimalSeparator, ".");
    EXPECT_EQ(F.ThousandSeparator, ",");
    EXPECT_EQ(F.TimeAMString, "AM");
    EXPECT_EQ(F.TimePMString, "PM");
    EXPECT_EQ(F.TimeSeparator, ":"); // T_FMT is "%r", which leads to T_FMT_AMPM
    EXPECT_EQ(F.ShortMonthNames[0], "Jan");
    EXPECT_EQ(F.ShortDayNames[6], "Sat");
    EXPECT_EQ(F.LanguageName, "English (United States)");
}

TEST(LocaleInfoTest, FactsOfOtherShapes)
{
    // A time format with another separator, and a locale whose own character set is not UTF-8.
    if (IsLocaleAvailable("fi_FI.UTF-8")) {
        TUserLocaleGuard Guard("fi_FI.UTF-8");
        EXPECT_EQ(UserLocale().TimeSeparator, ".");
    }
    if (IsLocaleAvailable("de_DE.ISO-8859-1")) {
        TUserLocaleGuard Guard("de_DE.ISO-8859-1");
        EXPECT_EQ(UserLocale().CodeSet, "ISO-8859-1");
        EXPECT_EQ(UserLocale().ShortMonthNames[2], "M\xC3\xA4r"); // converted to UTF-8
    }
}

TEST(LocaleInfoTest, UnknownLocaleFallsBackToC)
{
    EXPECT_FALSE(IsLocaleAvailable("xx_NOWHERE.UTF-8"));
    // The guard still accepts an unknown name; the facts then come from "C", named "C".
    TUserLocaleGuard Guard("xx_NOWHERE.UTF-8");
    const TLocaleFacts& F = UserLocale();
    EXPECT_EQ(F.Name, "C");
    EXPECT_EQ(F.DecimalSeparator, ".");
    EXPECT_EQ(F.TimeSeparator, ":");
    EXPECT_EQ(F.ShortMonthNames[2], "Mar");
    EXPECT_EQ(F.LanguageName, "C");
}

TEST(LocaleInfoTest, GuardsNestAndFactsStayValid)
{
    REQUIRE_LOCALE("de_DE.UTF-8");
    TUserLocaleGuard Outer("C");
    const TLocaleFacts* German = nullptr;
    {
        TUserLocaleGuard Inner("de_DE.UTF-8");
        German = &UserLocale();
        EXPECT_EQ(GetUserLocaleName(), "de_DE.UTF-8");
    }
    // When Inner ends, the name goes back to the outer guard's "C".
    EXPECT_EQ(GetUserLocaleName(), "C");
    EXPECT_EQ(UserLocale().DecimalSeparator, ".");
    // A reference taken earlier still reads the facts it was given.
    EXPECT_EQ(German->DecimalSeparator, ",");
}

TEST(LocaleInfoTest, EnvironmentPrecedence)
{
    REQUIRE_LOCALE("de_DE.UTF-8");
    REQUIRE_LOCALE("en_US.UTF-8");
    struct TCase {
        const char* LcAll;
        const char* LcTime;
        const char* LcNumeric;
        const char* Lang;
        const char* March;   // from LC_TIME
        const char* Decimal; // from LC_NUMERIC
    };
    // LC_ALL beats everything. A category variable beats LANG for its own category only: in the
    // third case the months are German while decimals follow LANG. In the last case LC_TIME names
    // an unknown locale, so months fall back to C rather than to LANG, while decimals still come
    // from LANG.
    const TCase Cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "Mar", "."},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "M\xC3\xA4r", ","},
        {nullptr, "de_DE.UTF-8", nullptr, "en_US.UTF-8", "M\xC3\xA4r", "."},
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", nullptr, "Mar", ","},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "Mar", "."},
        {nullptr, "xx_NOWHERE.UTF-8", nullptr, "de_DE.UTF-8", "Mar", ","},
    };
    for (const TCase& C : Cases) {
        // A fresh environment each case; its destructor restores the variables at the end of the
        // iteration.
        TLocaleEnvironment Env;
        if (C.LcAll)
            Env.Set("LC_ALL", C.LcAll);
        if (C.LcTime)
            Env.Set("LC_TIME", C.LcTime);
        if (C.LcNumeric)
            Env.Set("LC_NUMERIC", C.LcNumeric);
        if (C.Lang)
            Env.Set("LANG", C.Lang);
        SCOPED_TRACE(std::string("LC_ALL=") + (C.LcAll ? C.LcAll : "") + " LC_TIME=" + (C.LcTime ? C.LcTime : "") +
                     " LC_NUMERIC=" + (C.LcNumeric ? C.LcNumeric : "") + " LANG=" + (C.Lang ? C.Lang : ""));
        // UserLocale is read again after the variables are set, so it shows the environment of
        // this case.
        EXPECT_EQ(UserLocale().ShortMonthNames[2], C.March);
        EXPECT_EQ(UserLocale().DecimalSeparator, C.Decimal);
    }
}
