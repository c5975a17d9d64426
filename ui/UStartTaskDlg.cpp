/*
 * Builds the modal start dialog, which offers the main window's four start actions and two lists
 * of recent session files. Each link or recent button calls RunAndClose, which triggers an enabled
 * action and accepts the dialog. Menu items of recent files accept the dialog and then call
 * OpenRecent. TDialogFactory shows the dialog on demand, or once per factory when the ShowLaunch
 * setting allows it. The "Do not show on start" box writes that setting as soon as it is clicked.
 */
#include "ui/UStartTaskDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/UTaskSession.h"
#include "logging/ULog.h"
#include "ui/UAppSettings.h"

namespace quill::ui {

namespace {

bool Available(const QAction* Action)
{
    // A null action, i.e. a command the caller did not supply, counts as unavailable.
    return Action != nullptr && Action->isEnabled();
}

} // namespace

bool TStartTaskCommands::AnyAvailable() const
{
    return Available(Wizard1To1) || Available(WizardNTo1) || Available(Session1To1) || Available(SessionNTo1);
}

TStartTaskDlg::TStartTaskDlg(const TStartTaskCommands& Commands, QWidget* Parent) : QDialog(Parent), FCommands(Commands)
{
    setObjectName("StartTaskDlg");
    setWindowTitle("Start a task - Quillmore");
    // Builds one underlined, auto-raised tool button that looks like a link; it is disabled while
    // its action is absent or disabled.
    auto Link = [this](const char* Name, const QString& Caption, QStyle::StandardPixmap Icon, QAction* Action) {
        auto* Button = new QToolButton(this);
        Button->setObjectName(Name);
        Button->setText(Caption);
        Button->setIcon(style()->standardIcon(Icon));
        Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        Button->setAutoRaise(true);
        Button->setCursor(Qt::PointingHandCursor);
        Button->setEnabled(Available(Action));
        QFont Underlined = Button->font();
        Underlined.setUnderline(true);
        Button->setFont(Underlined);
        // Action is captured by pointer, so the click uses the action's state at click time, not
        // at build time.
        connect(Button, &QToolButton::clicked, this, [this, Action] { RunAndClose(Action); });
        return Button;
    };
    auto Heading = [this](const QString& Caption) {
        auto* Label = new QLabel(Caption, this);
        QFont Bold = Label->font();
        Bold.setBold(true);
        Label->setFont(Bold);
        return Label;
    };
    // Headings span both columns; column 1 holds the recent-session buttons beside the session
    // links, and column 0 stretches.
    auto* Grid = new QGridLayout;
    Grid->addWidget(Heading("Wizard Import"), 0, 0, 1, 2, Qt::AlignLeft);
    Grid->addWidget(Link("lblWizard1To1", "Wizard - 1 File To 1 Table", QStyle::SP_FileIcon, FCommands.Wizard1To1), 1,
                    0, 1, 1, Qt::AlignLeft);
    Grid->addWidget(Link("lblWizardNTo1", "Wizard - N Files To 1 Table ", QStyle::SP_DirIcon, FCommands.WizardNTo1), 2,
                    0, 1, 1, Qt::AlignLeft);
    Grid->addWidget(Heading("Open Saved Session"), 3, 0, 1, 2, Qt::AlignLeft);
    Grid->addWidget(
        Link("lblSession1To1", "Session - 1 File To 1 Table", QStyle::SP_DialogOpenButton, FCommands.Session1To1), 4, 0,
        1, 1, Qt::AlignLeft);
    Grid->addWidget(RecentButton("btnFileSessions", "1To1SessionList", FCommands.Session1To1, false), 4, 1);
    Grid->addWidget(
        Link("lblSessionNTo1", "Session - N Files To 1 Table", QStyle::SP_DialogOpenButton, FCommands.SessionNTo1), 5,
        0, 1, 1, Qt::AlignLeft);
    Grid->addWidget(RecentButton("btnFolderSessions", "NTo1SessionList", FCommands.SessionNTo1, true), 5, 1);
    Grid->setColumnStretch(0, 1);

    auto* NotShow = new QCheckBox("Do not show on start", this);
    NotShow->setObjectName("chkNotShowOnStart");
    // The box shows the inverse of ShowLaunch.
    NotShow->setChecked(!TAppSettings::ShowLaunch());
    connect(NotShow, &QCheckBox::clicked, this, [](bool Checked) {
        try {
            // Saved at each click; a failure is only logged, and the box keeps its new state.
            TAppSettings::SetShowLaunch(!Checked);
        } catch (const std::exception& E) {
            TLog::Logger().Debug(std::string("Cannot save the start dialog setting: ") + E.what());
        }
    });
    auto* Close = new QPushButton("Close", this);
    Close->setObjectName("btnClose");
    Close->setDefault(true);
    // Close rejects, so only a started task or recent file accepts the dialog.
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    auto* Bottom = new QHBoxLayout;
    Bottom->addWidget(NotShow);
    Bottom->addStretch();
    Bottom->addWidget(Close);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Grid);
    Layout->addSpacing(8);
    Layout->addLayout(Bottom);
    setMinimumWidth(380);
}

