/*
 * Replaces a file's content with a single rename. The bytes go to an exclusively created temporary
 * file beside the target; the file then gets its mode, is optionally synced, closed and renamed
 * over the target. A failing step returns its errno, and the temporary file is then removed.
 */
#include "platform/UFileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {

int ReplaceFileContents(const std::string& Target, std::string_view Bytes, std::optional<mode_t> Mode, bool Sync)
{
    // An explicit mode is applied only after the file is complete: until then nobody else may
    // read it (it may hold a password).
    const mode_t CreateMode = Mode ? 0600 : 0666;
    std::string Temp;
    int Fd = -1;
    // O_EXCL makes open fail when the name exists, so a name left by an earlier run is skipped.
    // After 100 taken suffixes the function gives up with EEXIST.
    for (int Attempt = 0; Fd < 0 && Attempt < 100; ++Attempt) {
        Temp = Target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(Attempt);
        Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreateMode);
        if (Fd < 0 && errno != EEXIST)
            return errno;
    }
    if (Fd < 0)
        return EEXIST;

    int Error = 0;
    if (!Mode) {
        struct stat Old;
        // When the target does not exist yet, the create mode 0666 less the umask stays.
        if (stat(Target.c_str(), &Old) == 0)
            (void)fchmod(Fd, Old.st_mode & 07777);
    }
    std::size_t Done = 0;
    while (Error == 0 && Done < Bytes.size()) {
        const ssize_t n = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write continues from Done.
            if (errno == EINTR)
                continue;
            Error = errno;
            break;
        }
        Done += static_cast<std::size_t>(n);
    }
    if (Error == 0 && Mode && fchmod(Fd, *Mode) != 0)
        Error = errno;
    if (Error == 0 && Sync && fsync(Fd) != 0)
        Error = errno;
    if (close(Fd) != 0 && Error == 0)
        Error = errno;
    if (Error == 0 && rename(Temp.c_str(), Target.c_str()) != 0)
        Error = errno;
    if (Error != 0)
        unlink(Temp.c_str());
    return Error;
}

} // namespace quill
