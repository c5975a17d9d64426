#pragma once
// The date format parser of the Postgres kind: dates go over as canonical ISO 8601 text, since
// COPY carries no expressions, and date, timestamp and timestamptz columns read the ISO text whatever the session's DateStyle.
#include <string>

#include "formats/UIsoDateFormatParser.h"

namespace quill {

class TPostgresDateFormatParser : public TIsoDateFormatParser {
public:
    std::string ClassName() const override { return "TPostgresDateFormatParser"; }
};

} // namespace quill
