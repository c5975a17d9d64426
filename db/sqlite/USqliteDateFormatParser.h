#pragma once
// The date format parser of the Sqlite kind: dates go over as canonical ISO 8601 text, since
// Sqlite has no date type and no conversion function wraps a parameter.
#include <string>

#include "formats/UIsoDateFormatParser.h"

namespace quill {

class TSqliteDateFormatParser : public TIsoDateFormatParser {
public:
    std::string ClassName() const override { return "TSqliteDateFormatParser"; }
};

} // namespace quill
