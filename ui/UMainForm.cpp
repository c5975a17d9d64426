/*
 * Builds the main window: a command table FCommands whose QActions are shared by the menus, the
 * toolbar and the tree popup, a side panel with the database tree and schema row, the tabbed MDI
 * area run by a TMDIPager, and the logon, logoff and workspace commands. AddAction registers each
 * command with a flag saying whether it needs a logon. A command counts as built only once
 * SetCommandHandler gives it a handler, and UpdateActions derives every action's enabled state
 * from these flags and FLoggedOn. The constructor's order matters: panels, menus and toolbar look
 * actions up in FCommands, and the form manager and workspace are built on the pager that
 * BuildPanels creates. Logon and Logoff change FLoggedOn, retitle the window, refresh the actions
 * and emit LoggedOn or LoggedOff.
 */
#include "ui/UMainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/UApp.h"
#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/UFolders.h"
#include "ui/UDialogs.h"
#include "ui/UFindComponent.h"
#include "ui/UHelpLinks.h"
#include "ui/UMDIPager.h"

// The icon and other resources of the window library (a static library registers them here).
static void InitWindowResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this call sits in a free function
    // outside it.
    Q_INIT_RESOURCE(quillmore);
}

namespace quill::ui {

namespace {
const QString NotLoggedOnCaption = "Quillmore -- Not Logged On";
// Used by both the open and the save dialog, which also add the suffix "xtw" when it is missing.
const QString WorkspaceFilter = "Workspace File (*.xtw)";
} // namespace

TMainForm::TMainForm(TDBObjectFactory* Factory, TDBFacade::TKindSwitcher Switcher, QWidget* Parent)
    : QMainWindow(Parent), FFacade(Factory, std::move(Switcher))
{
    // The resources must be registered before the ":/" icon paths below can load.
    InitWindowResources();
    // An application icon that is already set is kept.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(":/quillmore.png"));
    setObjectName("MainForm");
    setWindowTitle("Quillmore");
    setWindowIcon(QIcon(":/quillmore.png"));
    resize(1024, 700);
    BuildActions();
    BuildPanels();
    BuildMenus();
    BuildToolBar();
    // FPager was created in BuildPanels, so this must come after it.
    FFormManager = std::make_unique<TDBConvertFormManager>(*FPager);
    FWorkspace = std::make_unique<TWorkspace>(*FFormManager);
    // Not logged on yet, so the commands that need a logon start disabled, as do those without a
    // handler.
    UpdateActions();
}

TMainForm::~TMainForm() = default;

QAction* TMainForm::AddAction(const char* Name, const QString& Caption, const QString& Hint, bool NeedsLogon,
                              const QKeySequence& Shortcut)
{
    auto* Act = new QAction(Caption, this);
    Act->setObjectName(Name);
    // An empty hint falls back to the caption without its '&', so "&Arrange" gives the tooltip
    // "Arrange".
    Act->setToolTip(Hint.isEmpty() ? QString(Caption).remove('&') : Hint);
    Act->setStatusTip(Act->toolTip());
    if (!Shortcut.isEmpty())
        Act->setShortcut(Shortcut);
    // Built stays false until SetCommandHandler runs, which keeps an action disabled while nothing
    // handles it.
    FCommands[Name] = TCommand{Act, NeedsLogon, false, {}};
    return Act;
}

void TMainForm::Handle(const char* Name, std::function<void()> Handler)
{
    SetCommandHandler(Name, std::move(Handler));
}

void TMainForm::SetCommandHandler(const QString& ActionName, std::function<void()> Handler)
{
    auto It = FCommands.find(ActionName);
    if (It == FCommands.end())
        RaiseComponentNotFound(*this, ActionName);
    It->second.Built = true;
    // A later handler replaces the earlier one: a command does one thing.
    disconnect(It->second.Handler);
    It->second.Handler = connect(It->second.Action, &QAction::triggered, this,
                                 [Handler = std::move(Handler)] { Handler(); });
    // The action can now be enabled, so the enabled states are refreshed.
    UpdateActions();
}

QAction* TMainForm::Action(const QString& Name) const
{
    // Looks the action up among the window's child objects by object name, not in FCommands.
    return FindComponentOrRaise<QAction>(*this, Name);
}

void TMainForm::BuildActions()
{
    QStyle* S = style();
    AddAction("actLogon", "Logon", "Logon to the destination database", false)
        ->setIcon(S->standardIcon(QStyle::SP_DialogYesButton));
    AddAction("actLogoff", "Logoff", "Logoff from the destination database", true)
        ->setIcon(S->standardIcon(QStyle::SP_DialogNoButton));
    // With an empty hint the tooltip is the caption itself.
    AddAction("act1To1", "Import 1 File to 1 Table", "", true)->setIcon(S->standardIcon(QStyle::SP_FileIcon));
    AddAction("actNTo1", "Import N Files to 1 Table", "", true)->setIcon(S->standardIcon(QStyle::SP_DirIcon));
    AddAction("actQuery", "Sql Query", "", true)->setIcon(S->standardIcon(QStyle::SP_FileDialogContentsView));
    AddAction("actOpenSql", "Open Sql File", "", true);
    AddAction("actOpen1To1Session", "Open 1 To 1 Session", "", true)
        ->setIcon(S->standardIcon(QStyle::SP_DialogOpenButton));
    AddAction("actOpenNTo1Session", "Open N To 1 Session", "", true);
    AddAction("actOpenWorkspace", "Open Workspace", "", true);
    AddAction("actSaveWorkspace", "Save Workspace", "", true);
    AddAction("actCreateBatchFile", "Create Batch File", "", true);
    AddAction("actExit", "Exit", "", false, QKeySequence::Quit);
    AddAction("actViewTableData", "View Table Data", "", true);
    AddAction("actDBInfo", "Database Information", "", false);
    AddAction("actScheduledTasks", "Scheduled Tasks", "", false);
    AddAction("actSettings", "Settings", "", false);
    AddAction("actArrange", "&Arrange", "Arrange the child windows", false);
    AddAction("actCascade", "&Cascade", "Cascade the child windows", false);
    AddAction("actCloseWindow", "C&lose", "Close the active child window", false, QKeySequence(Qt::CTRL | Qt::Key_F4));
    AddAction("actMinimizeAll", "&Minimize All", "Minimize the child windows", false);
    AddAction("actTileHorizontally", "Tile &Horizontally", "Tile the child windows one above the other", false);
    AddAction("actTileVertically", "&Tile Vertically", "Tile the child windows side by side", false);
    AddAction("actContent", "Content", "The documentation", false, QKeySequence::HelpContents);
    AddAction("actShowLog", "Show Log", "", false);
    AddAction("actOpenExceptionFile", "Open Exception File", "", false);
    AddAction("actHomepage", "Homepage", "", false);
    AddAction("actSupportEmail", "Support Email", "", false);
    // Hidden, and never given a handler here, so it also stays disabled.
    AddAction("actCheckUpdate", "Check Update", "", false)->setVisible(false);
    AddAction("actAbout", "About", "", false);
    // the platform's edit actions, for the child windows
    const std::pair<const char*, std::pair<const char*, QKeySequence::StandardKey>> Edits[] = {
        {"actCut", {"Cu&t", QKeySequence::Cut}},       {"actCopy", {"&Copy", QKeySequence::Copy}},
        {"actPaste", {"&Paste", QKeySequence::Paste}}, {"actSelectAll", {"Select &All", QKeySequence::SelectAll}},
        {"actUndo", {"&Undo", QKeySequence::Undo}},    {"actDelete", {"&Delete", QKeySequence::Delete}}};
    // The slot names line up with Edits by position: actCut goes with "cut" and actDelete with
    // "del".
    const char* Slots[] = {"cut", "copy", "paste", "selectAll", "undo", "del"};
    int i = 0;
    for (const auto& [Name, Edit] : Edits) {
        QAction* Act = AddAction(Name, Edit.first, "", false, QKeySequence(Edit.second));
        // The shortcuts work only while focus is inside the main window, where BuildMenus adds
        // these actions.
        Act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const char* Slot = Slots[i++];
        // The slot name is fixed when the action is built. RunEditAction resolves the target
        // widget only when the action fires.
        Handle(Name, [this, Slot] { RunEditAction(Slot); });
    }

    Handle("actLogon", [this] { Logon(); });
    Handle("actLogoff", [this] { Logoff(); });
    Handle("actExit", [this] { close(); });
    Handle("actDBInfo", [this] { ShowDBInfo(); });
    Handle("actOpenWorkspace", [this] { OpenWorkspace(); });
    Handle("actSaveWorkspace", [this] { SaveWorkspace(); });
    // Arrange uses the area's own tiling, while the two Tile commands use TileWindows' fixed rows
    // or columns.
    Handle("actArrange", [this] { FMdiArea->tileSubWindows(); });
    Handle("actCascade", [this] { FMdiArea->cascadeSubWindows(); });
    Handle("actCloseWindow", [this] { FMdiArea->closeActiveSubWindow(); });
    Handle("actMinimizeAll", [this] {
        for (QMdiSubWindow* Window : FMdiArea->subWindowList())
            Window->showMinimized();
    });
    // Qt::Vertical stacks the windows in rows, one above the other, as the hint for Tile
    // Horizontally says.
    Handle("actTileHorizontally", [this] { TileWindows(Qt::Vertical); });
    Handle("actTileVertically", [this] { TileWindows(Qt::Horizontal); });
    Handle("actContent", [] { OpenWithDefaultProgram(DocumentationUrl()); });
    Handle("actShowLog", [this] { ShowLog(); });
    Handle("actOpenExceptionFile", [] {
        // Without an application instance, a fixed folder name is used for the log's location.
        const std::string Name = TApp::HasInstance() ? TApp::GetInstance().AppName() : std::string("quillmore");
        OpenWithDefaultProgram(QString::fromStdString(GetAppDataFolder(Name) + "exception.log"));
    });
    Handle("actHomepage", [] { OpenWithDefaultProgram(HomepageUrl); });
    Handle("actSupportEmail", [] { OpenWithDefaultProgram(QString("mailto:") + SupportEmail); });
    Handle("actAbout", [this] { ShowAbout(); });
    // set at start, as the window's product name
    Action("actAbout")->setText("About Quillmore");
}

void TMainForm::RunEditAction(const char* Slot)
{
    // The edit is sent to whichever widget has focus. With no focus widget nothing happens, and a
    // widget without a slot of that name is left unchanged because invokeMethod finds nothing to
    // call.
    if (QWidget* Focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(Focus, Slot);
}

void TMainForm::BuildPanels()
{
    auto* Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName("splMain");
    auto* Panel = new QWidget(Splitter);
    Panel->setObjectName("pnlBg");
    FTree = new QTreeWidget(Panel);
    FTree->setObjectName("tvDB");
    FTree->setHeaderHidden(true);
    FTree->setAccessibleName("Database objects");
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* TreeMenu = new QMenu(FTree);
    TreeMenu->setObjectName("pmTree");
    // The tree popup uses the same actions as the menus, so UpdateActions enables and disables
    // them here too.
    TreeMenu->addAction(FCommands["act1To1"].Action);
    TreeMenu->addAction(FCommands["actNTo1"].Action);
    TreeMenu->addSeparator();
    TreeMenu->addAction(FCommands["actViewTableData"].Action);
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this, TreeMenu](const QPoint& Pos) { TreeMenu->popup(FTree->viewport()->mapToGlobal(Pos)); });
    auto* Schema = new QWidget(Panel);
    Schema->setObjectName("pnlSchema");
    auto* SchemaLabel = new QLabel("Schema", Schema);
    SchemaLabel->setObjectName("lblSchema");
    auto* SchemaList = new QComboBox(Schema);
    SchemaList->setObjectName("cbbSchema");
    SchemaList->setEnabled(false);
    SchemaLabel->setBuddy(SchemaList);
    SchemaList->setAccessibleName("Schema");
    auto* SchemaRow = new QHBoxLayout(Schema);
    SchemaRow->setContentsMargins(0, 0, 0, 0);
    SchemaRow->addWidget(SchemaLabel);
    SchemaRow->addWidget(SchemaList, 1);
    auto* PanelLayout = new QVBoxLayout(Panel);
    PanelLayout->setContentsMargins(4, 4, 0, 4);
    PanelLayout->addWidget(Schema);
    PanelLayout->addWidget(FTree, 1);
    FMdiArea = new QMdiArea(Splitter);
    FMdiArea->setObjectName("mdiChild");
    FMdiArea->setAccessibleName("Child windows");
    Splitter->addWidget(Panel);
    Splitter->addWidget(FMdiArea);
    // Only the MDI area grows when the window is resized. The starting sizes 240 and 784 add up to
    // the window's initial width of 1024.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({240, 784});
    setCentralWidget(Splitter);
    // The pager sets the area to tabbed view and so has to be created after the area exists.
    FPager = new TMDIPager(*FMdiArea, this);
    statusBar()->setObjectName("stbMain");
    // Logon fills this label and Logoff clears it.
    FConnectionLabel = new QLabel(statusBar());
    FConnectionLabel->setObjectName("lblConnection");
    FConnectionLabel->setAccessibleName("Connection");
    statusBar()->addPermanentWidget(FConnectionLabel);
}

