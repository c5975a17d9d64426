#pragma once
// The date format parser of the Oracle kind: Oracle format models ("YYYY-MM-DD HH24:MI:SS.FF3"),
// TO_DATE / TO_TIMESTAMP / TO_TIMESTAMP_TZ templates, and values prepared for them.
#include "formats/UDateFormatParser.h"

namespace quill {

class TOracleDateFormatParser : public TDateFormatParser {
public:
    TOracleDateFormatParser();

    // Seven-digit fractions, which Oracle's models take at most six of.
    void InitSpecialFormats() override;
    void FixSpecialValue() override;
    // Local AM/PM markers and month names to English, ISODate("...") unwrapped, "sysdate"
    // replaced by the current local time.
    void PostProcess() override;
    // "yyyy-mm-ddThh24:mi:ss.fffZ" -> YYYY-MM-DD"T"HH24:MI:SS.FF3"Z".
    std::string TranslateFormat(const std::string& Format) const override;
    std::string GetSqlDateExpression(const std::string& Format, TDateTargetType FieldType) const override;
    std::string ClassName() const override { return "TOracleDateFormatParser"; }

protected:
    void ReplaceSysdate();
};

// The picture that ReplaceSysdate renders the current time with for a date format setting
// ("YYYY-MM-DD HH24:MI:SS" -> "YYYY-MM-DD HH:NN:SS").
std::string SysdatePicture(const std::string& FormatSetting);
// Renders a local date-time with a picture of YYYY, YY, MM, MON, DD, HH, NN, SS and AM/PM
// (without regard to case); quoted text is copied without its quotes, anything else as it is.
std::string FormatDateTimePicture(const std::string& Picture, const struct tm& Time);

} // namespace quill
