// Date format detection: one value per format of the detector's list (which also shows that no
// earlier pattern takes it), the values that must not be dates, normalisation, and the cheap
// pre-checks that must never hide a pattern that matches.
#include <gtest/gtest.h>

#include <random>

#include "formats/UDateFormatDetector.h"
#include "platform/URegex.h"
#include "platform/ULocaleInfo.h"
#include "tests/formats/UDateSamples.h"

using namespace quill;
using namespace quill::test;

namespace {

const TDetectCase OtherValues[] = {
    // Which of two readings wins is the order of trial.
    {"01/02/2020", "mm/dd/yyyy"},
    {"13/02/2020", "dd/mm/yyyy"},
    {"20200102", "yyyymmdd"},
    {"30000102", "Cannot Detect"}, // a century other than 19/20 is no yyyymmdd, and too long for Excel
    {"200102", "yymmdd"},
    {"202013", "Cannot Detect"}, // neither yymmdd nor yyyymm
    {"123456", "Cannot Detect"}, // six digits are not an Excel serial
    {"0.5", "Excel Time"},       // before Excel DateTime
    // Normalisation: blanks, case and enclosing quotes.
    {"  \"2020-01-02\"  ", "yyyy-mm-dd"},
    {"'2020-01-02'", "yyyy-mm-dd"},
    {"\"'2020-01-02'\"", "yyyy-mm-dd"},
    {"\t2020-01-02 10:20:30\r\n", "yyyy-mm-dd hh24:mi:ss"},
    {"isodate(\"2020-01-02\")", "ISODate"},
    {"ISODate and anything after", "ISODate"},
    {"05 Mär 2020", "dd mon yyyy"}, // a month word of any language
    // Not dates.
    {"", "Cannot Detect"},
    {"\"\"", "Cannot Detect"},
    {"John Smith", "Cannot Detect"},
    {"http://example.org/resource/2020-01-02", "Cannot Detect"},
    {"123456.5", "Cannot Detect"}, // six digits before the point are too many for Excel
    {"-5", "Cannot Detect"},
    {"2020-13-02", "Cannot Detect"},
    {"2020-01-02 25:00:00", "Cannot Detect"},
    {"The meeting on 05 March 2020 was long", "Cannot Detect"},
};

void ExpectDetections(TDateFormatDetector& Detector, const TDetectCase* Begin, const TDetectCase* End)
{
    for (const TDetectCase* C = Begin; C != End; ++C)
        EXPECT_EQ(Detector.Detect(C->Value), C->Format) << "value: " << C->Value;
}

} // namespace

TEST(DateFormatDetector, ListHoldsTheFormatsInOrderOfTrial)
{
    TDateFormatDetector Detector;
    ASSERT_EQ(Detector.Count(), std::size(RepresentativeValues));
    for (std::size_t i = 0; i < Detector.Count(); ++i)
        EXPECT_EQ(Detector.FormatName(i), RepresentativeValues[i].Format) << "entry " << i + 1;
    // The parser recognises the pieces of a pattern by their exact text.
    EXPECT_EQ(
        Detector.Pattern(0),
        R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re");
    EXPECT_EQ(
        Detector.Pattern(25),
        R"re(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re");
    EXPECT_EQ(Detector.Pattern(54), R"re(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)re");
    EXPECT_EQ(Detector.Pattern(58), "^ISODATE");
    EXPECT_EQ(Detector.Pattern(85), R"re(^0\.(\d*)$)re");
}

TEST(DateFormatDetector, DetectsEachFormatFromARepresentativeValue)
{
    TDateFormatDetector Detector;
    ExpectDetections(Detector, std::begin(RepresentativeValues), std::end(RepresentativeValues));
}

TEST(DateFormatDetector, OrderNormalisationAndNonDates)
{
    TDateFormatDetector Detector;
    ExpectDetections(Detector, std::begin(OtherValues), std::end(OtherValues));
}

TEST(DateFormatDetector, DoesNotDependOnTheLocale)
{
    for (const char* Locale : {"C", "de_DE.UTF-8", "ko_KR.UTF-8"}) {
        if (!IsLocaleAvailable(Locale))
            continue;
        SCOPED_TRACE(Locale);
        TUserLocaleGuard Guard(Locale);
        TDateFormatDetector Detector;
        ExpectDetections(Detector, std::begin(RepresentativeValues), std::end(RepresentativeValues));
        ExpectDetections(Detector, std::begin(OtherValues), std::end(OtherValues));
    }
}

// The detector skips patterns whose length, digit count or characters cannot fit the value.
// Against every pattern run in order on near-misses of real dates, it must give the same answer.
TEST(DateFormatDetector, PreChecksNeverHideAMatchingPattern)
{
    TDateFormatDetector Detector;
    std::vector<TRegex> Patterns;
    for (std::size_t i = 0; i < Detector.Count(); ++i)
        Patterns.emplace_back(Detector.Pattern(i));
    auto FirstMatch = [&](const std::string& Text) -> std::string {
        for (std::size_t i = 0; i < Patterns.size(); ++i)
            if (Patterns[i].IsMatch(Text))
                return Detector.FormatName(i);
        return "Cannot Detect";
    };

    // Upper case only, no quotes: the detector's normalisation leaves these texts as they are
    // unless they start or end with a blank, which are left out.
    const std::string Alphabet = "0123456789000111222/.-:, _+|\\TZAMPJNXGUC\t";
    const std::vector<std::string> Extra = {"\xC3\x84", "ISODATE(\"", "GMT", "UTC"};
    std::mt19937 Random(20200102);
    auto Pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(Random); };
    auto Piece = [&]() -> std::string {
        if (Pick(10) == 0)
            return Extra[Pick(Extra.size())];
        return std::string(1, Alphabet[Pick(Alphabet.size())]);
    };

    std::size_t Compared = 0, Dates = 0;
    for (const TDetectCase& Seed : RepresentativeValues) {
        std::string Base;
        for (char c : std::string(Seed.Value))
            Base += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (Base.find('"') != std::string::npos)
            Base = "ISODATE(X)";
        for (int Trial = 0; Trial < 400; ++Trial) {
            std::string Text = Base;
            for (int Edits = 1 + static_cast<int>(Pick(3)); Edits > 0; --Edits) {
                std::size_t Pos = Text.empty() ? 0 : Pick(Text.size() + 1);
                switch (Pick(4)) {
                case 0:
                    if (Pos < Text.size())
                        Text.erase(Pos, 1);
                    break;
                case 1: Text.insert(Pos, Piece()); break;
                case 2:
                    if (Pos < Text.size())
                        Text.replace(Pos, 1, Piece());
                    break;
                default: Text = Text.substr(0, Pos); break;
                }
            }
            if (!Text.empty() &&
                (static_cast<unsigned char>(Text.front()) <= ' ' || static_cast<unsigned char>(Text.back()) <= ' '))
                continue;
            std::string Expected = FirstMatch(Text);
            ASSERT_EQ(Detector.Detect(Text), Expected) << "text: " << Text;
            ++Compared;
            Dates += Expected != "Cannot Detect";
        }
    }
    // The near-misses must exercise both answers for the comparison to mean anything.
    EXPECT_GT(Dates, Compared / 10);
    EXPECT_LT(Dates, Compared);
}
