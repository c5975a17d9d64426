/*
 * Runs the error report dialog. ShowErrorReportDialog first grabs the active window to a JPEG and
 * then builds the dialog. The dialog's constructor masks known passwords in the message and the
 * debug log before anything is shown. The two checkboxes only show or hide the picture and the
 * log, and SaveReport reads their checked state and the log text as shown, so the saved file
 * matches what the user saw. SendReport wraps SaveReport, turns any exception into a message box,
 * and accepts the dialog only when the file was written.
 */
#include "ui/UErrorReportDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UApp.h"
#include "logging/UDebugHelper.h"
#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "ui/UDialogs.h"
#include "ui/UHelpLinks.h"
#include "ui/UPasswordMask.h"

namespace quill::ui {

namespace {

// Masking works on the std::string before conversion. The message, the log and the system
// information all pass through here with the same password list.
QString Masked(const std::string& Text, const std::vector<std::string>& Passwords)
{
    return QString::fromStdString(MaskPasswords(Text, Passwords));
}

// Gives an empty text when no application instance exists. A failure while collecting becomes a
// one-line note instead of an exception inside SaveReport.
QString SystemInfo()
{
    std::string Text;
    try {
        if (TApp::HasInstance())
            TApp::GetInstance().GetSystemInfo(Text);
    } catch (const std::exception& E) {
        Text = std::string("(system information not available: ") + E.what() + ")";
    }
    return QString::fromStdString(Text);
}

} // namespace

// Both endings are tested on the trimmed text, ignoring case, before the case-sensitive "UniDAC"
// test. For example, "Error: ACCESS VIOLATION " gives "Memory Error", and a message naming UniDAC
// that ends in "Assertion failure" gives "Assertion failure".
QString MapErrorMessage(const QString& Message)
{
    const QString Trimmed = Message.trimmed();
    if (Trimmed.endsWith("Assertion failure", Qt::CaseInsensitive))
        return "Assertion failure";
    if (Trimmed.endsWith("Access violation", Qt::CaseInsensitive))
        return "Memory Error";
    if (Message.contains("UniDAC"))
        return "Database Error";
    return Message;
}

QString CaptureActiveWindow()
{
    QWidget* Window = QApplication::activeWindow();
    if (Window == nullptr)
        return QString();
    try {
        // The file name is fixed, so each capture replaces the previous picture.
        const QString File = QString::fromStdString(GetAppDataFolder(ProductName)) + "screenshot.jpg";
        if (Window->grab().save(File, "JPG"))
            return File;
    } catch (const std::exception&) {
        // no data folder: the report goes without a picture
    }
    return QString();
}

TErrorReportDlg::TErrorReportDlg(const QString& Message, const QString& ScreenshotFile, QWidget* Parent)
    : QDialog(Parent), FScreenshotFile(ScreenshotFile)
{
    setObjectName("ErrorMessageDlg");
    setWindowTitle("Error Message");
    const std::vector<std::string> Passwords = KnownPasswords();
    // FMessage keeps the full masked text. The label shows its mapped short form, and its tooltip
    // shows the full text.
    FMessage = Masked(Message.toStdString(), Passwords);

    auto* Icon = new QLabel(this);
    Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    FLblMessage = new QLabel(MapErrorMessage(FMessage), this);
    FLblMessage->setObjectName("lblMessage");
    FLblMessage->setToolTip(FMessage);
    FLblMessage->setWordWrap(true);
    FLblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* Top = new QHBoxLayout;
    Top->addWidget(Icon, 0, Qt::AlignTop);
    Top->addWidget(FLblMessage, 1);

    FChkIncludeScreenshot = new QCheckBox("Include Screenshot", this);
    FChkIncludeScreenshot->setObjectName("chkIncludeScreenshot");
    FImgScreenshot = new QToolButton(this);
    FImgScreenshot->setObjectName("imgScreenshot");
    FImgScreenshot->setAccessibleName("Screenshot");
    FImgScreenshot->setToolTip("Open the screenshot");
    FImgScreenshot->setAutoRaise(false);
    const QPixmap Picture(FScreenshotFile);
    // A path that does not load as an image counts as no picture. The checkbox is then cleared and
    // disabled, and the thumbnail is hidden.
    const bool HasPicture = !FScreenshotFile.isEmpty() && !Picture.isNull();
    if (HasPicture) {
        // The thumbnail fits within 240x160 and keeps its aspect ratio. For example, a 1920x1080
        // capture becomes 240x135.
        const QPixmap Small = Picture.scaled(240, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        FImgScreenshot->setIcon(Small);
        FImgScreenshot->setIconSize(Small.size());
    }
    FChkIncludeScreenshot->setChecked(HasPicture);
    FChkIncludeScreenshot->setEnabled(HasPicture);
    FImgScreenshot->setVisible(HasPicture);
    // Unchecking only hides the thumbnail. SaveReport decides from the checkbox state whether to
    // attach the picture.
    connect(FChkIncludeScreenshot, &QCheckBox::toggled, FImgScreenshot, &QWidget::setVisible);
    connect(FImgScreenshot, &QToolButton::clicked, this, [this] { OpenWithDefaultProgram(FScreenshotFile); });

    FChkIncludeLog = new QCheckBox("Include Log", this);
    FChkIncludeLog->setObjectName("chkIncludeLog");
    FChkIncludeLog->setChecked(true);
    FMemLog = new QPlainTextEdit(this);
    FMemLog->setObjectName("memLog");
    FMemLog->setAccessibleName("Log");
    FMemLog->setReadOnly(true);
    FMemLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log is read and masked once here. SaveReport saves this widget's text, not a fresh copy
    // of the debug log.
    FMemLog->setPlainText(Masked(TDebugHelper::GetLog(), Passwords));
    // Scrolls to the end so the latest log entries are visible.
    FMemLog->moveCursor(QTextCursor::End);
    connect(FChkIncludeLog, &QCheckBox::toggled, FMemLog, &QWidget::setVisible);

    auto* Link = new QLabel(QString("<a href=\"%1\">Report error and search the solution</a>").arg(HomepageUrl), this);
    Link->setObjectName("lblReportLink");
    Link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(Link, &QLabel::linkActivated, this, [](const QString& Url) { OpenWithDefaultProgram(Url); });
    auto* Send = new QPushButton("Send Report", this);
    Send->setObjectName("btnSendReport");
    Send->setToolTip("Save the report as a file to send with a mail");
    auto* Close = new QPushButton("Close", this);
    Close->setObjectName("btnClose");
    Close->setDefault(true);
    connect(Send, &QPushButton::clicked, this, &TErrorReportDlg::SendReport);
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(Link);
    Buttons->addStretch();
    Buttons->addWidget(Send);
    Buttons->addWidget(Close);

    auto* Options = new QHBoxLayout;
    Options->addWidget(FChkIncludeScreenshot);
    Options->addWidget(FChkIncludeLog);
    Options->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addLayout(Options);
    Layout->addWidget(FImgScreenshot, 0, Qt::AlignLeft);
    Layout->addWidget(FMemLog, 1);
    Layout->addLayout(Buttons);
    resize(640, 520);
}

QString TErrorReportDlg::SaveReport()
{
    const QString Folder = QString::fromStdString(GetAppDataFolder(ProductName));
    const QDateTime Now = QDateTime::currentDateTime();
    QString File = Folder + "error-report-" + Now.toString("yyyyMMdd-HHmmss") + ".txt";
    // A name already taken in the same second gets "-2", then "-3", and so on, until an unused
    // name is found.
    for (int i = 2; QFile::exists(File); ++i)
        File = Folder + "error-report-" + Now.toString("yyyyMMdd-HHmmss") + "-" + QString::number(i) + ".txt";
    const std::vector<std::string> Passwords = KnownPasswords();
    QString Text = "Quillmore error report\n";
    Text += "Time: " + Now.toString(Qt::ISODate) + "\n";
    Text += "Version: " + BuildVersion() + "\n";
    // FMessage is already masked, so only the system information is masked here.
    Text += "Message: " + FMessage + "\n\n[System]\n" + Masked(SystemInfo().toStdString(), Passwords) + "\n";
    const bool IncludeLog = FChkIncludeLog->isChecked();
    if (IncludeLog)
        Text += "\n[Log]\n" + FMemLog->toPlainText() + "\n";
    // The text becomes UTF-8 first, and the picture follows as raw base64 bytes. A picture file
    // that cannot be opened is left out without notice.
    QByteArray Bytes = Text.toUtf8();
    if (FChkIncludeScreenshot->isChecked()) {
        QFile Picture(FScreenshotFile);
        if (Picture.open(QIODevice::ReadOnly)) {
            Bytes += "\n[Screenshot]\nFile: screenshot.jpg\nEncoding: base64\n";
            const QByteArray Encoded = Picture.readAll().toBase64();
            // Splits the base64 into 76-character lines. For example, 200 encoded characters
            // become lines of 76, 76 and 48.
            for (qsizetype Pos = 0; Pos < Encoded.size(); Pos += 76)
                Bytes += Encoded.mid(Pos, 76) + "\n";
        }
    }
    QFile Out(File);
    // A partial write counts as failure. The exception carries the path for SendReport's message
    // box.
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Bytes) != Bytes.size())
        throw EQuillError("Cannot write the report \"" + File.toStdString() + "\"");
    Out.close();
    // The debug log is cleared only after the file was written, so a failed save leaves the log
    // intact.
    if (IncludeLog)
        TDebugHelper::Clear();
    return File;
}

void TErrorReportDlg::SendReport()
{
    QString File;
    try {
        File = SaveReport();
    } catch (const std::exception& E) {
        QMessageBox::critical(this, "Send Report", E.what());
        return;
    }
    QMessageBox::information(this, "Send Report",
                             "The report was saved as\n" + File + "\nPlease send it by mail to " + SupportEmail + ".");
    accept();
}

void ShowErrorReportDialog(const std::string& Message)
{
    // The capture happens before the dialog exists, so the picture shows the window where the
    // error surfaced rather than this dialog.
    const QString Screenshot = CaptureActiveWindow();
    QThread::msleep(300);
    TErrorReportDlg Dialog(QString::fromStdString(Message), Screenshot, QApplication::activeWindow());
    Dialog.exec();
}

} // namespace quill::ui
