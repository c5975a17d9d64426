#pragma once
// The start dialog "Start a task - Quillmore" and the dialog factory that shows it after the
// first logon (unless "Do not show on start" was checked).
#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;

namespace quill::ui {

// What the start dialog starts: the main window's actions, and the wizard's opening of a recent
// session file (absent until the import wizards exist).
struct TStartTaskCommands {
    QAction* Wizard1To1 = nullptr;
    QAction* WizardNTo1 = nullptr;
    QAction* Session1To1 = nullptr;
    QAction* SessionNTo1 = nullptr;
    std::function<void(const QString& FileName, bool NTo1)> OpenRecent;

    // Whether any of them can run now.
    bool AnyAvailable() const;
};

class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStartTaskDlg(const TStartTaskCommands& Commands, QWidget* Parent = nullptr);

private:
    // Runs Action once the dialog has closed.
    void RunAndClose(QAction* Action);
    QWidget* RecentButton(const char* Name, const char* ListName, QAction* Action, bool NTo1);

    TStartTaskCommands FCommands;
};

class TDialogFactory {
public:
    void ShowStartTask(const TStartTaskCommands& Commands, QWidget* Parent);
    // ShowStartTask when ShowLaunch is set and it was not shown automatically before; whether
    // it was shown.
    bool ShowStartTaskOnce(const TStartTaskCommands& Commands, QWidget* Parent);

private:
    bool FShownOnce = false;
};

} // namespace quill::ui
