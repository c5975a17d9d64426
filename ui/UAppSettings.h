#pragma once
// Window settings kept in the user's settings store under "Software\Parvane\Quillmore".
#include <string>

namespace quill::ui {

inline constexpr const char* AppSettingsKey = "Software\\Parvane\\Quillmore";

class TAppSettings {
public:
    // Show the start dialog after the first logon: the inverse of "NotShowLaunch" ("-1"/"0").
    // An absent or unreadable value reads as false (so ShowLaunch is true); an absent one is
    // created empty.
    static void Load();
    static bool ShowLaunch();
    // Sets and saves at once.
    static void SetShowLaunch(bool Value);

    // The database kind the logon dialog offers first ("Sqlite", "Oracle"); "" when none was
    // chosen yet.
    static std::string LogonDBKind();
    static void SetLogonDBKind(const std::string& Kind);
};

} // namespace quill::ui
