/*
 * Writes each appended log line to the given stream, or to standard error, prefixed with the
 * program name. A leading "[tag]\t" becomes "tag: ", and the terminal progress line is cleared
 * first when the stream is standard error.
 */
#include "app/UStderrLogAppender.h"

#include <iostream>

#include "app/UTerminalProgress.h"
#include "platform/UUrlText.h"

namespace quill {

TStderrLogAppender::TStderrLogAppender(std::string ProgramName, std::ostream* Out)
    : FProgramName(std::move(ProgramName)), FOut(Out != nullptr ? Out : &std::cerr)
{
    SetErrorLevel();
}

void TStderrLogAppender::Append(const std::string& Text)
{
    // "[error]\tmessage" -> "error: message"
    std::string Line = StripUrlUserInfo(Text);
    if (!Line.empty() && Line[0] == '[') {
        const std::size_t Close = Line.find("]\t");
        if (Close != std::string::npos)
            Line = Line.substr(1, Close - 1) + ": " + Line.substr(Close + 2);
    }
    if (FOut == &std::cerr)
        TTerminalProgress::Instance().Clear();
    *FOut << FProgramName << ": " << Line << std::endl;
}

} // namespace quill
