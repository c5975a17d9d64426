#pragma once
// INI files: sections and keys compared without regard to case, order of sections and keys
// kept, values of any length (a value runs to the end of its line). Read whole at construction,
// written back by UpdateFile (atomic replace). Used by config.ini, the settings store and,
// later, session files.
//
// Reading follows the Windows profile functions: keys and values are trimmed and a value loses
// one pair of enclosing quotes ("…" or '…'). Writing quotes a value that would otherwise read
// back changed, so every value written reads back as it was. Comments (";", "#") and blank
// lines are kept when the file is written back. A line that is not UTF-8 is read as
// Windows-1252; a file with a UTF-16 byte-order mark is written back as UTF-16.
// Line breaks cannot be stored: a key, section or value holding one raises EQuillError, as does
// a key that would read back as something else (empty, holding "=", starting with "[", ";", "#").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class TIniFile {
public:
    // Loads FileName when it exists; a missing file is an empty INI.
    explicit TIniFile(std::string FileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const;

    std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
    int64_t ReadInteger(const std::string& Section, const std::string& Ident, int64_t Default) const;
    // An integer (true unless 0, so "-1" is true) or "true"/"false" in any case; anything else
    // gives Default.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int64_t Value);
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value); // "1"/"0"

    // Adds Section without keys when it is not there yet.
    void CreateSection(const std::string& Section);
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;
    std::vector<std::string> ReadSections() const;                          // in file order
    std::vector<std::string> ReadSection(const std::string& Section) const; // key names in order
    // Key=value pairs of a section, in order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& Section) const;
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    void Clear();

    // Writes the content to the file (creating its folder); raises EInOutError on failure.
    void UpdateFile();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace quill
