/*
 * Writes text through a raw file descriptor: OpenFile keeps any earlier file of the name as its
 * .bak, WriteText encodes and appends, and CloseFile reports a failed close. WriteAll adds to
 * FWrittenBytes only after a whole text has landed, and on a failed write it truncates the file
 * back to that count. WriteBytes is the one place where bytes reach the descriptor.
 */
#include "engine/UFlatFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/UQuillError.h"

namespace quill {

TFlatFileWriter::~TFlatFileWriter()
{
    // A destructor must not throw; a failed close was the caller's to see in AfterWork.
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
}

void TFlatFileWriter::OpenFile()
{
    // Opening again first closes any file that is still open.
    CloseFile();
    EnsureFolder();
    namespace fs = std::filesystem;
    std::error_code Ec;
    if (fs::exists(FFileName, Ec)) {
        const std::string Bak = FFileName + ".bak";
        // An older .bak is removed before the rename, and a failure to remove it stops the open.
        if (fs::exists(Bak, Ec) && !fs::remove(Bak, Ec))
            throw EInOutError("Can not delete file: " + Bak + " (" + Ec.message() + ")");
        fs::rename(FFileName, Bak, Ec);
        if (Ec)
            throw EInOutError("Can not rename file: " + FFileName + " to " + Bak + " (" + Ec.message() + ")");
    }
    // O_TRUNC empties whatever file is found under the name at this point; the 0666 mode is
    // narrowed by the process umask.
    FHandle = ::open(FFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
        throw EInOutError("Can not create file: " + FFileName + " (" + std::strerror(errno) + ")");
    // The count restarts before the BOM is written, so the mark itself is part of WrittenBytes.
    FWrittenBytes = 0;
    const std::string Bom = EncodingBom(FEncoding);
    if (!Bom.empty())
        WriteAll(Bom);
}

void TFlatFileWriter::CloseFile()
{
    if (FHandle < 0)
        return;
    const int Handle = FHandle;
    // The handle is cleared before close, so a close that fails and throws is not attempted again
    // by the destructor.
    FHandle = -1;
    if (::close(Handle) != 0)
        throw EInOutError("Can not write file: " + FFileName + " (" + std::strerror(errno) + ")");
}

void TFlatFileWriter::AfterWork()
{
    CloseFile();
}

ssize_t TFlatFileWriter::WriteBytes(int Handle, const char* Data, std::size_t Size)
{
    return ::write(Handle, Data, Size);
}

void TFlatFileWriter::WriteAll(const std::string& Bytes)
{
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = WriteBytes(FHandle, Bytes.data() + Done, Bytes.size() - Done);
        // A write interrupted by a signal is retried.
        if (N < 0 && errno == EINTR)
            continue;
        // A zero return is reported as a full disk.
        if (N <= 0) {
            // errno is saved before ftruncate and lseek can change it; cutting back is needed only
            // when part of the text already reached the file.
            const int Error = N < 0 ? errno : ENOSPC;
            // Nothing of this text stays: the file ends after the last whole text.
            if (Done > 0 && ::ftruncate(FHandle, static_cast<off_t>(FWrittenBytes)) == 0)
                ::lseek(FHandle, static_cast<off_t>(FWrittenBytes), SEEK_SET);
            throw EInOutError("Can not write file: " + FFileName + " (" + std::strerror(Error) + ")");
        }
        Done += static_cast<std::size_t>(N);
    }
    // Added only after success, so FWrittenBytes is always the length to cut back to.
    FWrittenBytes += static_cast<int64_t>(Bytes.size());
}

void TFlatFileWriter::WriteText(const std::string& Text)
{
    if (FHandle < 0)
        throw EInOutError("File is not open: " + FFileName);
    if (Text.empty())
        return;
    WriteAll(EncodeText(Text, FEncoding));
}

} // namespace quill
