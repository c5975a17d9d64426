#pragma once
// The framework base of a session: its file, the recent-files list of its kind, and the file
// dialog settings of its kind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// Per convert type: the recent list's name (a subkey of the product's settings key), the file
// dialog filter, the default extension without dot, and the INI section holding the session.
struct TSessionFileSetting {
    std::string ListName;
    std::string FileFilter;
    std::string DefaultExt;
    std::string Section;
};

// The product's key in the per-user settings store; the recent lists are its subkeys.
inline constexpr const char* ProductSettingsKey = "Software\\Parvane\\Quillmore";

// A most-recently-used list of file names in the per-user settings store, in the platform's
// list format: values "a", "b", ... hold the names and "MRUList" their letters, most recent
// first. File names are compared exactly.
class TRecentFileList {
public:
    static constexpr int DefaultMaxCount = 10;

    explicit TRecentFileList(std::string KeyPath = "", int MaxCount = DefaultMaxCount);

    void SetKeyPath(const std::string& KeyPath) { FKeyPath = KeyPath; }
    const std::string& KeyPath() const { return FKeyPath; }
    // Puts FileName first, dropping the least recent name when the list is full. Does nothing
    // without a key path. Raises EQuillError when the store cannot be written.
    void Add(const std::string& FileName);
    // The names, most recent first.
    std::vector<std::string> Items() const;

private:
    std::string FKeyPath;
    int FMaxCount;
};

class TTaskSession {
public:
    virtual ~TTaskSession() = default;
    TTaskSession(const TTaskSession&) = delete;
    TTaskSession& operator=(const TTaskSession&) = delete;

    // The recent list becomes ProductSettingsKey + "\" + ListName; filter, extension and
    // section are taken over.
    void SetSessionFileSetting(const TSessionFileSetting& Setting);

    // --- virtual operations ---
    // The session becomes this file's: an existing file is first copied to FileName + ".bak"
    // (replacing an older backup), the models are written into the file (keys of earlier saves
    // that are not written again stay), and the file joins the recent list. Raises EInOutError
    // when the backup or the file cannot be written.
    virtual void SaveToFile(const std::string& FileName);
    // The base part: the session becomes this file's, which joins the recent list.
    virtual void LoadFromFile(const std::string& FileName);
    virtual bool IsSame(const TTaskSession& Other) const = 0;
    // Writes the models into FileName only (no backup, no recent list, no new file name).
    virtual void SaveModels(const std::string& FileName) = 0;
    virtual bool IsBlank() = 0;
    // A new, empty session of the same kind.
    virtual std::unique_ptr<TTaskSession> CreateNew() = 0;
    virtual void GetDescription(std::string& Text) = 0;

    const std::string& FileName() const { return FFileName; }
    const std::string& FileFilter() const { return FFileFilter; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    const std::string& Section() const { return FSection; }
    TRecentFileList& RecentList() { return FRecentList; }

    std::string Description()
    {
        std::string S;
        GetDescription(S);
        return S;
    }

protected:
    TTaskSession() = default;
    // A session keeps working when the settings store cannot be written: the failure is logged.
    void AddToRecentList(const std::string& FileName);

    TRecentFileList FRecentList;
    std::string FFileFilter;
    std::string FDefaultExt;
    std::string FSection;
    std::string FFileName;
};

} // namespace quill
