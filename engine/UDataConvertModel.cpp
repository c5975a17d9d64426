/*
 * Gives the model base its file loading and its description text, and provides the session file
 * helpers. These detect a stored password, write a session INI with owner-only mode when it holds
 * one, and copy a session file to its backup.
 */
#include "engine/UDataConvertModel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UFileReplace.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

void TDataConvertModel::LoadFromFile(const std::string& FileName, const std::string& Section)
{
    const TIniFile Ini(FileName);
    LoadFromIni(Ini, Section);
}

void TDataConvertModel::GetDescription(std::string& Text)
{
    Text = "DataConvertModel class " + ClassName();
}

bool HoldsStoredPassword(const TIniFile& Ini)
{
    // Checks every section; the first non-empty password key settles the answer.
    for (const std::string& Section : Ini.ReadSections())
        for (const char* Key : {"Password", "SSHPassword"})
            if (!Ini.ReadString(Section, Key, "").empty())
                return true;
    return false;
}

void UpdateSessionIniFile(TIniFile& Ini)
{
    if (HoldsStoredPassword(Ini)) {
        // TIniFile writes through a temporary file that takes the target's mode before any
        // content is written, so restricting the target first keeps the password private from
        // the first byte on.
        const std::string& Name = Ini.FileName();
        std::error_code Ec;
        std::filesystem::path Folder = std::filesystem::path(Name).parent_path();
        if (!Folder.empty())
            std::filesystem::create_directories(Folder, Ec);
        // O_NOFOLLOW makes open fail with ELOOP when the final path component is a symbolic link.
        // The retry opens without it, so a session file that is a link is followed.
        int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (Fd < 0 && errno == ELOOP)
            Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (Fd < 0)
            throw EInOutError("Cannot create file \"" + Name + "\". " + std::strerror(errno));
        // The mode is set explicitly because the 0600 given to open applies only when open creates
        // the file, not to an existing one.
        int Error = fchmod(Fd, 0600) == 0 ? 0 : errno;
        close(Fd);
        if (Error != 0)
            throw EInOutError("Cannot create file \"" + Name + "\". " + std::strerror(Error));
    }
    Ini.UpdateFile();
}

void BackupSessionFile(const std::string& FileName)
{
    struct stat Source;
    // A missing file or a path that is not a regular file gives no backup.
    if (stat(FileName.c_str(), &Source) != 0 || !S_ISREG(Source.st_mode))
        return;
    std::string Bytes;
    {
        std::ifstream In(FileName, std::ios::binary);
        if (!In)
            throw EInOutError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
        std::ostringstream Buffer;
        Buffer << In.rdbuf();
        Bytes = Buffer.str();
    }
    // Keeps the permission bits; with a stored password the group and other bits are cleared, so
    // 0644 becomes 0600.
    mode_t Mode = Source.st_mode & 07777;
    if (HoldsStoredPassword(TIniFile(FileName)))
        Mode &= 0600;

    // Replaced whole, and never readable by others while it is written.
    const std::string Target = FileName + ".bak";
    // ReplaceFileContents returns an errno code, zero on success.
    if (const int Error = ReplaceFileContents(Target, Bytes, Mode, false))
        throw EInOutError("Cannot create file \"" + Target + "\". " + std::strerror(Error));
}

} // namespace quill
