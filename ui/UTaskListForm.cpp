/*
 * A wizard that builds a cron task from a script, a schedule preset and a name, and a dialog that
 * lists the tasks a TCrontab holds and can create, run and delete them. The wizard derives its
 * crontab time from its controls through TCrontab::PresetSchedule, rechecks it as they change, and
 * on its last page hands name, schedule and script to the CreateTask callback, staying open when
 * that throws. The list dialog rereads the crontab on each show and after each change, keeping the
 * selected row by task name; FReadable records whether the last read succeeded and gates the
 * buttons.
 */
#include "ui/UTaskListForm.h"
#include "ui/UQtText.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace quill::ui {

namespace {

const char* const WizardCaption = "Scheduled task wizard";
const char* const ListCaption = "Task Scheduler";

// Also gives Buddy an accessible name without the mnemonic sign: "Task &name" becomes "Task name".
QLabel* BuddyLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent)
{
    auto* Label = new QLabel(Caption, Parent);
    Label->setBuddy(Buddy);
    Buddy->setAccessibleName(QString(Caption).remove('&'));
    return Label;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TNewTaskWizard

TNewTaskWizard::TNewTaskWizard(TCreateTask CreateTask, QWidget* Parent)
    : QWizard(Parent), FCreateTask(std::move(CreateTask))
{
    setObjectName("NewTaskWizard");
    setWindowTitle(WizardCaption);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setPage(pgProgram, BuildProgramPage());
    setPage(pgSchedule, BuildSchedulePage());
    setPage(pgName, BuildNamePage());
    setStartId(pgProgram);
    // Makes the enabled controls and the crontab line match the default Daily preset before the
    // page is first shown.
    UpdateSchedule();
    resize(560, 400);
}

QWizardPage* TNewTaskWizard::BuildProgramPage()
{
    auto* Page = new QWizardPage(this);
    Page->setObjectName("pgProgram");
    Page->setTitle("Program");
    Page->setSubTitle("The script the task runs. \"Create Batch File\" writes one for a saved session.");
    FEdtProgram = new QLineEdit(Page);
    FEdtProgram->setObjectName("edtProgram");
    auto* Browse = new QToolButton(Page);
    Browse->setObjectName("btnBrowseProgram");
    Browse->setText("...");
    Browse->setAccessibleName("Browse Program");
    Browse->setToolTip("Choose the script");
    connect(Browse, &QToolButton::clicked, this, &TNewTaskWizard::BrowseProgram);
    auto* Row = new QHBoxLayout;
    Row->addWidget(FEdtProgram, 1);
    Row->addWidget(Browse);
    auto* Note = new QLabel("The task runs from cron without a window; the script writes its log file.", Page);
    Note->setWordWrap(true);
    auto* Layout = new QVBoxLayout(Page);
    Layout->addWidget(BuddyLabel("&Program", FEdtProgram, Page));
    Layout->addLayout(Row);
    Layout->addWidget(Note);
    Layout->addStretch(1);
    return Page;
}

QWizardPage* TNewTaskWizard::BuildSchedulePage()
{
    auto* Page = new QWizardPage(this);
    Page->setObjectName("pgSchedule");
    Page->setTitle("Schedule");
    Page->setSubTitle("When the task runs.");
    auto* Group = new QGroupBox("Run", Page);
    Group->setObjectName("rgSchedule");
    FPresets = new QButtonGroup(Page);
    auto* GroupLayout = new QVBoxLayout(Group);
    // Button ids are handed out 0 to 3 in this order and later cast to TSchedulePreset, so the
    // order must follow that enumeration's values.
    const std::pair<const char*, const char*> Presets[] = {
        {"rbDaily", "&Daily"},
        {"rbWeekdays", "&Weekdays (Monday to Friday)"},
        {"rbHourly", "&Hourly"},
        {"rbCustom", "&Custom crontab time"},
    };
    int Id = 0;
    for (const auto& [Name, Caption] : Presets) {
        auto* Radio = new QRadioButton(Caption, Group);
        Radio->setObjectName(Name);
        FPresets->addButton(Radio, Id++);
        GroupLayout->addWidget(Radio);
    }
    // With no button checked, checkedId would be -1, which is no preset; checking Daily keeps the
    // casts meaningful from the start.
    FPresets->button(static_cast<int>(TSchedulePreset::Daily))->setChecked(true);

    FEdtTime = new QTimeEdit(QTime(2, 0), Page);
    FEdtTime->setObjectName("edtTime");
    FEdtTime->setDisplayFormat("HH:mm");
    FEdtMinute = new QSpinBox(Page);
    FEdtMinute->setObjectName("edtMinute");
    FEdtMinute->setRange(0, 59);
    // Roughly three times the width of "00:00"; the minute box takes the same width so the form
    // lines up.
    FEdtTime->setMaximumWidth(FEdtTime->fontMetrics().horizontalAdvance("00:00") * 3);
    FEdtMinute->setMaximumWidth(FEdtTime->maximumWidth());
    FEdtCustom = new QLineEdit(Page);
    FEdtCustom->setObjectName("edtCustom");
    FEdtCustom->setPlaceholderText("minute hour day month weekday, e.g. 0 6 * * 1");
    FLblCronLine = new QLabel(Page);
    FLblCronLine->setObjectName("lblCronLine");
    FLblCronLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* Form = new QFormLayout;
    Form->addRow(BuddyLabel("&At (daily, weekdays)", FEdtTime, Page), FEdtTime);
    Form->addRow(BuddyLabel("&Minute (hourly)", FEdtMinute, Page), FEdtMinute);
    Form->addRow(BuddyLabel("Crontab &time", FEdtCustom, Page), FEdtCustom);
    auto* Layout = new QVBoxLayout(Page);
    Layout->addWidget(Group);
    Layout->addLayout(Form);
    Layout->addWidget(FLblCronLine);
    Layout->addStretch(1);

    // Every change reruns UpdateSchedule, so the label always shows the current crontab time or
    // its problem.
    connect(FPresets, &QButtonGroup::idClicked, this, [this](int) { UpdateSchedule(); });
    connect(FEdtTime, &QTimeEdit::timeChanged, this, [this] { UpdateSchedule(); });
    connect(FEdtMinute, &QSpinBox::valueChanged, this, [this] { UpdateSchedule(); });
    connect(FEdtCustom, &QLineEdit::textChanged, this, [this] { UpdateSchedule(); });
    return Page;
}

QWizardPage* TNewTaskWizard::BuildNamePage()
{
    auto* Page = new QWizardPage(this);
    Page->setObjectName("pgName");
    Page->setTitle("Name");
    Page->setSubTitle("The name the task list shows.");
    FEdtTaskName = new QLineEdit(Page);
    FEdtTaskName->setObjectName("edtTaskName");
    FLblSummary = new QLabel(Page);
    FLblSummary->setObjectName("lblSummary");
    FLblSummary->setWordWrap(true);
    FLblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* Layout = new QVBoxLayout(Page);
    Layout->addWidget(BuddyLabel("Task &name", FEdtTaskName, Page));
    Layout->addWidget(FEdtTaskName);
    Layout->addSpacing(12);
    Layout->addWidget(FLblSummary);
    Layout->addStretch(1);
    return Page;
}

void TNewTaskWizard::SetProgram(const QString& FileName)
{
    FEdtProgram->setText(FileName);
}

QString TNewTaskWizard::Program() const
{
    return FEdtProgram->text().trimmed();
}

std::string TNewTaskWizard::Schedule() const
{
    const auto Preset = static_cast<TSchedulePreset>(FPresets->checkedId());
    const QTime Time = FEdtTime->time();
    // Hourly takes its minute from the spin box, the other presets from the time edit: Daily at
    // 02:30 gives hour 2, minute 30; Hourly with 15 gives minute 15. The hour and the custom text
    // are passed either way.
    const int Minute = Preset == TSchedulePreset::Hourly ? FEdtMinute->value() : Time.minute();
    return TCrontab::PresetSchedule(Preset, Time.hour(), Minute, S(FEdtCustom->text()));
}

QString TNewTaskWizard::TaskName() const
{
    return FEdtTaskName->text().trimmed();
}

void TNewTaskWizard::UpdateSchedule()
{
    const auto Preset = static_cast<TSchedulePreset>(FPresets->checkedId());
    FEdtTime->setEnabled(Preset == TSchedulePreset::Daily || Preset == TSchedulePreset::Weekdays);
    FEdtMinute->setEnabled(Preset == TSchedulePreset::Hourly);
    FEdtCustom->setEnabled(Preset == TSchedulePreset::Custom);
    const std::string Schedule = this->Schedule();
    const std::string Problem = TCrontab::CheckSchedule(Schedule);
    // A non-empty result from CheckSchedule is a problem text, shown instead of the line.
    FLblCronLine->setText(Problem.empty() ? "Crontab time: " + Q(Schedule) : Q(Problem));
}

void TNewTaskWizard::BrowseProgram()
{
    // The dialog opens at the current program text; a cancelled dialog returns empty and leaves
    // the field alone.
    const QString File = QFileDialog::getOpenFileName(this, "Program", Program(),
                                                      "Shell scripts (*.sh);;All files (*)");
    if (!File.isEmpty())
        FEdtProgram->setText(File);
}

void TNewTaskWizard::ShowMessage(const QString& Text, QWidget* Focus)
{
    QMessageBox::warning(this, WizardCaption, Text);
    if (Focus != nullptr)
        Focus->setFocus();
}

void TNewTaskWizard::initializePage(int Id)
{
    QWizard::initializePage(Id);
    if (Id != pgName)
        return;
    // Propose the script's name once per program, keeping what the user typed.
    if (FEdtTaskName->text().isEmpty() || FNamedFor != Program()) {
        // completeBaseName drops only the last suffix: "/opt/jobs/load.orders.sh" gives
        // "load.orders".
        FEdtTaskName->setText(QFileInfo(Program()).completeBaseName());
        FNamedFor = Program();
    }
    const std::string Schedule = this->Schedule();
    // The summary shows the script in the resolved form that the program page checks.
    FLblSummary->setText("The task runs " + QString::fromStdString(TCrontab::AbsoluteScript(S(Program()))) + "\n" +
                         Q(TCrontab::DescribeSchedule(Schedule)) + " (crontab time \"" + Q(Schedule) + "\").");
}

bool TNewTaskWizard::validateCurrentPage()
{
    // Returning false keeps the wizard on the current page, with a message focused on the field at
    // fault.
    switch (currentId()) {
    case pgProgram: {
        if (Program().isEmpty()) {
            ShowMessage("Please enter the program.", FEdtProgram);
            return false;
        }
        // Existence is checked on the path AbsoluteScript resolves, not on the text as typed.
        const QString File = Q(TCrontab::AbsoluteScript(S(Program())));
        if (!QFileInfo(File).isFile()) {
            ShowMessage("Can not find file: " + File, FEdtProgram);
            return false;
        }
        return true;
    }
    case pgSchedule: {
        const std::string Problem = TCrontab::CheckSchedule(Schedule());
        if (!Problem.empty()) {
            ShowMessage(Q(Problem), FEdtCustom);
            return false;
        }
        return true;
    }
    case pgName:
        if (TaskName().isEmpty()) {
            ShowMessage("Please enter a task name.", FEdtTaskName);
            return false;
        }
        // Without a callback the wizard finishes without creating anything.
        if (!FCreateTask)
            return true;
        try {
            // A throw keeps the wizard on the name page with the error, so the user can change the
            // name and try again.
            FCreateTask(S(TaskName()), Schedule(), S(Program()));
        } catch (const std::exception& E) {
            QMessageBox::critical(this, WizardCaption, QString::fromStdString(E.what()));
            return false;
        }
        return true;
    default: return true;
    }
}

// ---------------------------------------------------------------------------------------------
// TTaskListForm

TTaskListForm::TTaskListForm(QWidget* Parent) : TTaskListForm(std::make_unique<TCrontab>(), Parent) {}

// The crontab is handed in; the parameterless constructor passes a default TCrontab.
TTaskListForm::TTaskListForm(std::unique_ptr<TCrontab> Crontab, QWidget* Parent)
    : QDialog(Parent), FCrontab(std::move(Crontab))
{
    setObjectName("TaskListForm");
    setWindowTitle(ListCaption);
    // Column order matters: SelectedName reads column 0 and SelectedScript column 3.
    FGrid = new QTableWidget(0, 4, this);
    FGrid->setObjectName("grdTasks");
    FGrid->setAccessibleName("Scheduled tasks");
    FGrid->setHorizontalHeaderLabels({"Name", "When", "Crontab time", "Script"});
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 140);
    FGrid->setColumnWidth(1, 150);
    FGrid->setColumnWidth(2, 110);

    auto Button = [this](const char* Name, const QString& Caption) {
        auto* B = new QPushButton(Caption, this);
        B->setObjectName(Name);
        // With autoDefault off, a focused button does not become the default one, so Enter does
        // not press it.
        B->setAutoDefault(false);
        return B;
    };
    FBtnNew = Button("btnNewTask", "&New Task...");
    FBtnRun = Button("btnRunTask", "&Run Now");
    FBtnDelete = Button("btnDeleteTask", "&Delete");
    auto* Refresh = Button("btnRefresh", "Re&fresh");
    auto* Close = Button("btnClose", "Close");
    FLblStatus = new QLabel(this);
    FLblStatus->setObjectName("lblStatus");
    FLblStatus->setWordWrap(true);
    FLblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* Buttons = new QVBoxLayout;
    for (QPushButton* B : {FBtnNew, FBtnRun, FBtnDelete, Refresh})
        Buttons->addWidget(B);
    Buttons->addStretch(1);
    Buttons->addWidget(Close);
    auto* Top = new QHBoxLayout;
    Top->addWidget(FGrid, 1);
    Top->addLayout(Buttons);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top, 1);
    Layout->addWidget(FLblStatus);

    connect(FBtnNew, &QPushButton::clicked, this, [this] { NewTask(); });
    connect(FBtnRun, &QPushButton::clicked, this, [this] { RunSelected(); });
    connect(FBtnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(Refresh, &QPushButton::clicked, this, [this] { this->Refresh(); });
    connect(Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FGrid, &QTableWidget::itemSelectionChanged, this, &TTaskListForm::UpdateButtons);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] { RunSelected(); });
    // Sets the buttons before any crontab read; showEvent then reads and sets them again.
    UpdateButtons();
    resize(760, 360);
}

