// Reading dates by format models: every detector format reads its representative value into the
// canonical layout, Oracle-style models typed by users, and the values a model must refuse.
#include <gtest/gtest.h>

#include "formats/UDateFormatDetector.h"
#include "formats/UDateFormatModel.h"
#include "tests/formats/UDateSamples.h"

using namespace quill;
using namespace quill::test;

namespace {

std::string Read(const char* Model, const char* Value)
{
    TParsedDateTime D;
    if (!TDateFormatModel(Model).Parse(Value, D))
        return "<refused>";
    return FormatIsoDateTime(D);
}

} // namespace

TEST(DateFormatModel, EveryDetectorFormatReadsItsRepresentativeValue)
{
    for (const TDetectCase& C : RepresentativeValues) {
        const TDateFormatModel Model(C.Format);
        EXPECT_EQ(Model.IsUsable(), *C.Canonical != '\0') << C.Format;
        if (Model.IsUsable()) {
            EXPECT_EQ(Read(C.Format, C.Value), C.Canonical) << C.Format << " <- " << C.Value;
        }
    }
}

TEST(DateFormatModel, ModelsAsUsersTypeThem)
{
    struct TCase {
        const char* Model;
        const char* Value;
        const char* Expected;
    };
    const TCase Cases[] = {
        // Two-digit years: 00-49 in this century, 50-99 in the last.
        {"DD-MON-RR", "05-MAR-78", "1978-03-05"},
        {"DD-MON-YY", "05-mar-49", "2049-03-05"},
        {"DD-MON-RR", "05-Mar-1978", "1978-03-05"}, // a full year where two digits are asked
        {"DD MONTH YYYY", "5 September 2006", "2006-09-05"},
        {"DD MON YYYY", "5 Sept. 2006", "2006-09-05"},
        {"fmDD.MM.YYYY", "5.1.2006", "2006-01-05"},
        {"YYYY-MM-DD\"T\"HH24:MI:SS.FF3", "2006-02-27T09:00:00.5", "2006-02-27 09:00:00.5"},
        {"YYYY-MM-DD HH12:MI A.M.", "2006-02-27 12:05 a.m.", "2006-02-27 00:05:00"},
        {"YYYY-MM-DD HH12:MI PM", "2006-02-27 12:05 PM", "2006-02-27 12:05:00"},
        {"YYYY-MM-DD HH24:MI TZH:TZM", "2006-02-27 09:00 -05:30", "2006-02-27 09:00:00-05:30"},
        {"YYYY-MM-DD HH24:MI TZR", "2006-02-27 09:00 Europe/Berlin", "2006-02-27 09:00:00 Europe/Berlin"},
        {"YYYY-MM-DD HH24:MI TZR", "2006-02-27 09:00 UTC", "2006-02-27 09:00:00Z"},
        // Blanks, case and quotes around the value, as the detector takes them.
        {"yyyy-mm-dd", "  '2006-02-27'\t", "2006-02-27"},
        {"yyyy-mm-dd hh24:mi:ss", "2006-02-27   09:00:00", "2006-02-27 09:00:00"},
        {"yyyy-mm-dd", "2000-02-29", "2000-02-29"},
        // As with Oracle, one separator stands for another; letters and digits must match.
        {"yyyy.mm.dd hh24:mi:ss.fff", "2020/01/02 10:00:00.123", "2020-01-02 10:00:00.123"},
        {"yyyy-mm-dd", "2006/02/27", "2006-02-27"},
        // An offset without its sign after a blank, as the detector takes it.
        {"dd/mon/yyyy:hh24:mi:ss TZR", "10/Oct/2000:13:55:36 0700", "2000-10-10 13:55:36+07:00"},
        // Not dates, or not written as the model says.
        {"yyyy-mm-dd", "2006-02-30", "<refused>"},
        {"yyyy-mm-dd", "1900-02-29", "<refused>"},
        {"yyyy-mm-dd", "2006-13-01", "<refused>"},
        {"yyyy-mm-dd", "0000-01-01", "<refused>"},
        {"yyyy-mm-dd", "2006-02-27T09:00:00", "<refused>"},
        {"yyyy-mm-dd", "", "<refused>"},
        {"hh24:mi:ss", "24:00:00", "<refused>"},
        {"hh24:mi:ss", "10:60:00", "<refused>"},
        {"hh:mi AM", "13:00 PM", "<refused>"},
        {"hh:mi AM", "0:30 AM", "<refused>"},
        {"hh24:mi:ss AM", "13:30:00 AM", "<refused>"},
        {"yyyy-mm-dd hh24:mi:ssTZR", "2020-01-02 10:20:305", "<refused>"},
        {"yyyy-mm-dd hh24:mi TZR", "2020-01-02 10:20 07000", "<refused>"},
        {"yyyymmdd", "200602", "<refused>"},
        {"dd mon yyyy", "05 Foo 2006", "<refused>"},
        {"dd mon yyyy", "05 Ma 2006", "<refused>"},
        {"yyyy-mm-dd hh24:mi TZR", "2006-02-27 09:00 +15:00", "<refused>"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Read(C.Model, C.Value), C.Expected) << C.Model << " <- '" << C.Value << "'";
}

TEST(DateFormatModel, SpecialFormatNamesAreNoModels)
{
    for (const char* Name :
         {"ISODate", CannotDetectFormat, "N/A", "sysdate", "Excel Date", "Auto Detect", "detect per record", ""})
        EXPECT_FALSE(TDateFormatModel(Name).IsUsable()) << Name;
}
