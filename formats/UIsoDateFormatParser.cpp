#include "formats/UIsoDateFormatParser.h"

#include <ctime>

#include "formats/UDateFormatDetector.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

TIsoDateFormatParser::TIsoDateFormatParser() : TDateFormatParser(TDeferInitialise{})
{
    Initialise();
}

void TIsoDateFormatParser::PostProcess()
{
    TranslateAmPm();
    TranslateMonthNames();
    UnwrapISODate();
    if (LowerCase(FValue) == "sysdate") {
        const std::time_t Now = std::time(nullptr);
        std::tm Local{};
        localtime_r(&Now, &Local);
        char Buf[32];
        std::strftime(Buf, sizeof Buf, "%Y-%m-%d %H:%M:%S", &Local);
        FValue = Buf;
        return;
    }
    // Spreadsheet serial numbers were turned into the canonical layout already.
    if (StartsText("Excel ", FFormat))
        return;
    Normalise();
}

const TDateFormatModel& TIsoDateFormatParser::ModelOf(const std::string& Format)
{
    auto It = FModels.find(Format);
    if (It == FModels.end())
        It = FModels.emplace(Format, std::make_unique<TDateFormatModel>(Format)).first;
    return *It->second;
}

void TIsoDateFormatParser::Normalise()
{
    TParsedDateTime Parsed;
    const TDateFormatModel& Model = ModelOf(FFormat);
    if (Model.Parse(FValue, Parsed)) {
        FValue = FormatIsoDateTime(Parsed);
        return;
    }
    // A value written otherwise than its column's format (or a column whose format is no
    // model, such as "ISODate"): read it by its own layout rather than store it as written.
    const std::string Own = FDetector->Detect(FValue);
    if (Own != FFormat && ModelOf(Own).Parse(FValue, Parsed)) {
        FValue = FormatIsoDateTime(Parsed);
        return;
    }
    if (Model.IsUsable())
        throw EQuillError("'" + FValue + "' is not a valid date for the format '" + FFormat + "'");
    // Nothing says what the text is: it is kept as written.
}

} // namespace quill