TTaskListForm::~TTaskListForm() = default;

void TTaskListForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Each show rereads the crontab, so tasks changed elsewhere appear.
    Refresh();
}

void TTaskListForm::SetStatus(const QString& Text, bool Error)
{
    FLblStatus->setText(Text);
    FLblStatus->setStyleSheet(Error ? "color: #b00020;" : "");
}

bool TTaskListForm::Refresh()
{
    // Taken before the rows are cleared, so the same task can be selected again afterwards.
    const QString Selected = SelectedName();
    FGrid->setRowCount(0);
    std::vector<TScheduledTask> Tasks;
    try {
        Tasks = FCrontab->ListTasks();
        FReadable = true;
    } catch (const std::exception& E) {
        // On a failed read the grid stays empty and New, Run and Delete are disabled until a later
        // read succeeds.
        FReadable = false;
        SetStatus(QString::fromStdString(E.what()), true);
        UpdateButtons();
        return false;
    }
    FGrid->setRowCount(static_cast<int>(Tasks.size()));
    int Row = 0;
    for (const TScheduledTask& Task : Tasks) {
        const QString Cells[] = {Q(Task.Name), Q(TCrontab::DescribeSchedule(Task.Schedule)), Q(Task.Schedule),
                                 Q(Task.ScriptFile)};
        for (int Col = 0; Col < 4; ++Col) {
            auto* Item = new QTableWidgetItem(Cells[Col]);
            Item->setToolTip(Cells[Col]);
            FGrid->setItem(Row, Col, Item);
        }
        // Matched by name; when names repeat, the last matching row ends up selected.
        if (Cells[0] == Selected)
            FGrid->selectRow(Row);
        ++Row;
    }
    if (FGrid->currentRow() < 0 && Row > 0)
        FGrid->selectRow(0);
    SetStatus(Tasks.empty() ? QString("No scheduled tasks of Quillmore.")
                            : QString("%1 scheduled task(s) of Quillmore in your crontab.").arg(Tasks.size()),
              false);
    UpdateButtons();
    return true;
}

