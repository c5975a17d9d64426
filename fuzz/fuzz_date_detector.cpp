// Bytes -> the date format detector, then the value prepared for the database under the
// detected format, under "detect per record" and as a forced spreadsheet serial number; the value
// read by the detected format as a model, whose canonical text must read back unchanged; and
// the bytes split into a model and a value of their own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/UDateFormatDetector.h"
#include "formats/UDateFormatModel.h"
#include "formats/UDateFormatParser.h"
#include "fuzz/UFuzzSupport.h"
#include "platform/UQuillError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    static TDateFormatDetector Detector;
    static TDateFormatParser Parser;
    const std::string Value = fuzz::AsString(Data, Size);
    const std::string Format = Detector.Detect(Value);
    if (Parser.DetectFormat(Value) != Format)
        __builtin_trap(); // the parser's own detector disagrees with a fresh one
    for (const std::string& Setting : {Format, std::string(DetectPerRecordFormat), std::string("Excel DateTime")}) {
        try {
            (void)Parser.PrepareValue(Value, Setting);
        } catch (const EQuillError&) {
        }
    }
    TParsedDateTime Parsed;
    if (TDateFormatModel(Format).Parse(Value, Parsed)) {
        const std::string Canonical = FormatIsoDateTime(Parsed);
        const TDateFormatModel Again(Detector.Detect(Canonical));
        TParsedDateTime Reread;
        if (Again.IsUsable() && (!Again.Parse(Canonical, Reread) || FormatIsoDateTime(Reread) != Canonical))
            __builtin_trap(); // a canonical text the detector knows must read back as itself
    }
    const std::size_t Split = Value.find('\x01');
    if (Split != std::string::npos)
        (void)TDateFormatModel(Value.substr(0, Split)).Parse(Value.substr(Split + 1), Parsed);
    return 0;
}