QWidget* TStartTaskDlg::RecentButton(const char* Name, const char* ListName, QAction* Action, bool NTo1)
{
    auto* Button = new QToolButton(this);
    Button->setObjectName(Name);
    Button->setText("...");
    Button->setAccessibleName(NTo1 ? "Recent N To 1 sessions" : "Recent 1 To 1 sessions");
    // MenuButtonPopup: the main part runs the action, and the arrow opens the list of recent
    // files.
    Button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* Menu = new QMenu(Button);
    std::vector<std::string> Files;
    try {
        // The list is read from the settings key ProductSettingsKey + "\" + ListName; a read
        // failure leaves the menu empty.
        Files = TRecentFileList(std::string(ProductSettingsKey) + "\\" + ListName).Items();
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read the recent sessions: ") + E.what());
    }
    for (const std::string& File : Files) {
        const QString Path = QString::fromStdString(File);
        QAction* Item = Menu->addAction(Path);
        // Items are disabled when no OpenRecent was supplied.
        Item->setEnabled(static_cast<bool>(FCommands.OpenRecent));
        connect(Item, &QAction::triggered, this, [this, Path, NTo1] {
            // The dialog is accepted before the file opens; exec returns only after this handler
            // ends.
            accept();
            if (FCommands.OpenRecent)
                FCommands.OpenRecent(Path, NTo1);
        });
    }
    Button->setMenu(Menu);
    // Enabled by the action or by a usable recent file, so the arrow can work while the main part
    // does nothing.
    Button->setEnabled(Available(Action) || (!Files.empty() && FCommands.OpenRecent));
    connect(Button, &QToolButton::clicked, this, [this, Action] { RunAndClose(Action); });
    return Button;
}

void TStartTaskDlg::RunAndClose(QAction* Action)
{
    // An unavailable action leaves the dialog open.
    if (!Available(Action))
        return;
    // The action is triggered first, then the dialog is accepted.
    Action->trigger();
    accept();
}

void TDialogFactory::ShowStartTask(const TStartTaskCommands& Commands, QWidget* Parent)
{
    // The dialog lives on the stack and exec blocks until it is closed.
    TStartTaskDlg Dialog(Commands, Parent);
    Dialog.exec();
}

bool TDialogFactory::ShowStartTaskOnce(const TStartTaskCommands& Commands, QWidget* Parent)
{
    // FShownOnce belongs to this factory, so a second factory would show the dialog again.
    if (FShownOnce || !TAppSettings::ShowLaunch())
        return false;
    // Set before showing, so a call made while the dialog is open does not show it twice.
    FShownOnce = true;
    ShowStartTask(Commands, Parent);
    return true;
}

} // namespace quill::ui
