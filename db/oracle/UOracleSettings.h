#pragma once
// The Oracle settings of config.ini: NLS_DATE_LANGUAGE (section "Oracle", read from "Load" when
// empty there). A process-wide value, read at start-up and written by the options dialog; it
// starts empty when config.ini does not exist. No operation applies it to a connection yet.
#include <string>

namespace quill {

class TOracleSettings {
public:
    // Reads config.ini of the user's data folder (GetConfigIniPath); an unreadable file is logged
    // and leaves the value empty.
    static void Load();
    static void Load(const std::string& IniFileName);
    // Writes the value into section "Oracle"; raises EInOutError when the file cannot be written.
    static void Save();
    static void Save(const std::string& IniFileName);

    static std::string NlsDateLanguage();
    static void SetNlsDateLanguage(const std::string& Value);
};

} // namespace quill
