#pragma once
// Saving a session from the window: the "Save Session" dialog, and the questions and dialogs
// the application's session manager asks through (TSessionDialogs).
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "sessions/USessionManager.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quill::ui {

class TMainForm;

// "Save Session": a file name (filter and default extension from the session's file setting,
// initially the session's file name), the session's description, and the buttons "OK",
// "Save && Make Batch File" (only while a batch file dialog is available) and "Cancel". A
// name is accepted only when TSessionManager::CheckSessionFileName accepts it.
class TSaveSessionDlg : public QDialog {
    Q_OBJECT
public:
    TSaveSessionDlg(TConvertSession& Session, bool CanMakeBatchFile, QWidget* Parent = nullptr);

    // The name as checked (folder and extension added) once the dialog was confirmed.
    const std::string& FileName() const { return FFileName; }
    bool MakeBatchFile() const { return FMakeBatchFile; }

    // "OK" (MakeBatch false) or "Save && Make Batch File" (true): checks the name; a name
    // that is refused shows why and keeps the dialog open.
    void Confirm(bool MakeBatch);

    // Qt's filter of a "Description|*.ext|..." filter.
    static QString QtFilter(const std::string& Filter);

private:
    void Browse();

    TConvertSession& FSession;
    QLineEdit* FName;
    QPushButton* FBatch;
    std::string FFileName;
    bool FMakeBatchFile = false;
};

// The batch file dialog the save dialog's second button opens (set by the batch file dialog's
// code). While none is set, that button is hidden.
using TBatchFileDialogHook = std::function<void(const std::string& SessionFile)>;
void SetBatchFileDialogHook(TBatchFileDialogHook Hook);
bool HasBatchFileDialogHook();

// The session manager's questions as message boxes and its save dialog as TSaveSessionDlg.
class TWindowSessionDialogs : public TSessionDialogs {
public:
    bool AskYesNo(const std::string& Question) override;
    bool ExecuteSaveDialog(TConvertSession& Session, std::string& FileName, bool& MakeBatchFile) override;
    void ShowBatchFileDialog(const std::string& SessionFile) override;
};

// Gives the application's session manager the window's dialogs for as long as the main
// window lives.
void InstallSessionDialogs(TMainForm& Form);

} // namespace quill::ui
