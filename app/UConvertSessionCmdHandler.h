#pragma once
// Runs one saved session from the command line: loads it, runs it through the factory's
// executor with a log outputer on the log file, and tells how its items ended.
#include <memory>
#include <string>

namespace quill {

class TConvertSession;
class TIniFile;
class TSessionObjectFactory;

class TConvertSessionCmdHandler {
public:
    // Lent; must outlive the handler.
    explicit TConvertSessionCmdHandler(TSessionObjectFactory& Factory) : FFactory(Factory) {}

    // True when the run succeeded and every item ended "Success". A failure to load the
    // session raises (the caller logs it), except one of reading its source, which fails the
    // item: false. Items that failed or partly failed are logged at error level to "cmdline";
    // what was skipped of a source goes to standard error as a warning.
    bool Execute(const std::string& SessionFile, const std::string& LogFile);
    // The same for a session file the caller has read.
    bool Execute(const TIniFile& Session, const std::string& LogFile);
    // The same for a session already loaded; Name begins its messages ("session <file>" above,
    // "import <source>" for a one-line import). The executor and outputer are made for SessionFile.
    bool ExecuteSession(std::unique_ptr<TConvertSession> Session, const std::string& SessionFile,
                        const std::string& Name, const std::string& LogFile);

private:
    TSessionObjectFactory& FFactory;
};

} // namespace quill
