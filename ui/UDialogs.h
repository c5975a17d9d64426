#pragma once
// The small dialogs of the main window: About, Database Information, the log window.
#include <QDialog>

class QPlainTextEdit;

namespace quill::ui {

// "Version %s.%s (Release %s Build %s)" of a dotted version text, missing parts "0"; "x.x.x.x"
// when the text is empty.
QString VersionCaption(const QString& Version);
// The version of this build ("0.1.0").
QString BuildVersion();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* Parent = nullptr);
};

class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Info is the text "memInfo" shows.
    explicit TDBInfoDlg(const QString& Info, QWidget* Parent = nullptr);
    // "[Source DB]" and "[Target DB]" blocks of the texts that are not empty.
    static QString InfoText(const std::string& SourceInfo, const std::string& DestInfo);

private:
    QPlainTextEdit* FInfo;
};

// "Log": the debug memory log, stored passwords masked.
class TLogViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget* Parent = nullptr);
};

} // namespace quill::ui
