/*
 * Resolves per-user folders by the XDG base-directory rules. Each getter reads its environment
 * variable, falls back to a path under the home folder, and strips trailing slashes.
 * GetDocumentsFolder also reads the documents entry of user-dirs.dirs in the config home.
 * GetAppDataFolder is the getter that touches the disk: it creates the missing folder chain with
 * private permissions and returns the folder with a trailing slash.
 */
#include "platform/UFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

std::string WithoutTrailingSeparator(std::string Path)
{
    // The size check keeps the root "/" from becoming empty; "/home/a//" becomes "/home/a".
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

// The XDG base directory rules ignore a variable that is empty or not an absolute path.
std::string XdgVariable(const char* Name)
{
    const char* Value = std::getenv(Name);
    if (Value == nullptr || Value[0] != '/')
        return std::string();
    return WithoutTrailingSeparator(Value);
}

// A value of user-dirs.dirs: a double-quoted "$HOME/…" or absolute path.
std::string UserDirsValue(std::string Value, const std::string& Home)
{
    Value = Trim(Value);
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
        Value = Value.substr(1, Value.size() - 2);
    if (Value == "$HOME")
        return Home;
    // rfind at 0 tests for the prefix, and substr(5) keeps the slash, so "$HOME/Docs" with Home
    // "/home/a" becomes "/home/a/Docs".
    if (Value.rfind("$HOME/", 0) == 0)
        Value = Home + Value.substr(5);
    // A relative value, or one starting with any other variable, is refused, and the caller falls
    // back.
    if (Value.empty() || Value[0] != '/')
        return std::string();
    return WithoutTrailingSeparator(Value);
}

std::string DocumentsFromUserDirs(const std::string& Home)
{
    // A missing file leaves the stream failed, so the loop never runs and the result is empty.
    std::ifstream In(GetUserConfigHome() + "/user-dirs.dirs");
    std::string Line;
    while (std::getline(In, Line)) {
        std::string Text = Trim(Line);
        if (Text.empty() || Text[0] == '#')
            continue;
        std::size_t Eq = Text.find('=');
        // Only the first uncommented XDG_DOCUMENTS_DIR line counts, even when its value is then
        // refused.
        if (Eq != std::string::npos && Trim(Text.substr(0, Eq)) == "XDG_DOCUMENTS_DIR")
            return UserDirsValue(Text.substr(Eq + 1), Home);
    }
    return std::string();
}

// Creates the missing folders of Path one by one; per the XDG rules new folders are private.
bool ForceFolders(const std::string& Path)
{
    struct stat St;
    if (stat(Path.c_str(), &St) == 0)
        return S_ISDIR(St.st_mode);
    // Recursion creates the parents first; Slash > 0 stops at the root, which is never created.
    std::size_t Slash = Path.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0 && !ForceFolders(Path.substr(0, Slash)))
        return false;
    if (mkdir(Path.c_str(), 0700) == 0)
        return true;
    // Another process may have created it in the meantime.
    return errno == EEXIST && stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

} // namespace

std::string GetHomeFolder()
{
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] != '\0')
        return WithoutTrailingSeparator(Home);
    long Size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when the system sets no limit; 16384 bytes are used then.
    std::vector<char> Buffer(Size > 0 ? static_cast<std::size_t>(Size) : 16384);
    passwd Entry;
    passwd* Found = nullptr;
    if (getpwuid_r(getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found != nullptr &&
        Found->pw_dir != nullptr)
        return WithoutTrailingSeparator(Found->pw_dir);
    // With neither HOME nor a password entry, the root folder serves as home.
    return "/";
}

std::string GetUserDataHome()
{
    std::string Dir = XdgVariable("XDG_DATA_HOME");
    return Dir.empty() ? GetHomeFolder() + "/.local/share" : Dir;
}

std::string GetUserConfigHome()
{
    std::string Dir = XdgVariable("XDG_CONFIG_HOME");
    return Dir.empty() ? GetHomeFolder() + "/.config" : Dir;
}

std::string GetDocumentsFolder()
{
    std::string Home = GetHomeFolder();
    if (const char* Value = std::getenv("XDG_DOCUMENTS_DIR")) {
        std::string Dir = UserDirsValue(Value, Home);
        if (!Dir.empty())
            return Dir;
    }
    std::string Dir = DocumentsFromUserDirs(Home);
    return Dir.empty() ? Home + "/Documents" : Dir;
}

std::string GetAppDataFolder(const std::string& Name)
{
    std::string Folder = GetUserDataHome();
    if (!Name.empty())
        Folder += "/" + Name;
    Folder = WithoutTrailingSeparator(Folder);
    if (!ForceFolders(Folder))
        throw EQuillError("Cannot create \"" + Folder + "\"");
    // Appending the separator to the root would give "//", so the root is returned as it is.
    return Folder == "/" ? Folder : Folder + "/";
}

std::string GetConfigIniPath()
{
    return GetAppDataFolder(ProductName) + "config.ini";
}

} // namespace quill
