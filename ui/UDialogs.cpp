/*
 * Builds the program's small dialogs in code: an about box with the product name, CPU architecture
 * and version caption, a database information dialog whose text can be copied to the clipboard,
 * and a log viewer showing the debug log with known passwords masked. Every widget is parented to
 * its dialog, so Qt frees it with the dialog, and each gets an object name.
 */
#include "ui/UDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "logging/UDebugHelper.h"
#include "ui/UPasswordMask.h"

#ifndef QUILL_VERSION_TEXT
// Without a build-supplied version text, the empty string makes VersionCaption fall back to the x
// placeholders.
#define QUILL_VERSION_TEXT ""
#endif

namespace quill::ui {

QString BuildVersion()
{
    return QStringLiteral(QUILL_VERSION_TEXT);
}

QString VersionCaption(const QString& Version)
{
    QStringList Parts = Version.split('.', Qt::SkipEmptyParts);
    if (Parts.isEmpty())
        Parts = {"x", "x", "x", "x"};
    while (Parts.size() < 4)
        Parts << "0";
    return QString("Version %1.%2 (Release %3 Build %4)").arg(Parts[0], Parts[1], Parts[2], Parts[3]);
}

TAboutBox::TAboutBox(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto* Icon = new QLabel(this);
    Icon->setObjectName("imgProgramIcon");
    Icon->setAccessibleName("Program icon");
    // When the application has no window icon, the pixmap is null and the label stays blank.
    Icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    auto* Product = new QLabel("Quillmore (" + QSysInfo::currentCpuArchitecture() + ")", this);
    Product->setObjectName("lblProductName");
    QFont Bold = Product->font();
    Bold.setBold(true);
    // Enlarges the point size by 30%, so a 9 pt font becomes 11.7 pt.
    Bold.setPointSizeF(Bold.pointSizeF() * 1.3);
    Product->setFont(Bold);
    auto* Version = new QLabel(VersionCaption(BuildVersion()), this);
    Version->setObjectName("lblVersion");
    auto* Ok = new QPushButton("OK", this);
    Ok->setObjectName("btnOK");
    // Default button, so pressing Enter accepts the dialog.
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* Texts = new QVBoxLayout;
    Texts->addWidget(Product);
    Texts->addWidget(Version);
    Texts->addStretch();
    auto* Top = new QHBoxLayout;
    Top->addWidget(Icon, 0, Qt::AlignTop);
    Top->addLayout(Texts, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addLayout(Buttons);
    setMinimumWidth(320);
}

QString TDBInfoDlg::InfoText(const std::string& SourceInfo, const std::string& DestInfo)
{
    QString Text;
    // The source section is left out when SourceInfo is empty, but the target heading is always
    // written; ("", "") yields just "[Target DB]\n".
    if (!SourceInfo.empty())
        Text += "[Source DB]\n" + QString::fromStdString(SourceInfo) + "\n\n";
    Text += "[Target DB]\n";
    if (!DestInfo.empty())
        Text += QString::fromStdString(DestInfo) + "\n\n";
    return Text;
}

TDBInfoDlg::TDBInfoDlg(const QString& Info, QWidget* Parent) : QDialog(Parent)
{
    setObjectName("DBInfoDlg");
    setWindowTitle("Database Information");
    auto* Close = new QToolButton(this);
    Close->setObjectName("btnClose");
    Close->setText("Close");
    Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* Copy = new QToolButton(this);
    Copy->setObjectName("btnCopy");
    Copy->setText("Copy");
    Copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FInfo = new QPlainTextEdit(this);
    FInfo->setObjectName("memInfo");
    FInfo->setAccessibleName("Info");
    FInfo->setReadOnly(true);
    FInfo->setPlainText(Info);
    auto* Pages = new QTabWidget(this);
    Pages->setObjectName("pgcInfo");
    Pages->addTab(FInfo, " Info");
    connect(Close, &QToolButton::clicked, this, &QDialog::accept);
    // Reads the editor's text at click time rather than the Info argument.
    connect(Copy, &QToolButton::clicked, this, [this] { QApplication::clipboard()->setText(FInfo->toPlainText()); });
    auto* Tools = new QHBoxLayout;
    Tools->addWidget(Close);
    Tools->addWidget(Copy);
    Tools->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Tools);
    Layout->addWidget(Pages);
    resize(460, 300);
}

TLogViewerForm::TLogViewerForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("LogViewerForm");
    setWindowTitle("Log");
    auto* Log = new QPlainTextEdit(this);
    Log->setObjectName("memLog");
    Log->setAccessibleName("Log");
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Passwords are masked before the text reaches the widget, so they never appear on screen or
    // in a copy.
    Log->setPlainText(QString::fromStdString(MaskPasswords(TDebugHelper::GetLog(), KnownPasswords())));
    // Moves the cursor to the end so the last lines of the log are in view.
    Log->moveCursor(QTextCursor::End);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    Buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    // The Close button has the reject role, so closing ends the dialog as rejected.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Log);
    Layout->addWidget(Buttons);
    resize(720, 480);
}

} // namespace quill::ui