void TMainForm::BuildMenus()
{
    QMenuBar* Bar = menuBar();
    Bar->setObjectName("mmMain");
    auto Menu = [&](const char* Name, const QString& Caption, std::initializer_list<const char*> Actions) {
        QMenu* M = Bar->addMenu(Caption);
        M->setObjectName(Name);
        for (const char* A : Actions) {
            // A null entry in a menu's list becomes a separator.
            if (A == nullptr)
                M->addSeparator();
            else
                M->addAction(FCommands[A].Action);
        }
        return M;
    };
    Menu("miFile", "&File",
         {"act1To1", "actNTo1", nullptr, "actQuery", "actOpenSql", nullptr, "actOpen1To1Session", "actOpenNTo1Session",
          nullptr, "actOpenWorkspace", "actSaveWorkspace", nullptr, "actExit"});
    Menu("miDatabase", "&Database", {"actLogon", "actLogoff", nullptr, "actDBInfo"});
    Menu("miTools", "&Tools", {"actCreateBatchFile", "actScheduledTasks"});
    Menu("miOptions", "&Options", {"actSettings"});
    FWindowMenu = Menu("miWindow", "&Window", {});
    // The Window menu is rebuilt before each showing, so its window list is always current.
    connect(FWindowMenu, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);
    FillWindowMenu();
    Menu("miHelp", "&Help",
         {"actContent", nullptr, "actShowLog", "actOpenExceptionFile", nullptr, "actHomepage", "actSupportEmail",
          "actCheckUpdate", nullptr, "actAbout"});
    // The edit actions appear in no menu. They are added to the window itself so that their
    // shortcuts still work.
    for (const char* Edit : {"actCut", "actCopy", "actPaste", "actSelectAll", "actUndo", "actDelete"})
        addAction(FCommands[Edit].Action);
}

