/*
 * Builds the Sqlite date parser and, after parsing, turns values into ISO text, replacing
 * "sysdate" with the current local time.
 */
#include "db/sqlite/USqliteDateFormatParser.h"

#include <ctime>

#include "platform/UStrings.h"

namespace quill {

TSqliteDateFormatParser::TSqliteDateFormatParser() : TDateFormatParser(TDeferInitialise{})
{
    Initialise();
}

void TSqliteDateFormatParser::PostProcess()
{
    TranslateAmPm();
    TranslateMonthNames();
    UnwrapISODate();
    // Checked after the translations and in any case, so "SYSDATE" becomes "YYYY-MM-DD HH:MM:SS"
    // text of the local clock.
    if (LowerCase(FValue) == "sysdate") {
        const std::time_t Now = std::time(nullptr);
        std::tm Local{};
        localtime_r(&Now, &Local);
        char Buf[32];
        std::strftime(Buf, sizeof Buf, "%Y-%m-%d %H:%M:%S", &Local);
        FValue = Buf;
    }
}

} // namespace quill
