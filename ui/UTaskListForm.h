#pragma once
// Scheduled tasks in the window: the task list "Task Scheduler" over the user's crontab (only
// our entries: run now, delete, refresh, new) and the new-task wizard "Scheduled task wizard"
// (program, schedule, name) that adds one.
#include <QDialog>
#include <QWizard>
#include <functional>
#include <memory>

#include "sessions/UCrontab.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

namespace quill::ui {

class TNewTaskWizard : public QWizard {
    Q_OBJECT
public:
    enum TPageId { pgProgram, pgSchedule, pgName };

    // Creates the task when the user finishes; raises EQuillError with the message to show, and
    // the wizard then stays open on its last page.
    using TCreateTask =
        std::function<void(const std::string& Name, const std::string& Schedule, const std::string& Program)>;

    explicit TNewTaskWizard(TCreateTask CreateTask, QWidget* Parent = nullptr);

    void SetProgram(const QString& FileName);
    QString Program() const;
    // The crontab time of the chosen preset.
    std::string Schedule() const;
    QString TaskName() const;

protected:
    bool validateCurrentPage() override;
    void initializePage(int Id) override;

private:
    QWizardPage* BuildProgramPage();
    QWizardPage* BuildSchedulePage();
    QWizardPage* BuildNamePage();
    void UpdateSchedule();
    void BrowseProgram();
    void ShowMessage(const QString& Text, QWidget* Focus);

    TCreateTask FCreateTask;
    QLineEdit* FEdtProgram = nullptr;
    QButtonGroup* FPresets = nullptr;
    QTimeEdit* FEdtTime = nullptr;
    QSpinBox* FEdtMinute = nullptr;
    QLineEdit* FEdtCustom = nullptr;
    QLabel* FLblCronLine = nullptr;
    QLineEdit* FEdtTaskName = nullptr;
    QLabel* FLblSummary = nullptr;
    QString FNamedFor; // the program the name was proposed for
};

class TTaskListForm : public QDialog {
    Q_OBJECT
public:
    // Over the crontab of the user (or the program named by QUILL_CRONTAB).
    explicit TTaskListForm(QWidget* Parent = nullptr);
    TTaskListForm(std::unique_ptr<TCrontab> Crontab, QWidget* Parent = nullptr);
    ~TTaskListForm() override;

    // Reads our tasks again; false (the reason in the status line) when the crontab cannot be read.
    bool Refresh();
    // Opens the new-task wizard with the program filled in; true when a task was created.
    bool NewTask(const QString& Program = QString());
    // Starts the selected task's script in the background; false when none is selected or it
    // cannot be started.
    bool RunSelected();
    // Asks, then removes the selected task.
    bool DeleteSelected();

    TCrontab& Crontab() { return *FCrontab; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QString SelectedName() const;
    QString SelectedScript() const;
    void UpdateButtons();
    void SetStatus(const QString& Text, bool Error);

    std::unique_ptr<TCrontab> FCrontab;
    QTableWidget* FGrid = nullptr;
    QLabel* FLblStatus = nullptr;
    QPushButton* FBtnNew = nullptr;
    QPushButton* FBtnRun = nullptr;
    QPushButton* FBtnDelete = nullptr;
    bool FReadable = false;
};

} // namespace quill::ui