void TMainForm::FillWindowMenu()
{
    FWindowMenu->clear();
    for (const char* A :
         {"actArrange", "actCascade", "actCloseWindow", "actMinimizeAll", "actTileHorizontally", "actTileVertically"})
        FWindowMenu->addAction(FCommands[A].Action);
    const QList<QMdiSubWindow*> Windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!Windows.isEmpty())
        FWindowMenu->addSeparator();
    int Number = 1;
    for (QMdiSubWindow* Window : Windows) {
        // Windows are numbered in creation order with the number as the accelerator, so the second
        // window shows as "&2 " followed by its trimmed title.
        QAction* Item = FWindowMenu->addAction(QString("&%1 %2").arg(Number++).arg(Window->windowTitle().trimmed()));
        Item->setCheckable(true);
        // Only the active window's item is checked.
        Item->setChecked(Window == FMdiArea->activeSubWindow());
        // Each item captures its window directly. Because the menu is cleared and refilled on
        // every showing, every item names a window that was listed when the menu opened.
        connect(Item, &QAction::triggered, this, [this, Window] { FMdiArea->setActiveSubWindow(Window); });
    }
}

void TMainForm::TileWindows(Qt::Orientation Direction)
{
    const QList<QMdiSubWindow*> Windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (Windows.isEmpty())
        return;
    const QRect Area = FMdiArea->viewport()->rect();
    const int Count = static_cast<int>(Windows.size());
    for (int i = 0; i < Count; ++i) {
        QMdiSubWindow* Window = Windows[i];
        // Each window is restored from its maximised state first, so the geometry set below is
        // used.
        Window->showNormal();
        if (Direction == Qt::Vertical) {
            // Example: with a viewport 600 high and 4 windows, H is 150 and the tops are 0, 150,
            // 300 and 450. With a height of 601, the leftover pixel is not used.
            const int H = Area.height() / Count;
            Window->setGeometry(0, i * H, Area.width(), H);
        } else {
            // Columns are laid out the same way: widths come from integer division and each left
            // edge is i times W.
            const int W = Area.width() / Count;
            Window->setGeometry(i * W, 0, W, Area.height());
        }
    }
}

