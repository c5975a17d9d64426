/*
 * Appends each line to the log file, if one is set, after passing it through StripUrlUserInfo, and
 * reports a failing file once to the error log.
 */
#include "engine/UOutputer.h"

#include "logging/ULog.h"
#include "platform/UUrlText.h"

namespace quill {

void TOutputer::SetLogFile(const std::string& FileName)
{
    FLogFile = FileName;
    // A new file gets its own first failure report.
    FLogFileFailed = false;
}

void TOutputer::WriteLine(const std::string& Text)
{
    if (FLogFile.empty())
        return;
    try {
        AppendLineToFile(FLogFile, StripUrlUserInfo(Text));
    } catch (const std::exception& E) {
        if (!FLogFileFailed) {
            FLogFileFailed = true;
            TLog::Logger().Error(std::string("Cannot write the log file: ") + E.what());
        }
    }
}

} // namespace quill
