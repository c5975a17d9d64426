// Bytes -> the date format detector, then the value prepared for the database under the
// detected format, under "detect per record" and as a forced spreadsheet serial number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/UDateFormatDetector.h"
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
        __builtin_trap();  // the parser's own detector disagrees with a fresh one
    for (const std::string& Setting : {Format, std::string(DetectPerRecordFormat), std::string("Excel DateTime")}) {
        try {
            (void)Parser.PrepareValue(Value, Setting);
        } catch (const EQuillError&) {
        }
    }
    return 0;
}