void TMainForm::BuildToolBar()
{
    QToolBar* Bar = addToolBar("Main");
    Bar->setObjectName("tlbMain");
    Bar->setMovable(false);
    Bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With a null action name the button is a plain one that the caller sets up.
    auto Button = [&](const char* Name, const char* ActionName) {
        auto* B = new QToolButton(Bar);
        B->setObjectName(Name);
        B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (ActionName != nullptr)
            B->setDefaultAction(FCommands[ActionName].Action);
        Bar->addWidget(B);
        return B;
    };
    Button("btnLogon", "actLogon");
    Button("btnLogoff", "actLogoff");
    Bar->addSeparator();
    QToolButton* Import = Button("btnImport", "act1To1");
    auto* ImportMenu = new QMenu(Import);
    ImportMenu->setObjectName("pmImport");
    ImportMenu->addAction(FCommands["act1To1"].Action);
    ImportMenu->addAction(FCommands["actNTo1"].Action);
    Import->setMenu(ImportMenu);
    // The main part of the button runs its default action, and the arrow opens the menu with both
    // choices.
    Import->setPopupMode(QToolButton::MenuButtonPopup);
    Button("btnQuery", "actQuery");
    QToolButton* Session = Button("btnOpenSession", "actOpen1To1Session");
    auto* SessionMenu = new QMenu(Session);
    SessionMenu->setObjectName("pmSession");
    SessionMenu->addAction(FCommands["actOpen1To1Session"].Action);
    SessionMenu->addAction(FCommands["actOpenNTo1Session"].Action);
    Session->setMenu(SessionMenu);
    Session->setPopupMode(QToolButton::MenuButtonPopup);
    Bar->addSeparator();
    FBtnTaskList = Button("btnTaskList", nullptr);
    FBtnTaskList->setText("Select Task");
    FBtnTaskList->setToolTip("Select Task");
    FBtnTaskList->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    // Starts disabled. UpdateActions enables it once logged on and the start dialog has commands
    // to offer.
    FBtnTaskList->setEnabled(false);
    connect(FBtnTaskList, &QToolButton::clicked, this, &TMainForm::ShowStartTask);
}

