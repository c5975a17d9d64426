/*
 * Locates the documentation to show, an installed README near the executable's prefix or else the
 * homepage, and opens a file path or an address with the desktop's default program.
 */
#include "ui/UHelpLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quill::ui {

QString DocumentationUrl()
{
    // <prefix>/bin/quillmore next to <prefix>/share/doc/quillmore/README.md
    const QDir Bin(QCoreApplication::applicationDirPath());
    for (const QString& Candidate : {Bin.filePath("../share/doc/quillmore/README.md"), Bin.filePath("../README.md")}) {
        if (QFileInfo::exists(Candidate))
            return QFileInfo(Candidate).canonicalFilePath();
    }
    return HomepageUrl;
}

bool OpenWithDefaultProgram(const QString& Url)
{
    // A text holding "://" or starting with "mailto:" stays an address; any other text, such as a
    // canonical README path, becomes a file URL.
    const QUrl Target = Url.contains("://") || Url.startsWith("mailto:") ? QUrl(Url) : QUrl::fromLocalFile(Url);
    return QDesktopServices::openUrl(Target);
}

} // namespace quill::ui
