// Bytes -> the number shape detector and the conversion of the value into a plain number text,
// for both decimal separators and both targets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/UNumberFormatParser.h"
#include "fuzz/UFuzzSupport.h"
#include "platform/UQuillError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    using namespace quill;
    static const TNumberFormatParser Parsers[] = {TNumberFormatParser("."), TNumberFormatParser(",")};
    const std::string Value = fuzz::AsString(Data, Size);
    for (const auto& Parser : Parsers) {
        const TNumberFormat Shape = Parser.DetectNumberFormat(Value);
        if (Shape == nfUndefined)
            __builtin_trap();
        for (const char* Target : {"DB", "SQL"}) {
            try {
                (void)Parser.ConvertNumber(Value, Shape, Target);
            } catch (const EQuillError&) {
            }
        }
    }
    return 0;
}
