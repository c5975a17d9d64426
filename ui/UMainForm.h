#pragma once
// The main window: tool bar, menus and actions, the destination's browser panel on the left and
// the child windows as tabs on the right. Commands whose windows are not part of this build yet
// (the import wizards, the SQL window, batch files, scheduled tasks, the settings dialog) stay
// disabled until their window registers a handler (SetCommandHandler).
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "ui/UDBFacade.h"
#include "ui/UStartTaskDlg.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace quill {
class TDBObjectFactory;
} // namespace quill

namespace quill::ui {

class TMDIPager;
class TDBConvertFormManager;
class TWorkspace;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Factory is the application's destination factory; Switcher makes the factory of another
    // kind when the logon dialog switches kinds. Without a factory the window only shows.
    explicit TMainForm(TDBObjectFactory* Factory = nullptr, TDBFacade::TKindSwitcher Switcher = {},
                       QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Runs the logon on the first show when not connected (on by default).
    void SetLogonOnShow(bool Value) { FLogonOnShow = Value; }

    // The actions by component name ("actLogon"); raises "Can not find ..." for an unknown one.
    QAction* Action(const QString& Name) const;
    // Gives a command its handler; a command that needs the logon is enabled while logged on.
    void SetCommandHandler(const QString& ActionName, std::function<void()> Handler);

    TMDIPager& Pager() { return *FPager; }
    TDBConvertFormManager& FormManager() { return *FFormManager; }
    TDBFacade& Facade() { return FFacade; }
    QMdiArea& MdiArea() { return *FMdiArea; }

    // The commands, callable as the menus call them.
    void Logon();
    void Logoff();
    void ShowDBInfo();
    void ShowLog();
    void ShowAbout();
    // The start dialog (the "Select Task" button).
    void ShowStartTask();
    // Opens a recent session file in its wizard (the import wizards register it).
    void SetRecentSessionOpener(std::function<void(const QString& FileName, bool NTo1)> Opener);
    TDialogFactory& DialogFactory() { return FDialogFactory; }

signals:
    // After a logon that succeeded, and after a logoff.
    void LoggedOn();
    void LoggedOff();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    struct TCommand {
        QAction* Action = nullptr;
        bool NeedsLogon = false;
        bool Built = false;
        QMetaObject::Connection Handler; // the one handler a command has
    };

    QAction* AddAction(const char* Name, const QString& Caption, const QString& Hint, bool NeedsLogon,
                       const QKeySequence& Shortcut = {});
    void Handle(const char* Name, std::function<void()> Handler);
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildPanels();
    void UpdateActions();
    void FillWindowMenu();
    void TileWindows(Qt::Orientation Direction);
    void OpenWorkspace();
    void SaveWorkspace();
    void RunEditAction(const char* Slot);

    TStartTaskCommands StartTaskCommands();

    TDBFacade FFacade;
    TDialogFactory FDialogFactory;
    std::function<void(const QString&, bool)> FRecentSessionOpener;
    std::map<QString, TCommand> FCommands;
    QMdiArea* FMdiArea = nullptr;
    TMDIPager* FPager = nullptr;
    std::unique_ptr<TDBConvertFormManager> FFormManager;
    std::unique_ptr<TWorkspace> FWorkspace;
    QMenu* FWindowMenu = nullptr;
    QToolButton* FBtnTaskList = nullptr;
    QTreeWidget* FTree = nullptr;
    QLabel* FConnectionLabel = nullptr;
    bool FLoggedOn = false;
    bool FLogonOnShow = true;
    bool FShown = false;
};

} // namespace quill::ui
