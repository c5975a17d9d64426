#pragma once
// The date format parser of the Sqlite kind. Sqlite has no date type: dates are stored as ISO
// 8601 text and no conversion function wraps a parameter, so format models stay detector
// format names and values are handed over as prepared (local month and AM/PM names in English,
// ISODate("...") unwrapped, spreadsheet serial numbers and "sysdate" as ISO date-times).
#include "formats/UDateFormatParser.h"

namespace quill {

class TSqliteDateFormatParser : public TDateFormatParser {
public:
    TSqliteDateFormatParser();
    void PostProcess() override;
    std::string ClassName() const override { return "TSqliteDateFormatParser"; }
};

} // namespace quill
