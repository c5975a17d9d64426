#pragma once
// The INI file of sessions, a format of this program's own: everything TIniFile reads and writes
// (keys and sections compared without regard to case, values trimmed and unquoted on reading,
// values of any length, untouched keys, sections and comments kept, a UTF-16 file stays UTF-16),
// written back under the rules of session files: a file that holds a stored password (the logon
// sections) is readable by its owner only.
//
// Reading has no length limit: a value of 614402 characters or more is read in full as well.
#include <string>

#include "platform/UIniFile.h"

namespace quill {

class TMyIniFile : private TIniFile {
public:
    // Loads FileName when it exists; a missing file is an empty INI. Raises EInOutError.
    explicit TMyIniFile(std::string FileName) : TIniFile(std::move(FileName)) {}

    using TIniFile::CreateSection;
    using TIniFile::DeleteKey;
    using TIniFile::EraseSection;
    using TIniFile::FileName;
    using TIniFile::ReadBool;
    using TIniFile::ReadInteger;
    using TIniFile::ReadSection;
    using TIniFile::ReadSections;
    using TIniFile::ReadSectionValues;
    using TIniFile::ReadString;
    using TIniFile::SectionExists;
    using TIniFile::ValueExists;
    using TIniFile::WriteBool;
    using TIniFile::WriteInteger;
    using TIniFile::WriteString;

    // Writes the content back (UpdateSessionIniFile): mode 0600 when it holds a password.
    // Raises EInOutError.
    void UpdateFile();
};

} // namespace quill
