#pragma once
// The error report "Error Message": what went wrong, a picture of the window it happened in and
// the debug log. "Send Report" keeps the report as one file in the product's data folder; nothing
// goes over the network. Stored passwords never appear in what it shows or saves.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace quill::ui {

// The message as the dialog shows it: one ending in "Assertion failure" as "Assertion failure",
// one ending in "Access violation" as "Memory Error" (endings without regard to case), one
// naming the database access layer ("UniDAC") as "Database Error"; any other as it is.
QString MapErrorMessage(const QString& Message);

// Saves a JPEG picture of the active window as "screenshot.jpg" in the product's data folder;
// its path, or "" when there is no active window or it cannot be saved.
QString CaptureActiveWindow();

class TErrorReportDlg : public QDialog {
    Q_OBJECT
public:
    // ScreenshotFile may be "" (no picture taken).
    TErrorReportDlg(const QString& Message, const QString& ScreenshotFile, QWidget* Parent = nullptr);

    // Writes the report (message, system information, the log and the picture when included) as
    // one file in the product's data folder; its path. Clears the debug log when it was included.
    QString SaveReport();

private:
    void SendReport();

    QString FMessage;
    QString FScreenshotFile;
    QLabel* FLblMessage;
    QToolButton* FImgScreenshot;
    QCheckBox* FChkIncludeScreenshot;
    QPlainTextEdit* FMemLog;
    QCheckBox* FChkIncludeLog;
};

// Window mode's error report: captures the active window, waits a moment, shows the dialog.
void ShowErrorReportDialog(const std::string& Message);

} // namespace quill::ui
