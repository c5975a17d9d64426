#pragma once
// Keeps passwords out of texts the window shows or saves (the log window, the error report).
#include <string>
#include <vector>

namespace quill::ui {

inline constexpr const char* PasswordMask = "******";

// Text with every occurrence of a non-empty password of Passwords replaced by the mask, and the
// value of every "password=…"/"password: …" pair masked (any spelling with "password" in the
// name, quoted or not).
std::string MaskPasswords(const std::string& Text, const std::vector<std::string>& Passwords);

// The passwords this program knows of: the destination logon's current one and every password
// stored with a saved logon of any kind in the user's settings store.
std::vector<std::string> KnownPasswords();

} // namespace quill::ui
