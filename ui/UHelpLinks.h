#pragma once
// The documentation and the project's addresses, opened with the desktop's default programs
// (xdg-open). The addresses are placeholders of the project, not a person's.
#include <QString>

namespace quill::ui {

inline constexpr const char* HomepageUrl = "https://quillmore.example.org/";
inline constexpr const char* SupportEmail = "support@quillmore.example.org";

// The installed README (share/doc/quillmore), else the homepage.
QString DocumentationUrl();
// Opens Url (a file path or an address) with the default program; whether one took it.
bool OpenWithDefaultProgram(const QString& Url);

} // namespace quill::ui
