#pragma once
// A date format parser that hands every date over in one canonical ISO 8601 text ("YYYY-MM-DD",
// "YYYY-MM-DD HH:MM:SS[.fff]", a zone kept as "Z" or "+hh:mm"), for kinds where no conversion
// function can wrap a value: Sqlite (no date type; the text sorts and compares as dates) and
// Postgres (COPY carries no expressions; every date column reads the text whatever DateStyle).
// Format models stay detector format names (any Oracle-style model typed by the user is read as
// well).
#include <memory>
#include <string>
#include <unordered_map>

#include "formats/UDateFormatModel.h"
#include "formats/UDateFormatParser.h"

namespace quill {

class TIsoDateFormatParser : public TDateFormatParser {
public:
    TIsoDateFormatParser();
    void PostProcess() override;
    std::string ClassName() const override { return "TIsoDateFormatParser"; }

private:
    // FValue read by FFormat, or by its own detected format when it is written otherwise, in
    // the canonical layout. Raises EQuillError for a value that is no date of either.
    void Normalise();
    const TDateFormatModel& ModelOf(const std::string& Format);

    std::unordered_map<std::string, std::unique_ptr<TDateFormatModel>> FModels;
};

} // namespace quill
