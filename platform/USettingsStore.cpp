/*
 * Runs a registry-like tree of keys and named values on top of one INI file, where a key path such
 * as "A\B" is the name of a section and its subkeys are the sections whose names continue it after
 * a backslash. Every call normalises its key path first, so leading or trailing backslashes do not
 * matter. Reads open the file anew each time, so they see what other processes have written.
 * Writes go through Modify, which takes the cross-process lock, reloads the file, applies the
 * change, and saves only when the change reports that it did something.
 */
#include "platform/USettingsStore.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UStrings.h"

namespace fs = std::filesystem;

namespace quill {

namespace {

// "\Software\Parvane\" and "Software\Parvane" name the same key.
std::string NormalKey(const std::string& KeyPath)
{
    // Trims the path and then strips only the outer backslashes, so "\A\B\" gives "A\B" (First 1,
    // Last 3). A path made only of backslashes, or an empty one, gives the empty root key.
    std::string Key = Trim(KeyPath);
    std::size_t First = Key.find_first_not_of('\\');
    if (First == std::string::npos)
        return std::string();
    std::size_t Last = Key.find_last_not_of('\\');
    return Key.substr(First, Last - First + 1);
}

// True when Section lies strictly beneath Key. For Key "A", "A\B" passes (3 > 2 and Section[1] is
// '\'), while "AB" and "A\" fail. Under the empty root, every named section is below.
bool IsBelow(const std::string& Section, const std::string& Key)
{
    if (Key.empty())
        return !Section.empty();
    return Section.size() > Key.size() + 1 && Section[Key.size()] == '\\' && StartsText(Key, Section);
}

// Serialises read-modify-write cycles of processes sharing the store; the file itself is always
// replaced whole, so readers need no lock.
class TStoreLock {
public:
    // Creates the folder and, with O_EXCL, an empty store file only when none exists, leaving an
    // existing file as it is. A failure to create the folder is ignored here. The exclusive flock
    // is retried when a signal interrupts it.
    explicit TStoreLock(const std::string& FileName)
    {
        std::error_code Ec;
        fs::path Folder = fs::path(FileName).parent_path();
        if (!Folder.empty())
            fs::create_directories(Folder, Ec);
        // The store holds enciphered passwords: keep it to the user.
        int Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Fd >= 0)
            close(Fd);
        FFd = open((FileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Without a lock file the change still happens; UpdateFile reports a folder we cannot write.
        if (FFd >= 0)
            while (flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~TStoreLock()
    {
        if (FFd >= 0)
            close(FFd); // releases the lock
    }
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

private:
    int FFd = -1;
};

template <typename TChange>
void Modify(const std::string& FileName, TChange Change)
{
    // The lock is taken before the INI is read and released only after Ini is destroyed, so the
    // whole read, change and save runs under it.
    TStoreLock Lock(FileName);
    TIniFile Ini(FileName);
    if (Change(Ini))
        Ini.UpdateFile();
}

} // namespace

TSettingsStore::TSettingsStore() : FFileName(DefaultFileName()) {}

TSettingsStore::TSettingsStore(std::string FileName) : FFileName(std::move(FileName)) {}

std::string TSettingsStore::DefaultFileName()
{
    return GetUserConfigHome() + "/Parvane/registry.ini";
}

bool TSettingsStore::KeyExists(const std::string& KeyPath) const
{
    std::string Key = NormalKey(KeyPath);
    // Scans every section rather than looking one up, because a key with no section of its own can
    // still exist through its subkeys.
    TIniFile Ini(FFileName);
    // A key exists as soon as one of its subkeys does, as in the registry.
    for (const std::string& Section : Ini.ReadSections())
        if (SameText(Section, Key) || IsBelow(Section, Key))
            return true;
    return false;
}

bool TSettingsStore::ValueExists(const std::string& KeyPath, const std::string& Name) const
{
    return TIniFile(FFileName).ValueExists(NormalKey(KeyPath), Name);
}

std::string TSettingsStore::ReadString(const std::string& KeyPath, const std::string& Name,
                                       const std::string& Default) const
{
    return TIniFile(FFileName).ReadString(NormalKey(KeyPath), Name, Default);
}

int64_t TSettingsStore::ReadInteger(const std::string& KeyPath, const std::string& Name, int64_t Default) const
{
    return TIniFile(FFileName).ReadInteger(NormalKey(KeyPath), Name, Default);
}

bool TSettingsStore::ReadBool(const std::string& KeyPath, const std::string& Name, bool Default) const
{
    return TIniFile(FFileName).ReadBool(NormalKey(KeyPath), Name, Default);
}

void TSettingsStore::WriteString(const std::string& KeyPath, const std::string& Name, const std::string& Value)
{
    Modify(FFileName, [&](TIniFile& Ini) {
        Ini.WriteString(NormalKey(KeyPath), Name, Value);
        return true;
    });
}

void TSettingsStore::WriteInteger(const std::string& KeyPath, const std::string& Name, int64_t Value)
{
    // Integers are stored as their decimal text.
    WriteString(KeyPath, Name, IntToStr(Value));
}

void TSettingsStore::WriteBool(const std::string& KeyPath, const std::string& Name, bool Value)
{
    // Booleans are stored as "1" or "0".
    WriteString(KeyPath, Name, Value ? "1" : "0");
}

void TSettingsStore::CreateKey(const std::string& KeyPath)
{
    std::string Key = NormalKey(KeyPath);
    if (Key.empty())
        return;
    Modify(FFileName, [&](TIniFile& Ini) {
        // Returning false skips rewriting the file when the key is already there.
        if (Ini.SectionExists(Key))
            return false;
        Ini.CreateSection(Key);
        return true;
    });
}

std::vector<std::string> TSettingsStore::GetKeyNames(const std::string& KeyPath) const
{
    std::string Key = NormalKey(KeyPath);
    // Skip jumps past "Key\". With Key "A" and section "A\B\C", Skip is 2, the next backslash is
    // at 3, and the name is "B". Under the root, Skip is 0 and the first path part is taken.
    std::size_t Skip = Key.empty() ? 0 : Key.size() + 1;
    std::vector<std::string> Names;
    for (const std::string& Section : TIniFile(FFileName).ReadSections()) {
        if (!IsBelow(Section, Key))
            continue;
        std::string Name = Section.substr(Skip, Section.find('\\', Skip) - Skip);
        // A doubled backslash right after the key yields an empty part, and that part is not a
        // name.
        if (Name.empty())
            continue;
        bool Known = false;
        // Names that differ only as SameText judges them are listed once, keeping the first
        // spelling found.
        for (const std::string& Seen : Names)
            Known = Known || SameText(Seen, Name);
        if (!Known)
            Names.push_back(Name);
    }
    return Names;
}

std::vector<std::string> TSettingsStore::GetValueNames(const std::string& KeyPath) const
{
    return TIniFile(FFileName).ReadSection(NormalKey(KeyPath));
}

void TSettingsStore::DeleteKey(const std::string& KeyPath)
{
    std::string Key = NormalKey(KeyPath);
    // The root is not a key that can go.
    if (Key.empty())
        return;
    Modify(FFileName, [&](TIniFile& Ini) {
        bool Changed = false;
        // Erases the key's own section together with every section beneath it, and saves only if
        // at least one of them was found.
        for (const std::string& Section : Ini.ReadSections())
            if (SameText(Section, Key) || IsBelow(Section, Key)) {
                Ini.EraseSection(Section);
                Changed = true;
            }
        return Changed;
    });
}

void TSettingsStore::DeleteValue(const std::string& KeyPath, const std::string& Name)
{
    Modify(FFileName, [&](TIniFile& Ini) {
        std::string Key = NormalKey(KeyPath);
        if (!Ini.ValueExists(Key, Name))
            return false;
        Ini.DeleteKey(Key, Name);
        return true;
    });
}

} // namespace quill