QString TTaskListForm::SelectedName() const
{
    const int Row = FGrid->currentRow();
    // Empty without a current row; UpdateButtons and the actions treat an empty name as no
    // selection.
    return Row >= 0 && FGrid->item(Row, 0) != nullptr ? FGrid->item(Row, 0)->text() : QString();
}

QString TTaskListForm::SelectedScript() const
{
    const int Row = FGrid->currentRow();
    return Row >= 0 && FGrid->item(Row, 3) != nullptr ? FGrid->item(Row, 3)->text() : QString();
}

void TTaskListForm::UpdateButtons()
{
    const bool HasSelection = !SelectedName().isEmpty();
    FBtnNew->setEnabled(FReadable);
    FBtnRun->setEnabled(FReadable && HasSelection);
    FBtnDelete->setEnabled(FReadable && HasSelection);
}

bool TTaskListForm::NewTask(const QString& Program)
{
    // AddTask runs inside the wizard's last page, so a throw there is shown by the wizard, which
    // stays open.
    TNewTaskWizard Wizard([this](const std::string& Name, const std::string& Schedule,
                                 const std::string& Script) { FCrontab->AddTask(Name, Schedule, Script); },
                          this);
    Wizard.SetProgram(Program);
    const bool Created = Wizard.exec() == QDialog::Accepted;
    // Rereads even after a cancel, since the wizard may have created a task before being closed.
    Refresh();
    if (Created) {
        // Selects the new task by name, and the status set after Refresh replaces its count
        // message.
        for (int Row = 0; Row < FGrid->rowCount(); ++Row)
            if (FGrid->item(Row, 0)->text() == Wizard.TaskName())
                FGrid->selectRow(Row);
        SetStatus("Task \"" + Wizard.TaskName() + "\" created.", false);
    }
    return Created;
}