TStartTaskCommands TMainForm::StartTaskCommands()
{
    // A fresh set is built on each call from the shared actions and the current recent-session
    // opener.
    TStartTaskCommands Commands;
    Commands.Wizard1To1 = FCommands["act1To1"].Action;
    Commands.WizardNTo1 = FCommands["actNTo1"].Action;
    Commands.Session1To1 = FCommands["actOpen1To1Session"].Action;
    Commands.SessionNTo1 = FCommands["actOpenNTo1Session"].Action;
    Commands.OpenRecent = FRecentSessionOpener;
    return Commands;
}

void TMainForm::ShowStartTask()
{
    FDialogFactory.ShowStartTask(StartTaskCommands(), this);
}

void TMainForm::SetRecentSessionOpener(std::function<void(const QString& FileName, bool NTo1)> Opener)
{
    FRecentSessionOpener = std::move(Opener);
}

void TMainForm::UpdateActions()
{
    for (auto& [Name, Command] : FCommands) {
        // A command is enabled only if it has a handler and either needs no logon or a logon
        // exists. For example, act1To1 stays disabled even after logon until a handler is set for
        // it.
        bool Enabled = Command.Built && (!Command.NeedsLogon || FLoggedOn);
        if (Name == "actLogon")
            Enabled = !FLoggedOn;
        Command.Action->setEnabled(Enabled);
    }
    // the start dialog's commands are the import wizards': without them it has nothing to offer
    if (FBtnTaskList != nullptr)
        FBtnTaskList->setEnabled(FLoggedOn && StartTaskCommands().AnyAvailable());
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Only the first show can trigger the automatic logon.
    if (FShown)
        return;
    FShown = true;
    // The logon is deferred until the show has finished, so the window appears before the logon
    // dialog. It runs only if logon-on-show is set, a factory exists and no connection is open
    // yet.
    if (FLogonOnShow && FFacade.Factory() != nullptr && !FFacade.IsConnected())
        QTimer::singleShot(0, this, [this] {
            Logon();
            // the start dialog follows the first logon, when it has something to start
            if (FLoggedOn && StartTaskCommands().AnyAvailable())
                FDialogFactory.ShowStartTaskOnce(StartTaskCommands(), this);
        });
}

