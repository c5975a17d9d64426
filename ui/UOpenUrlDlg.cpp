/*
 * Implements the URL download page. The constructor builds the edits, buttons and progress
 * controls and ties a progress monitor to them, and the downloader reports to that monitor. The
 * download runs synchronously inside DownloadFile, and the idle callback pumps the event loop so
 * that Stop and close can be handled while it runs. FDownloaded records a completed download on
 * this page; editing the URL rewrites the save-to name, and any change to that name clears the
 * flag. FDownloading blocks a second download and makes closeEvent wait until the running one has
 * stopped.
 */
#include "ui/UOpenUrlDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UUrlText.h"
#include "rdf/UFileDownloader.h"
#include "ui/UGUIProgressMonitor.h"

namespace quill::ui {

namespace {

QLabel* NamedLabel(QWidget* Parent, const char* Name, const QString& Caption = {})
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setObjectName(Name);
    return Label;
}

// Shows Message in an information box and then moves the focus to the input that needs fixing; a
// null Focus leaves the focus where it is.
void Refuse(QWidget* Page, const QString& Message, QWidget* Focus)
{
    QMessageBox::information(Page, "Quillmore", Message);
    if (Focus != nullptr)
        Focus->setFocus();
}

} // namespace

TOpenUrlDlg::TOpenUrlDlg(QWidget* Parent) : TWizardDlg(Parent), FDownloader(std::make_unique<TFileDownloader>())
{
    setObjectName("OpenUrlDlg");
    QWidget* Area = WorkArea();
    FUrl = new QLineEdit(Area);
    FUrl->setObjectName("edtUrl");
    FSaveTo = new QLineEdit(Area);
    FSaveTo->setObjectName("edtSaveToFileName");
    auto* Browse = new QToolButton(Area);
    Browse->setObjectName("btnSaveToFileName");
    Browse->setText("…");
    Browse->setAccessibleName("Choose the file to save to");
    FSaveFile = new QPushButton("Save File", Area);
    FSaveFile->setObjectName("btnSaveFile");
    FStopSave = new QPushButton("Stop", Area);
    FStopSave->setObjectName("btnStopSave");
    FStopSave->setToolTip("Stop Save");
    FStopSave->setEnabled(false);
    FBar = new QProgressBar(Area);
    FBar->setObjectName("pgSaveFile");
    FBar->setAccessibleName("Download progress");
    FBar->setRange(0, 100);
    FBar->setValue(0);
    FBar->setTextVisible(false);
    QLabel* Percent = NamedLabel(Area, "lblPercent");
    Percent->setMinimumWidth(48);
    Percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* Message = NamedLabel(Area, "lblMessage");
    QLabel* Notify = NamedLabel(Area, "lblNotify");
    QLabel* UrlLabel = NamedLabel(Area, "Label3", "Url:");
    UrlLabel->setBuddy(FUrl);
    QLabel* SaveToLabel = NamedLabel(Area, "Label1", "Save To: ");
    SaveToLabel->setBuddy(FSaveTo);

    auto* Grid = new QGridLayout;
    Grid->addWidget(UrlLabel, 0, 0);
    Grid->addWidget(FUrl, 0, 1, 1, 2);
    Grid->addWidget(SaveToLabel, 1, 0);
    Grid->addWidget(FSaveTo, 1, 1);
    Grid->addWidget(Browse, 1, 2);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FSaveFile);
    Buttons->addWidget(FStopSave);
    Buttons->addStretch();
    auto* BarLine = new QHBoxLayout;
    BarLine->addWidget(FBar, 1);
    BarLine->addWidget(Percent);
    auto* Layout = new QVBoxLayout(Area);
    Layout->addLayout(Grid);
    Layout->addLayout(Buttons);
    Layout->addWidget(Notify);
    Layout->addLayout(BarLine);
    Layout->addWidget(Message);
    Layout->addStretch();

    // The monitor drives the bar and the notify, percent and message labels; the downloader holds
    // only a plain pointer to it.
    FMonitor = std::make_unique<TGUIProgressMonitor>();
    FMonitor->Init(FBar, Notify, Percent, Message);
    FMonitor->SetUnitWord("bytes");
    FDownloader->SetMonitor(FMonitor.get());
    // Lets queued events run during the download loop, so a click on Stop or a close request
    // reaches this page before Download returns.
    FDownloader->SetIdleCallback([] { QApplication::processEvents(); });

    // Changing the URL rewrites the save-to name, which fires the handler below and marks the file
    // as not downloaded.
    connect(FUrl, &QLineEdit::textChanged, this, [this] { SuggestFileName(); });
    // another URL or file has not been downloaded yet
    connect(FSaveTo, &QLineEdit::textChanged, this, [this] {
        // While a download runs, this handler does nothing, so the flag and the monitor's display
        // are not reset under the running download.
        if (!FDownloading) {
            FDownloaded = false;
            FMonitor->Reset();
        }
    });
    connect(Browse, &QToolButton::clicked, this, &TOpenUrlDlg::ChooseSaveTo);
    connect(FSaveFile, &QPushButton::clicked, this, [this] {
        if (CheckInput())
            DownloadFile();
    });
    connect(FStopSave, &QPushButton::clicked, this, &TOpenUrlDlg::Stop);
    resize(760, 420);
}