bool TTaskListForm::RunSelected()
{
    const QString Name = SelectedName();
    const QString Script = SelectedScript();
    if (Name.isEmpty())
        return false;
    // Detached: an import may run for hours and must not hold the window; the script writes its
    // own log file.
    if (!QProcess::startDetached("/bin/sh", {Script})) {
        QMessageBox::critical(this, ListCaption, "Can not start " + Script);
        return false;
    }
    SetStatus("Task \"" + Name + "\" started.", false);
    return true;
}

bool TTaskListForm::DeleteSelected()
{
    const QString Name = SelectedName();
    if (Name.isEmpty())
        return false;
    QMessageBox Box(QMessageBox::Question, ListCaption, "Delete the task \"" + Name + "\"?",
                    QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so Enter does not delete.
    Box.setDefaultButton(QMessageBox::No);
    if (Box.exec() != QMessageBox::Yes)
        return false;
    try {
        // When this throws, the list is not reread and stays as it was.
        FCrontab->DeleteTask(S(Name));
    } catch (const std::exception& E) {
        QMessageBox::critical(this, ListCaption, QString::fromStdString(E.what()));
        return false;
    }
    // Refresh writes its own count status, so the deletion message is set after it.
    Refresh();
    SetStatus("Task \"" + Name + "\" deleted.", false);
    return true;
}

} // namespace quill::ui
