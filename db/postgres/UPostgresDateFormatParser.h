#pragma once
// The date format parser of the Postgres kind. Every date goes to the server in one canonical
// ISO 8601 text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.fff]", a zone kept as "Z" or "+hh:mm"):
// it is what date, timestamp and timestamptz columns read whatever the session's DateStyle, and
// what COPY can carry, since no conversion function can wrap a value there. Format models stay
// detector format names (any Oracle-style model typed by the user is read as well).
#include <memory>
#include <string>
#include <unordered_map>

#include "formats/UDateFormatModel.h"
#include "formats/UDateFormatParser.h"

namespace quill {

class TPostgresDateFormatParser : public TDateFormatParser {
public:
    TPostgresDateFormatParser();
    void PostProcess() override;
    std::string ClassName() const override { return "TPostgresDateFormatParser"; }

private:
    // FValue read by FFormat, or by its own detected format when it is written otherwise, in
    // the canonical layout. Raises EQuillError for a value that is no date of either.
    void Normalise();
    const TDateFormatModel& ModelOf(const std::string& Format);

    std::unordered_map<std::string, std::unique_ptr<TDateFormatModel>> FModels;
};

} // namespace quill
