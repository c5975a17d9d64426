// Date format detection: one value per format of the detector's list (which also shows that no
// earlier pattern takes it), the values that must not be dates, normalisation, and the cheap
// pre-checks that must never hide a pattern that matches.
#include <gtest/gtest.h>

#include <random>

#include "formats/UDateFormatDetector.h"
#include "formats/URegex.h"
#include "platform/ULocaleInfo.h"

using namespace quill;

namespace {

struct TDetectCase {
    const char* Value;
    const char* Format;
};

// In the detector's order; every format of the list appears once.
const TDetectCase RepresentativeValues[] = {
    {"10/Oct/2000:13:55:36 -0700", "dd/mon/yyyy:hh24:mi:ss TZR"},
    {"jan 5 2020 10:30am", "mon dd yyyy hh:miAM"},
    {"01/02/2020", "mm/dd/yyyy"},
    {"2020.01.02", "yyyy.mm.dd"},
    {"13/02/2020", "dd/mm/yyyy"},
    {"02.01.2020", "dd.mm.yyyy"},
    {"02-01-2020", "dd-mm-yyyy"},
    {"05 Mar 2020", "dd mon yyyy"},
    {"Mar 05, 2020", "mon dd, yyyy"},
    {"10:20:30", "hh24:mi:ss"},
    {"Jan 5 2020 10:20:30:123PM", "mon dd yyyy hh:mi:ss:fffAM"},
    {"12-31-2020", "mm-dd-yyyy"},
    {"2020/01/02", "yyyy/mm/dd"},
    {"20200102", "yyyymmdd"},
    {"20200102102030", "yyyymmddhh24miss"},
    {"05 Mar 2020 10:20:30:123", "dd mon yyyy hh24:mi:ss:fff"},
    {"10:20:30:123", "hh24:mi:ss:fff"},
    {"10:20:30 PM", "hh24:mi:ss AM"},
    {"2020-01-02 10:20:30", "yyyy-mm-dd hh24:mi:ss"},
    {"2020-01-02 10:20", "yyyy-mm-dd hh24:mi"},
    {"20200102 10:20:30", "yyyymmdd hh24:mi:ss"},
    {"2020-01-02 10:20:30.1", "yyyy-mm-dd hh24:mi:ss.f"},
    {"2020-01-02 10:20:30.12", "yyyy-mm-dd hh24:mi:ss.ff"},
    {"2020-01-02 10:20:30.123", "yyyy-mm-dd hh24:mi:ss.fff"},
    {"2020-01-02T10:20:30.123", "yyyy-mm-ddThh24:mi:ss.fff"},
    {"2020.01.02 10:20:30.123", "yyyy.mm.dd hh24:mi:ss.fff"},
    {"2020 01 02 10:20:30", "yyyy mm dd hh24:mi:ss"},
    {"01/02/20", "mm/dd/yy"},
    {"20.01.02", "yy.mm.dd"},
    {"13/02/20", "dd/mm/yy"},
    {"5.01.20", "dd.mm.yy"},
    {"02-01-20", "dd-mm-yy"},
    {"05 Mar 20", "dd mon yy"},
    {"Mar 05, 20", "mon dd, yy"},
    {"12-31-20", "mm-dd-yy"},
    {"20/01/2", "yy/mm/dd"},
    {"200102", "yymmdd"},
    {"202001", "yyyymm"},
    {"2020-01", "yyyy-mm"},
    {"01/02/20 10:20:30 PM", "mm/dd/yy hh:mi:ss AM"},
    {"2020-01-02", "yyyy-mm-dd"},
    {"13/02/2020 10:20:30", "dd/mm/yyyy hh24:mi:ss"},
    {"01.02.2020 10.20.30", "mm.dd.yyyy hh24.mi.ss"},
    {"2020/01/02 10:20", "yyyy/mm/dd hh24:mi"},
    {"13/02/2020 10:20", "dd/mm/yyyy hh24:mi"},
    {"05-MAR-20", "dd-mon-yy"},
    {"2020/01/02 PM 03:04:05", "yyyy/mm/dd AM hh:mi:ss"},
    {"2020-01-02 PM 03:04:05", "yyyy-mm-dd AM hh:mi:ss"},
    {"2020-01-02-10.20.30.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff"},
    {"2020-01-02 10:20:30.123456", "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {"2020-01-02 10:20:30.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff"},
    {"2020-01-02 10:20:30.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff"},
    {"2020-01-02 10:20:30.1234567 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
    {"2020-01-02 10:20:30.123456+01:00", "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
    {"Thu, 02 Jan 2020", "dy, dd mon yyyy"},
    {"Thu, 02 Jan 2020 10:20:30 +0100", "dy, dd mon yyyy hh24:mi:ss TZR"},
    {"Thu Jan 02 2020 10:20:30 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {"Thu Jan 02 10:20:30 +0100 2020", "dy mon dd hh24:mi:ss TZR yyyy"},
    {"ISODate(\"2020-01-02T10:20:30.123Z\")", "ISODate"},
    {"2020-01-02 10:20:30+01:00", "yyyy-mm-dd hh24:mi:ssTZR"},
    {"2020-01-02 10:20:30Z", "yyyy-mm-dd hh24:mi:ssZ"},
    {"2020-01-02t10:20:30z", "yyyy-mm-ddThh24:mi:ssZ"},
    {"2020-01-02T10:20:30.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {"2020-01-02T10:20:30.123456Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
    {"2020-01-02T10:20:30.123456", "yyyy-mm-ddThh24:mi:ss.ffffff"},
    {"2020-01-02T10:20:30", "yyyy-mm-ddThh24:mi:ss"},
    {"2020-01-02T10:20:30+01:00", "yyyy-mm-ddThh24:mi:ssTZR"},
    {"2020-01-02T10:20:30.123+01:00", "yyyy-mm-ddThh24:mi:ss.fffTZR"},
    {"02.01.2020.", "dd.mm.yyyy."},
    {"02.01.2020. 10:20:30", "dd.mm.yyyy. hh24:mi:ss"},
    {"02.01.2020 10:20:30", "dd.mm.yyyy hh24:mi:ss"},
    {"2020/01/02 10:20:30", "yyyy/mm/dd hh24:mi:ss"},
    {"01/02/20 10:20:30", "mm/dd/yy hh24:mi:ss"},
    {"20-01-02 10:20", "dd-mm-yy hh24:mi"},
    {"01/02/2020 10:20:30 PM", "mm/dd/yyyy hh:mi:ss AM"},
    {"13/02/2020 10:20:30 PM", "dd/mm/yyyy hh:mi:ss AM"},
    {"01/02/20 10:20 PM", "mm/dd/yy hh:mi AM"},
    {"13/02/2020 10.20", "dd/mm/yyyy hh24.mi"},
    {"2020_01_02_10:20:30", "yyyy_mm_dd_hh24:mi:ss"},
    {"2020_01_02 10:20:30", "yyyy_mm_dd hh24:mi:ss"},
    {"2020_01_02 10_20_30", "yyyy_mm_dd hh24_mi_ss"},
    {"2020:01:02", "yyyy:mm:dd"},
    {"2020:01:02 10:20:30", "yyyy:mm:dd hh24:mi:ss"},
    {"2020:01:02 10:20:30+01:00", "yyyy:mm:dd hh24:mi:ssTZR"},
    {"2020-01-02 10:20:30 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
    {"0.5", "Excel Time"},
    {"44000", "Excel Date"},
    {"44000.25", "Excel DateTime"},
};

const TDetectCase OtherValues[] = {
    // Which of two readings wins is the order of trial.
    {"01/02/2020", "mm/dd/yyyy"},
    {"13/02/2020", "dd/mm/yyyy"},
    {"20200102", "yyyymmdd"},
    {"30000102", "Cannot Detect"},   // a century other than 19/20 is no yyyymmdd, and too long for Excel
    {"200102", "yymmdd"},
    {"202013", "Cannot Detect"},     // neither yymmdd nor yyyymm
    {"123456", "Cannot Detect"},     // six digits are not an Excel serial
    {"0.5", "Excel Time"},           // before Excel DateTime
    // Normalisation: blanks, case and enclosing quotes.
    {"  \"2020-01-02\"  ", "yyyy-mm-dd"},
    {"'2020-01-02'", "yyyy-mm-dd"},
    {"\"'2020-01-02'\"", "yyyy-mm-dd"},
    {"\t2020-01-02 10:20:30\r\n", "yyyy-mm-dd hh24:mi:ss"},
    {"isodate(\"2020-01-02\")", "ISODate"},
    {"ISODate and anything after", "ISODate"},
    {"05 Mär 2020", "dd mon yyyy"},  // a month word of any language
    // Not dates.
    {"", "Cannot Detect"},
    {"\"\"", "Cannot Detect"},
    {"John Smith", "Cannot Detect"},
    {"http://example.org/resource/2020-01-02", "Cannot Detect"},
    {"123456.5", "Cannot Detect"},         // six digits before the point are too many for Excel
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
    EXPECT_EQ(Detector.Pattern(0),
              R"re(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re");
    EXPECT_EQ(Detector.Pattern(25), R"re(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)re");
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
                case 0: if (Pos < Text.size()) Text.erase(Pos, 1); break;
                case 1: Text.insert(Pos, Piece()); break;
                case 2: if (Pos < Text.size()) Text.replace(Pos, 1, Piece()); break;
                default: Text = Text.substr(0, Pos); break;
                }
            }
            if (!Text.empty() && (static_cast<unsigned char>(Text.front()) <= ' ' ||
                                  static_cast<unsigned char>(Text.back()) <= ' '))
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
