#pragma once
// The child windows of the main window: a tabbed QMdiArea whose tab bar is "pgcChild", the tab
// popup (Close, Rename), the rename dialog, the form managers and the workspace over them.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace quill::ui {

// "Rename Tab Name": the current name and an edit for the new one.
class TTabRenameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTabRenameDlg(QWidget* Parent = nullptr);
    // Shows the dialog with Current in both places; the new name on "OK", else an empty text.
    QString Execute(const QString& Current);

private:
    QLabel* FCurrentName;
    QLineEdit* FNewName;
};

class TMDIPager : public QObject {
    Q_OBJECT
public:
    // Area becomes tabbed; its tab bar is named "pgcChild" and carries the popup.
    explicit TMDIPager(QMdiArea& Area, QObject* Parent = nullptr);

    // Form becomes a maximised child window captioned Caption with a tab of its own. Null when
    // the window could not be made (the "System Error" box has said so).
    QMdiSubWindow* AddForm(QWidget* Form, const QString& Caption);
    void ActivatePage(int Index);
    // Closes the child windows from the last to the first.
    void CloseAllForms();
    int GetPageCount() const;
    QMdiSubWindow* Page(int Index) const;
    // The index of the active child window, or -1.
    int ActivePageIndex() const;

    QTabBar* TabBar() const { return FTabBar; }
    QMenu* TabMenu() const { return FTabMenu; }
    // Runs the popup's commands on the tab Index (what the right click remembered).
    void CloseTab(int Index);
    void RenameTab(int Index);
    TTabRenameDlg& RenameDialog() { return *FRenameDlg; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowTabMenu(const QPoint& Pos);
    // The tab bar shows only while there is a child window.
    void UpdateTabBar();
    void FindTabBar();

    QMdiArea& FArea;
    QTabBar* FTabBar = nullptr;
    QMenu* FTabMenu;
    TTabRenameDlg* FRenameDlg;
    int FPopupIndex = -1;
};

// Opens and lists the items of child windows (a workspace line each).
class TFormManager {
public:
    virtual ~TFormManager() = default;
    // Opens what Text names; whether it could.
    virtual bool OpenItem(const std::string& Text) = 0;
    virtual void ActivateForm(int Index) = 0;
    // The item of the active child window: the file it shows, or "".
    virtual std::string GetActiveItem() = 0;
    virtual int GetFormCount() = 0;
    virtual void CloseAll() = 0;
};

class TMDIFormManager : public TFormManager {
public:
    explicit TMDIFormManager(TMDIPager& Pager) : FPager(Pager) {}
    void ActivateForm(int Index) override { FPager.ActivatePage(Index); }
    int GetFormCount() override { return FPager.GetPageCount(); }
    void CloseAll() override { FPager.CloseAllForms(); }
    TMDIPager& Pager() { return FPager; }

protected:
    TMDIPager& FPager;
};

// The child windows of this program. A child window tells the item it shows through the
// dynamic property "workspaceItem"; the windows that open items (the SQL window, the wizards)
// register an opener by file extension.
class TDBConvertFormManager : public TMDIFormManager {
public:
    using TOpener = std::function<bool(const std::string& FileName)>;
    using TMDIFormManager::TMDIFormManager;

    // Extension without the dot, compared without regard to case ("sql", "rif", "rin").
    void RegisterOpener(const std::string& Extension, TOpener Opener);
    bool OpenItem(const std::string& Text) override;
    std::string GetActiveItem() override;

private:
    std::vector<std::pair<std::string, TOpener>> FOpeners;
};

// A workspace file (".xtw"): one item per line, opened in order.
class TWorkspace {
public:
    explicit TWorkspace(TFormManager& Manager) : FManager(Manager) {}
    // Passes every line to OpenItem; the lines that could not be opened.
    std::vector<std::string> Open(const std::string& FileName);
    void Save(const std::string& FileName);

private:
    TFormManager& FManager;
};

} // namespace quill::ui
