/*
 * Turns status events into log lines: errors and messages as their own text, and a summary at the
 * end of each item.
 */
#include "engine/ULogConvertOutputer.h"

#include "engine/UConvertStatus.h"
#include "engine/UProgressMonitor.h"

namespace quill {

void TLogConvertOutputer::OnError()
{
    WriteLine(FStatus->FErrorText);
}

void TLogConvertOutputer::OnMessage()
{
    WriteLine(FStatus->FMessage);
}

void TLogConvertOutputer::OnEnd()
{
    if (!FStatus->FSourceDesc.empty() && !FStatus->FDestDesc.empty()) {
        WriteLine(FStatus->FSourceDesc);
        WriteLine(FStatus->FDestDesc);
    }
    std::string Summary = std::to_string(FStatus->FConverted) + " records" +
                          "    Elapsed: " + FormatDuration(true, FStatus->GetElapsed());
    // For example "120 records    Elapsed: 00:00:01.250.  3 rows can not convert."
    if (FStatus->FErrors > 0)
        Summary += ".  " + std::to_string(FStatus->FErrors) + " rows can not convert.";
    WriteLine(Summary);
}

} // namespace quill
