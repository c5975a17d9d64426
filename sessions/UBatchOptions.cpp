#include "sessions/UBatchOptions.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UQuillError.h"

namespace quill {

namespace {

std::string WithExtension(const std::string& FileName, const char* Extension)
{
    std::filesystem::path Path(FileName);
    Path.replace_extension(Extension);
    return Path.string();
}

// The script runs from cron or another folder: every name in it must not depend on the folder
// it was written in.
std::string AbsolutePath(const std::string& FileName)
{
    if (FileName.empty())
        return FileName;
    std::error_code Error;
    const std::filesystem::path Path = std::filesystem::absolute(FileName, Error);
    return Error ? FileName : Path.lexically_normal().string();
}

} // namespace

std::string RunningExecutable()
{
    std::error_code Error;
    const auto Path = std::filesystem::read_symlink("/proc/self/exe", Error);
    return Error ? std::string() : Path.string();
}

std::string ShellQuote(const std::string& Text)
{
    std::string Result = "'";
    for (const char C : Text) {
        if (C == '\'')
            Result += "'\\''";
        else
            Result += C;
    }
    return Result + "'";
}

namespace {

// Whether Text at Pos begins " name=\"" (the next parameter of a command-line text).
bool IsNextParameter(const std::string& Text, std::size_t Pos)
{
    if (Pos >= Text.size() || Text[Pos] != ' ')
        return false;
    std::size_t i = Pos + 1;
    while (i < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[i])) != 0 || Text[i] == '_'))
        ++i;
    return i > Pos + 1 && i + 1 < Text.size() && Text[i] == '=' && Text[i + 1] == '"';
}

} // namespace

std::string MaskPassword(const std::string& Text)
{
    static const std::string Marker = "password=\"";
    const std::size_t Pos = Text.find(Marker);
    if (Pos == std::string::npos)
        return Text;
    std::string Result = Text.substr(0, Pos) + Marker + "******\"";
    // The values are not escaped, so a password may hold a quotation mark: the value ends at the
    // quotation mark that ends the text or comes before the next name="...", never earlier.
    for (std::size_t Close = Text.find('"', Pos + Marker.size()); Close != std::string::npos;
         Close = Text.find('"', Close + 1)) {
        if (Close + 1 == Text.size() || IsNextParameter(Text, Close + 1)) {
            Result += Text.substr(Close + 1);
            break;
        }
    }
    return Result;
}

TBatchOptions::TBatchOptions() : FExecutable(RunningExecutable()) {}

bool TBatchOptions::Validate()
{
    FErrorMessage.clear();
    if (FSessionFile.empty())
        FErrorMessage = "Please enter sessoin file name.";
    else if (FLogFile.empty())
        FErrorMessage = "Please enter log file name.";
    else if (FBatchFile.empty())
        FErrorMessage = "Please enter batch file name.";
    return FErrorMessage.empty();
}

std::string TBatchOptions::GetBatchText() const
{
    return "#!/bin/sh\n" + ShellQuote(AbsolutePath(FExecutable)) + "  " + FParamName + "=" +
           ShellQuote(AbsolutePath(FSessionFile)) + " logfile=" + ShellQuote(AbsolutePath(FLogFile)) + "\n";
}

void TBatchOptions::CreateBatchFile()
{
    const std::string Text = GetBatchText();
    const int Fd = ::open(FBatchFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
    if (Fd < 0)
        throw EInOutError("Cannot create file \"" + FBatchFile + "\". " + std::strerror(errno));
    // An existing script keeps its mode on open; the new one must be ours alone.
    bool Ok = ::fchmod(Fd, 0700) == 0;
    std::size_t Done = 0;
    while (Ok && Done < Text.size()) {
        const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        Ok = N > 0;
        if (Ok)
            Done += static_cast<std::size_t>(N);
    }
    const int SavedErrno = errno;
    if (::close(Fd) != 0)
        Ok = false;
    if (!Ok)
        throw EInOutError("Cannot write file \"" + FBatchFile + "\". " + std::strerror(SavedErrno));
}

std::string TBatchOptions::DeriveLogFile(const std::string& SessionFile)
{
    return WithExtension(SessionFile, ".log");
}

std::string TBatchOptions::DeriveBatchFile(const std::string& SessionFile)
{
    return WithExtension(SessionFile, ".sh");
}

} // namespace quill