TOpenUrlDlg::~TOpenUrlDlg()
{
    // FMonitor is declared after FDownloader and so is destroyed before it; clearing the pointer
    // first means the downloader no longer points at a destroyed monitor.
    FDownloader->SetMonitor(nullptr);
}

QString TOpenUrlDlg::GetUrl() const
{
    return FUrl->text();
}

void TOpenUrlDlg::SetUrl(const QString& Url)
{
    FUrl->setText(Url);
}

QString TOpenUrlDlg::GetSaveToFile() const
{
    return FSaveTo->text();
}

void TOpenUrlDlg::SetSaveToFile(const QString& FileName)
{
    FSaveTo->setText(FileName);
}

void TOpenUrlDlg::SuggestFileName()
{
    std::string Folder;
    try {
        // A failure to find the folder is only logged, and the suggestion is then made with an
        // empty folder.
        Folder = GetAppDataFolder(ProductName);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(E.what());
    }
    FSaveTo->setText(QString::fromStdString(SuggestUrlFileName(FUrl->text().trimmed().toStdString(), Folder)));
}

bool TOpenUrlDlg::CheckInput()
{
    // The URL is checked after trimming, so a URL of spaces alone counts as empty; the save-to
    // name is checked as typed.
    if (FUrl->text().trimmed().isEmpty()) {
        Refuse(this, "Please enter URL.", FUrl);
        return false;
    }
    if (FSaveTo->text().isEmpty()) {
        Refuse(this, "Please enter \"Save To\" filename.", FSaveTo);
        return false;
    }
    return true;
}

bool TOpenUrlDlg::DownloadComplete() const
{
    return FDownloaded;
}

bool TOpenUrlDlg::CheckDownloaded()
{
    if (!CheckInput())
        return false;
    const std::string Name = FSaveTo->text().toStdString();
    std::error_code Error;
    // The error_code overload reports a failed check as false instead of throwing, so an
    // unreadable path is refused like a missing one.
    if (!std::filesystem::is_regular_file(Name, Error)) {
        Refuse(this, "File " + FSaveTo->text() + " not exists.", FSaveTo);
        return false;
    }
    // A file that exists but was not downloaded here, for example after the save-to name was
    // edited, is downloaded now; a failed download shows its own warning and then the message
    // below.
    if (!DownloadComplete())
        DownloadFile();
    if (DownloadComplete())
        return true;
    Refuse(this, "Download not complete, please try again.", FSaveTo);
    return false;
}

bool TOpenUrlDlg::DownloadFile()
{
    // processEvents can deliver a second Save File click or a CheckDownloaded call while a
    // download runs; this check refuses it with false.
    if (FDownloading)
        return false;
    FDownloading = true;
    FSaveFile->setEnabled(false);
    FStopSave->setEnabled(true);
    NextButton()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Cleared before starting, so a download that fails or is stopped leaves the page marked as
    // not downloaded.
    FDownloaded = false;
    FMonitor->Reset();
    bool Done = false;
    QString Failure;
    try {
        FDownloader->Download(FUrl->text().trimmed().toStdString(), FSaveTo->text().toStdString());
        Done = true;
        FDownloaded = true;
    } catch (const std::exception& E) {
        // User info is stripped from the error text before it is logged and shown.
        Failure = QString::fromStdString(StripUrlUserInfo(E.what()));
        TLog::Logger().Error("Download failed: " + Failure.toStdString());
    }
    // The cursor and the buttons are restored on both paths, because any std::exception from
    // Download is caught above.
    FMonitor->Refresh();
    QApplication::restoreOverrideCursor();
    FSaveFile->setEnabled(true);
    FStopSave->setEnabled(false);
    NextButton()->setEnabled(true);
    // Cleared before close() so that closeEvent passes the close on to the base class instead of
    // deferring it again.
    FDownloading = false;
    // A close was requested during the download, so the page closes now and shows no failure
    // message.
    if (FCloseWhenStopped) {
        FCloseWhenStopped = false;
        close();
        return false;
    }
    if (!Done) {
        QMessageBox::warning(this, "Quillmore", Failure);
    }
    return Done;
}

void TOpenUrlDlg::Stop()
{
    FDownloader->Stop();
}

void TOpenUrlDlg::ChooseSaveTo()
{
    const QString File = QFileDialog::getSaveFileName(this, "Save To", FSaveTo->text(),
                                                      "RDF files (*.ttl *.nt *.nq *.n3 *.rdf *.owl *.xml *.jsonld "
                                                      "*.json);;All Files (*)");
    // A cancelled dialog returns an empty name and leaves the edit unchanged.
    if (!File.isEmpty())
        FSaveTo->setText(File);
}

void TOpenUrlDlg::closeEvent(QCloseEvent* Event)
{
    // the running download's loop still writes into the page's controls: the page closes once
    // it has stopped
    if (FDownloading) {
        FCloseWhenStopped = true;
        // Stopping makes Download return; DownloadFile then sees FCloseWhenStopped and calls
        // close() again.
        FDownloader->Stop();
        Event->ignore();
        return;
    }
    TWizardDlg::closeEvent(Event);
}

} // namespace quill::ui
