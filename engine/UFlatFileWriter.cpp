#include "engine/UFlatFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/UQuillError.h"

namespace quill {

TFlatFileWriter::~TFlatFileWriter()
{
    // A destructor must not throw; a failed final flush was the caller's to see in AfterWork.
    FStream.reset();
}

void TFlatFileWriter::OpenFile()
{
    CloseFile();
    EnsureFolder();
    namespace fs = std::filesystem;
    std::error_code Ec;
    if (fs::exists(FFileName, Ec)) {
        const std::string Bak = FFileName + ".bak";
        if (fs::exists(Bak, Ec) && !fs::remove(Bak, Ec))
            throw EInOutError("Can not delete file: " + Bak + " (" + Ec.message() + ")");
        fs::rename(FFileName, Bak, Ec);
        if (Ec)
            throw EInOutError("Can not rename file: " + FFileName + " to " + Bak + " (" + Ec.message() + ")");
    }
    FStream.reset(std::fopen(FFileName.c_str(), "wb"));
    if (!FStream)
        throw EInOutError("Can not create file: " + FFileName + " (" + std::strerror(errno) + ")");
    const std::string Bom = EncodingBom(FEncoding);
    if (!Bom.empty() && std::fwrite(Bom.data(), 1, Bom.size(), FStream.get()) != Bom.size())
        throw EInOutError("Can not write file: " + FFileName);
}

void TFlatFileWriter::CloseFile()
{
    if (!FStream)
        return;
    std::FILE* F = FStream.release();
    // A full disk often shows only when the buffer is flushed at close: report it, lest a
    // truncated file pass for a complete one.
    if (std::fclose(F) != 0)
        throw EInOutError("Can not write file: " + FFileName + " (" + std::strerror(errno) + ")");
}

void TFlatFileWriter::AfterWork()
{
    CloseFile();
}

void TFlatFileWriter::WriteText(const std::string& Text)
{
    if (!FStream)
        throw EInOutError("File is not open: " + FFileName);
    const std::string Bytes = EncodeText(Text, FEncoding);
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), FStream.get()) != Bytes.size())
        throw EInOutError("Can not write file: " + FFileName + " (" + std::strerror(errno) + ")");
}

} // namespace quill
