#pragma once
// The content of one batch file: a POSIX shell script whose one command runs a saved session
// from the command line with a log file. The logon stays out of the script: the unattended run
// takes it from the session file's "TargetDB" section.
#include <string>

namespace quill {

class TBatchOptions {
public:
    TBatchOptions();
    virtual ~TBatchOptions() = default;

    std::string FParamName = "session";
    std::string FSessionFile;
    std::string FLogFile;
    std::string FBatchFile;
    std::string FErrorMessage;

    // --- virtual operations ---
    // Whether the batch file can be written; otherwise false with FErrorMessage set. The
    // names are only tested for being empty.
    virtual bool Validate();
    // Writes FBatchFile (replacing an earlier one), mode 0700: cron and scripts run it
    // without a terminal. Call only after Validate. Raises EInOutError.
    virtual void CreateBatchFile();

    // The script text: "#!/bin/sh", then the program, two blanks, session=..., one blank,
    // logfile=..., every path made absolute (cron runs the script from the home folder) and
    // quoted for the shell.
    std::string GetBatchText() const;

    // The program the script starts; the running executable unless set (tests, packaging).
    void SetExecutable(const std::string& FileName) { FExecutable = FileName; }
    const std::string& Executable() const { return FExecutable; }

    // The log and script names proposed for a session file: its extension (of the file name,
    // not of a folder) replaced by ".log" or ".sh".
    static std::string DeriveLogFile(const std::string& SessionFile);
    static std::string DeriveBatchFile(const std::string& SessionFile);

private:
    std::string FExecutable;
};

// For display: the value of the first password="..." becomes six asterisks; without a closing
// quotation mark nothing follows the mask. The value ends at the quotation mark before the next
// name="..." or the end, so a password holding a quotation mark shows none of its part. Other
// texts are returned unchanged.
std::string MaskPassword(const std::string& Text);

// Text as one shell word: between single quotes, an embedded ' written as '\''.
std::string ShellQuote(const std::string& Text);

// The running program's executable file (from /proc/self/exe), or "" when unknown.
std::string RunningExecutable();

} // namespace quill
