#pragma once
// The date format parser of the Sqlite kind. Sqlite has no date type and no conversion function
// wraps a parameter, so the parser hands every date over in one canonical ISO 8601 text
// ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.fff]", a zone kept as "Z" or "+hh:mm"), which sorts and
// compares as dates and is what Sqlite's date functions read. Format models stay detector format
// names (any Oracle-style model typed by the user is read as well).
#include <memory>
#include <string>
#include <unordered_map>

#include "formats/UDateFormatModel.h"
#include "formats/UDateFormatParser.h"

namespace quill {

class TSqliteDateFormatParser : public TDateFormatParser {
public:
    TSqliteDateFormatParser();
    void PostProcess() override;
    std::string ClassName() const override { return "TSqliteDateFormatParser"; }

private:
    // FValue read by FFormat, or by its own detected format when it is written otherwise, in
    // the canonical layout. Raises EQuillError for a value that is no date of either.
    void Normalise();
    const TDateFormatModel& ModelOf(const std::string& Format);

    std::unordered_map<std::string, std::unique_ptr<TDateFormatModel>> FModels;
};

} // namespace quill
