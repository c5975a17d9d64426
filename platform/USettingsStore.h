#pragma once
// The per-user settings store that stands in for the registry of the current user: one INI file
// per user, $XDG_CONFIG_HOME/Parvane/registry.ini. A registry key path ("Software\Parvane\Quillmore")
// is a section name; its subkeys are the sections whose names continue it with "\".
// Every call reads the file afresh and every change writes it back (under a lock file, replacing
// the file whole), so two processes see each other's changes and lose none. Key paths are
// compared without regard to case; leading and trailing "\" are ignored. Values hold any text
// but a line break (EQuillError). The file is created readable by its owner only.
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

class TSettingsStore {
public:
    TSettingsStore();                              // the user's store
    explicit TSettingsStore(std::string FileName); // another file (tests)

    static std::string DefaultFileName();

    bool KeyExists(const std::string& KeyPath) const;
    bool ValueExists(const std::string& KeyPath, const std::string& Name) const;
    std::string ReadString(const std::string& KeyPath, const std::string& Name, const std::string& Default = "") const;
    int64_t ReadInteger(const std::string& KeyPath, const std::string& Name, int64_t Default = 0) const;
    bool ReadBool(const std::string& KeyPath, const std::string& Name, bool Default = false) const;
    void WriteString(const std::string& KeyPath, const std::string& Name, const std::string& Value);
    void WriteInteger(const std::string& KeyPath, const std::string& Name, int64_t Value);
    void WriteBool(const std::string& KeyPath, const std::string& Name, bool Value);
    // Creates an empty key (a section with no values).
    void CreateKey(const std::string& KeyPath);
    // Names of the direct subkeys of KeyPath, in file order.
    std::vector<std::string> GetKeyNames(const std::string& KeyPath) const;
    // Names of the values of KeyPath, in file order.
    std::vector<std::string> GetValueNames(const std::string& KeyPath) const;
    // Deletes the key with its values and all its subkeys.
    void DeleteKey(const std::string& KeyPath);
    void DeleteValue(const std::string& KeyPath, const std::string& Name);

    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

} // namespace quill
