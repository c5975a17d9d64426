#pragma once
// "Create Batch File": writes the shell script that runs a saved session from the command line
// (with the logon stored in the session file), opens it in the user's editor, and on request
// hands it to a new scheduled task.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "app/UBatchFileCreator.h"
#include "app/ULogonBatchOptions.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quill::ui {

class TMainForm;
class TTaskListForm;

class TBatchFileCreateDlg : public QDialog, public TBatchFileCreateDialog {
    Q_OBJECT
public:
    // Options: the batch options with the application's logon options (owned from here on).
    explicit TBatchFileCreateDlg(std::unique_ptr<TLogonBatchOptions> Options, QWidget* Parent = nullptr);
    ~TBatchFileCreateDlg() override;

    // The session file; the log and script names follow it (only the extension changes).
    void SetSessionFile(const std::string& FileName) override;

    // "OK": writes the script, reports it and opens it in the editor; false (dialog left open)
    // when a name is missing or the file cannot be written.
    bool btnOKClick();
    // "Create && Schedule Task": checks that tasks can be scheduled at all, writes the script,
    // opens the new-task wizard for it and then the task list.
    bool btnScheduleTaskClick();

    TLogonBatchOptions& BatchOptions() { return *FBatchOptions; }
    TTaskListForm& TaskListForm() { return *FTaskListForm; }

    // How a written script is shown to the user: xdg-open, else $VISUAL or $EDITOR. Tests put
    // their own; an empty function restores the default.
    using TEditorOpener = std::function<void(const QString& FileName)>;
    static void SetEditorOpener(TEditorOpener Opener);
    static void OpenInEditor(const QString& FileName);

protected:
    // The file names into the options, then their check; shows the message when it fails.
    bool ValidateInput();
    void ShowError(const QString& Text);

    std::unique_ptr<TLogonBatchOptions> FBatchOptions;
    TTaskListForm* FTaskListForm = nullptr;
    QFrame* FPnlSourceDB = nullptr;
    QFrame* FPnlDestDB = nullptr;
    QLabel* FLblSourceDBType = nullptr;
    QLabel* FLblSourceDBOptionString = nullptr;
    QLabel* FLblDestDBType = nullptr;
    QLabel* FLblDestDBOptionString = nullptr;
    QLineEdit* FEdtSessionFile = nullptr;
    QLineEdit* FEdtLogFile = nullptr;
    QLineEdit* FEdtBatchFile = nullptr;
};

class TLogonBatchFileCreateDlg : public TBatchFileCreateDlg {
    Q_OBJECT
public:
    using TBatchFileCreateDlg::TBatchFileCreateDlg;

    // Fills the logon labels (passwords masked) and shows the dialog modally.
    void ShowDialog() override;
    // The labels alone, without showing (ShowDialog's first step).
    void FillLogonLabels();
};

// The batch dialog for a saved session (the save dialog's "Save && Make Batch File"), with the
// application's logon options, modal over Parent.
void ShowBatchFileDialogFor(QWidget* Parent, const QString& SessionFile);

// The main window's "Create Batch File" and "Scheduled Tasks", and the dialog of the save
// dialog's "Save && Make Batch File".
void InstallBatchFiles(TMainForm& Form);

} // namespace quill::ui
