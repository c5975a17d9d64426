#pragma once
// The date format parser of the Postgres kind. Dates go to the server as the same canonical ISO
// 8601 text the Sqlite kind stores ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.fff]", a zone as "Z" or
// "+hh:mm"): it is what date, timestamp and timestamptz columns read whatever the session's
// DateStyle, and what COPY can carry, since no conversion function can wrap a value there.
#include "db/sqlite/USqliteDateFormatParser.h"

namespace quill {

class TPostgresDateFormatParser : public TSqliteDateFormatParser {
public:
    std::string ClassName() const override { return "TPostgresDateFormatParser"; }
};

} // namespace quill
