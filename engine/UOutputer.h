#pragma once
// Where a session run says what it has to say: the window's message list, the command-line log.
// Every line also goes to the log file when one is set (timestamped).
#include <string>

namespace quill {

class TOutputer {
public:
    virtual ~TOutputer() = default;

    // --- virtual operations ---
    virtual void Attach() = 0; // connect to what it reports on
    virtual void Clear() {}
    // Appends Text to the log file when one is set. A log file that cannot be written does
    // not stop the run: the first failure of each file goes to the error log.
    virtual void WriteLine(const std::string& Text);

    void SetLogFile(const std::string& FileName);
    const std::string& LogFile() const { return FLogFile; }

protected:
    std::string FLogFile;

private:
    bool FLogFileFailed = false;
};

} // namespace quill
