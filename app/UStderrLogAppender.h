#pragma once
// Error-level lines of the command-line log, also on standard error: a run started by hand
// shows why it failed without opening the log file.
#include <iosfwd>
#include <string>

#include "logging/ULog.h"

namespace quill {

class TStderrLogAppender : public TLogAppender {
public:
    // Lines read ProgramName + ": " + the tagged message without its tag ("quillmore: error: ...").
    explicit TStderrLogAppender(std::string ProgramName, std::ostream* Out = nullptr);
    void Append(const std::string& Text) override;

private:
    std::string FProgramName;
    std::ostream* FOut;
};

} // namespace quill
