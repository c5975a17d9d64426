#pragma once
// Per-user folders. Every location honours the XDG variables, so tests run in a temporary home.
#include <string>

namespace quill {

// The fixed product name used for the product's own data folder (config.ini, recent sessions,
// screenshots, default logs). The exception log uses the executable's name instead.
inline constexpr const char* ProductName = "Quillmore";

// $HOME, or the password database's home when HOME is unset.
std::string GetHomeFolder();
// $XDG_DATA_HOME, default ~/.local/share (no trailing separator).
std::string GetUserDataHome();
// $XDG_CONFIG_HOME, default ~/.config (no trailing separator).
std::string GetUserConfigHome();
// The XDG documents folder: $XDG_DOCUMENTS_DIR, else the entry of user-dirs.dirs, else ~/Documents.
std::string GetDocumentsFolder();
// The per-user application-data folder of Name: GetUserDataHome()/Name/, created when missing.
// The result ends with the path separator. Raises EQuillError "Cannot create \"<folder>\"" when
// the folder cannot be created.
std::string GetAppDataFolder(const std::string& Name);
// GetAppDataFolder(ProductName) + "config.ini".
std::string GetConfigIniPath();

} // namespace quill