void TMainForm::Logon()
{
    if (!FFacade.Logon(this)) {
        // After a failed logon the title changes only if no session exists, so a failed second
        // logon keeps the current session's title.
        if (!FLoggedOn)
            setWindowTitle(NotLoggedOnCaption);
        return;
    }
    FLoggedOn = true;
    setWindowTitle("Quillmore");
    TDBObjectFactory* Factory = FFacade.Factory();
    // The label shows the database type and the connection name joined by ": ".
    FConnectionLabel->setText(
        QString::fromStdString(Factory->GetDBType() + ": " + Factory->GetDBLogon().GetConnectionName()));
    UpdateActions();
    emit LoggedOn();
}

void TMainForm::Logoff()
{
    // the child windows go first: what they still run on the connection stops with them
    FFormManager->CloseAll();
    // If the facade refuses the logoff, the state stays logged on, even though the child windows
    // have already been closed.
    if (!FFacade.Logoff())
        return;
    FLoggedOn = false;
    FTree->clear();
    FConnectionLabel->clear();
    setWindowTitle(NotLoggedOnCaption);
    UpdateActions();
    emit LoggedOff();
}

void TMainForm::ShowDBInfo()
{
    std::string Dest;
    // The destination text stays empty unless a factory exists and its connection is open.
    if (TDBObjectFactory* Factory = FFacade.Factory(); Factory != nullptr && Factory->GetConnection().Connected())
        Dest = "DB Type: " + Factory->GetDBType() + "\nVersion: " + Factory->GetConnection().ServerVersion();
    TDBInfoDlg Dialog(TDBInfoDlg::InfoText("", Dest), this);
    Dialog.exec();
}

void TMainForm::ShowLog()
{
    TLogViewerForm Form(this);
    Form.exec();
}

void TMainForm::ShowAbout()
{
    TAboutBox Box(this);
    Box.exec();
}

void TMainForm::OpenWorkspace()
{
    QFileDialog Dialog(this, "Open Workspace", QString(), WorkspaceFilter);
    Dialog.setObjectName("dlgOpenWorkspace");
    Dialog.setDefaultSuffix("xtw");
    // Only an existing file can be chosen, and only the first selected file is opened.
    Dialog.setFileMode(QFileDialog::ExistingFile);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    const std::vector<std::string> NotOpened = FWorkspace->Open(Dialog.selectedFiles().first().toStdString());
    if (NotOpened.empty())
        return;
    QString Lines;
    for (const std::string& Line : NotOpened)
        Lines += "\n" + QString::fromStdString(Line);
    // Each line that could not be opened is listed on its own line under the heading.
    QMessageBox::information(this, "Open Workspace", "These items could not be opened:" + Lines);
}

void TMainForm::SaveWorkspace()
{
    QFileDialog Dialog(this, "Save Workspace", QString(), WorkspaceFilter);
    Dialog.setObjectName("dlgSaveWorkspace");
    Dialog.setDefaultSuffix("xtw");
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty())
        FWorkspace->Save(Dialog.selectedFiles().first().toStdString());
}

} // namespace quill::ui
