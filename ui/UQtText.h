#pragma once
// Texts between the core (std::string, UTF-8) and Qt (QString).
#include <QString>
#include <string>

namespace quill::ui {

inline QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

inline std::string S(const QString& Text)
{
    return Text.toStdString();
}

} // namespace quill::ui
