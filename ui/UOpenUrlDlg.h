#pragma once
// The URL page of the 1-to-1 wizard: the user names a URL, the page suggests a local file in the
// product's data folder, and "Save File" downloads it with progress; "Stop" ends a download.
// "Next" passes only when the file was downloaded completely.
#include <memory>
#include <string>

#include "ui/UWizardDlg.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace quill {
class TFileDownloader;
} // namespace quill

namespace quill::ui {

class TGUIProgressMonitor;

class TOpenUrlDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenUrlDlg(QWidget* Parent = nullptr);
    ~TOpenUrlDlg() override;

    // The source kind of the wizard ("Rdf"); the suggested name keeps the URL's RDF extension.
    void SetSourceKind(const std::string& Kind) { FSourceKind = Kind; }

    QString GetUrl() const;
    void SetUrl(const QString& Url);
    QString GetSaveToFile() const;
    void SetSaveToFile(const QString& FileName);

    // The save-to name for the URL now in the edit.
    void SuggestFileName();
    // Both edits filled; otherwise a message and the focus on the empty one.
    bool CheckInput();
    // For "Next": the save-to file exists and was downloaded completely (a file that exists but
    // was not downloaded on this page is downloaded first); otherwise a message. Another URL or
    // save-to name counts as not downloaded.
    bool CheckDownloaded();
    // Downloads the URL into the save-to file; false (after a message) when it failed.
    bool DownloadFile();
    void Stop();
    bool Downloading() const { return FDownloading; }

    TFileDownloader& Downloader() { return *FDownloader; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void ChooseSaveTo();
    bool DownloadComplete() const;

    std::string FSourceKind = "Rdf";
    QLineEdit* FUrl = nullptr;
    QLineEdit* FSaveTo = nullptr;
    QPushButton* FSaveFile = nullptr;
    QPushButton* FStopSave = nullptr;
    QProgressBar* FBar = nullptr;
    std::unique_ptr<TFileDownloader> FDownloader;
    std::unique_ptr<TGUIProgressMonitor> FMonitor;
    bool FDownloading = false;
    // the save-to file was downloaded completely on this page
    bool FDownloaded = false;
    bool FCloseWhenStopped = false;
};

} // namespace quill::ui
