/*
 * Runs the main window's child windows as a tabbed MDI area. TMDIPager makes the area tabbed,
 * shows the tab bar only while a window exists, adds forms as maximised sub-windows and chooses
 * which page comes forward after one closes. Tabs cannot be moved, so a tab-bar index and an index
 * into the creation-order window list name the same window; Page, ActivePageIndex and the tab
 * popup all rely on this. A right click stores the tab's index in FPopupIndex, which the Close and
 * Rename actions then read. TDBConvertFormManager hands workspace lines to openers chosen by file
 * extension and reads back the active window's "workspaceItem" property, and TWorkspace moves
 * those lines to and from a text file.
 */
#include "ui/UMDIPager.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/UStrings.h"
#include "text/UFileUtils.h"

namespace quill::ui {

// --- TTabRenameDlg ---

TTabRenameDlg::TTabRenameDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("TabRenameDlg");
    setWindowTitle("Rename Tab Name");
    auto* Form = new QFormLayout;
    FCurrentName = new QLabel(this);
    FCurrentName->setObjectName("lblCurrentName");
    FNewName = new QLineEdit(this);
    FNewName->setObjectName("edtNewName");
    auto* CurrentCaption = new QLabel("Current Tab name: ", this);
    CurrentCaption->setBuddy(FCurrentName);
    auto* NewCaption = new QLabel("New Tab name: ", this);
    NewCaption->setBuddy(FNewName);
    FCurrentName->setAccessibleName("Current Tab name");
    Form->addRow(CurrentCaption, FCurrentName);
    Form->addRow(NewCaption, FNewName);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    Buttons->button(QDialogButtonBox::Ok)->setText("OK");
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    Buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);
    setMinimumWidth(340);
}

QString TTabRenameDlg::Execute(const QString& Current)
{
    // Both fields start with the current name, so the user edits from it rather than typing it
    // again.
    FCurrentName->setText(Current);
    FNewName->setText(Current);
    // With all the text selected, typing replaces the old name outright.
    FNewName->selectAll();
    FNewName->setFocus();
    // Cancel gives an empty string, which RenameTab treats the same as a blank name and leaves the
    // title alone.
    if (exec() != QDialog::Accepted)
        return QString();
    return FNewName->text();
}

// --- TMDIPager ---

TMDIPager::TMDIPager(QMdiArea& Area, QObject* Parent) : QObject(Parent), FArea(Area)
{
    FArea.setViewMode(QMdiArea::TabbedView);
    // Without close buttons on the tabs, a page is closed from the tab popup or the window
    // commands. Fixed tab positions keep tab order equal to creation order.
    FArea.setTabsClosable(false);
    FArea.setTabsMovable(false);
    FArea.setDocumentMode(true);
    // The area makes its tab bar only in tabbed view, so this must follow setViewMode. If no bar
    // is found, FTabBar stays null and UpdateTabBar does nothing.
    FindTabBar();
    FTabMenu = new QMenu(&FArea);
    FTabMenu->setObjectName("pmTab");
    QAction* Close = FTabMenu->addAction("Close");
    Close->setObjectName("miCloseTab");
    QAction* Rename = FTabMenu->addAction("Rename");
    Rename->setObjectName("miRenameTab");
    // The lambdas read FPopupIndex when the action fires, so they act on the tab that ShowTabMenu
    // last recorded.
    connect(Close, &QAction::triggered, this, [this] { CloseTab(FPopupIndex); });
    connect(Rename, &QAction::triggered, this, [this] { RenameTab(FPopupIndex); });
    // One dialog, owned by the area's top-level window, is reused for every rename.
    FRenameDlg = new TTabRenameDlg(FArea.window());
    // The area has no windows yet, so this hides the bar.
    UpdateTabBar();
}

void TMDIPager::UpdateTabBar()
{
    if (FTabBar != nullptr)
        FTabBar->setVisible(!FArea.subWindowList().isEmpty());
}

void TMDIPager::FindTabBar()
{
    // Only direct children are searched, so a QTabBar inside some form's own widgets cannot be
    // picked up instead.
    FTabBar = FArea.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (FTabBar == nullptr)
        return;
    FTabBar->setObjectName("pgcChild");
    FTabBar->setAccessibleName("Child windows");
    // A right click then emits customContextMenuRequested with the position in tab-bar
    // coordinates.
    FTabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabBar, &QWidget::customContextMenuRequested, this, &TMDIPager::ShowTabMenu);
}

QMdiSubWindow* TMDIPager::AddForm(QWidget* Form, const QString& Caption)
{
    QMdiSubWindow* Window = nullptr;
    try {
        // A null form and an exception from addSubWindow end the same way: the error box and a
        // null result, with nothing else set up.
        if (Form == nullptr)
            throw std::runtime_error("no window");
        Window = FArea.addSubWindow(Form);
    } catch (const std::exception&) {
        QMessageBox::critical(FArea.window(), "System Error",
                              "The window could not be created. Please report this to support@quillmore.example.org.");
        return nullptr;
    }
    // Closing the window deletes it and its form, which also removes it from subWindowList.
    Window->setAttribute(Qt::WA_DeleteOnClose);
    Window->setWindowIcon(FArea.window()->windowIcon());
    Window->setWindowTitle(Caption);
    Form->setWindowTitle(Caption);
    // The filter lets eventFilter see this window's Close event and choose the next page.
    Window->installEventFilter(this);
    Window->showMaximized();
    UpdateTabBar();
    FArea.setActiveSubWindow(Window);
    return Window;
}

bool TMDIPager::eventFilter(QObject* Watched, QEvent* Event)
{
    // Example: with windows A, B, C in creation order, closing B (index 1) brings A forward, and
    // closing A (index 0) brings C forward.
    if (Event->type() == QEvent::Close) {
        auto* Closing = qobject_cast<QMdiSubWindow*>(Watched);
        const QList<QMdiSubWindow*> Windows = FArea.subWindowList(QMdiArea::CreationOrder);
        const qsizetype Index = Windows.indexOf(Closing);
        if (Closing != nullptr && Index >= 0) {
            // The page before the closed one comes to the front, or the last page when the first
            // was closed (not the one the area would pick by its activation history).
            QPointer<QMdiSubWindow> Next;
            // With a single window, Next stays null and the deferred step only hides the tab bar.
            if (Windows.size() > 1)
                Next = Index > 0 ? Windows[Index - 1] : Windows.last();
            // The step is deferred because the closing window is still listed during its Close
            // event. The QPointer becomes null if Next is deleted first, for example while
            // CloseAllForms closes several windows.
            QTimer::singleShot(0, this, [this, Next] {
                if (Next && FArea.subWindowList().contains(Next.data()))
                    FArea.setActiveSubWindow(Next);
                UpdateTabBar();
            });
        }
    }
    // The base filter returns false, so the close always goes ahead.
    return QObject::eventFilter(Watched, Event);
}

void TMDIPager::ActivatePage(int Index)
{
    if (QMdiSubWindow* Window = Page(Index))
        FArea.setActiveSubWindow(Window);
}

void TMDIPager::CloseAllForms()
{
    QList<QMdiSubWindow*> Windows = FArea.subWindowList(QMdiArea::CreationOrder);
    // Each close passes through eventFilter, so every page that comes forward is one that is still
    // open.
    for (auto It = Windows.rbegin(); It != Windows.rend(); ++It)
        (*It)->close();
}

int TMDIPager::GetPageCount() const
{
    return static_cast<int>(FArea.subWindowList().size());
}

QMdiSubWindow* TMDIPager::Page(int Index) const
{
    const QList<QMdiSubWindow*> Windows = FArea.subWindowList(QMdiArea::CreationOrder);
    // Any index outside the list, including -1, gives null, so the result of ActivePageIndex can
    // be passed straight in.
    return Index >= 0 && Index < Windows.size() ? Windows[Index] : nullptr;
}

int TMDIPager::ActivePageIndex() const
{
    // With no active window, indexOf(nullptr) gives -1.
    return static_cast<int>(FArea.subWindowList(QMdiArea::CreationOrder).indexOf(FArea.activeSubWindow()));
}

void TMDIPager::ShowTabMenu(const QPoint& Pos)
{
    const int Index = FTabBar->tabAt(Pos);
    // A click on the empty part of the bar hits no tab, so no menu opens.
    if (Index < 0)
        return;
    // The page is brought to the front first, so the user can see which window Close or Rename
    // will act on.
    ActivatePage(Index);
    FPopupIndex = Index;
    FTabMenu->popup(FTabBar->mapToGlobal(Pos));
}

void TMDIPager::CloseTab(int Index)
{
    if (QMdiSubWindow* Window = Page(Index))
        Window->close();
}

void TMDIPager::RenameTab(int Index)
{
    QMdiSubWindow* Window = Page(Index);
    if (Window == nullptr)
        return;
    const QString NewName = FRenameDlg->Execute(Window->windowTitle());
    // Whitespace-only names and Cancel (an empty string) both leave the title unchanged.
    if (NewName.trimmed().isEmpty())
        return;
    // The tab shows the sub-window's title. The form's title is kept equal to it, as AddForm does.
    Window->setWindowTitle(NewName);
    if (Window->widget() != nullptr)
        Window->widget()->setWindowTitle(NewName);
}

// --- TDBConvertFormManager ---

void TDBConvertFormManager::RegisterOpener(const std::string& Extension, TOpener Opener)
{
    // Duplicate extensions are kept, but OpenItem stops at the first match, so the opener
    // registered first wins.
    FOpeners.emplace_back(Extension, std::move(Opener));
}

bool TDBConvertFormManager::OpenItem(const std::string& Text)
{
    const std::string Item = Trim(Text);
    if (Item.empty())
        return false;
    // The suffix is the text after the last dot: "d:/x/run.2.SQL" gives "SQL", which matches "sql"
    // without regard to case.
    const std::string Ext = QFileInfo(QString::fromStdString(Item)).suffix().toStdString();
    for (const auto& [Known, Opener] : FOpeners)
        if (SameText(Known, Ext))
            return Opener(Item);
    return false;
}

std::string TDBConvertFormManager::GetActiveItem()
{
    const int Index = FPager.ActivePageIndex();
    QMdiSubWindow* Window = FPager.Page(Index);
    if (Window == nullptr || Window->widget() == nullptr)
        return std::string();
    // A window without the property yields an empty string, so Save leaves it out.
    return Window->widget()->property("workspaceItem").toString().toStdString();
}

// --- TWorkspace ---

std::vector<std::string> TWorkspace::Open(const std::string& FileName)
{
    std::vector<std::string> NotOpened;
    const std::string Text = LoadTextFile(FileName);
    std::size_t Pos = 0;
    // The condition uses <= so that a last line with no newline is still read. "a\nb" gives "a"
    // and "b", and "a\n" gives "a" and an empty line.
    while (Pos <= Text.size()) {
        std::size_t End = Text.find('\n', Pos);
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Pos, End - Pos);
        // Lines ending in CRLF lose the carriage return.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        // Blank lines are skipped and never reported. A failed line is reported as read, without
        // the carriage return but untrimmed.
        if (!Trim(Line).empty() && !FManager.OpenItem(Line))
            NotOpened.push_back(Line);
        Pos = End + 1;
    }
    return NotOpened;
}

void TWorkspace::Save(const std::string& FileName)
{
    std::string Text;
    const int Count = FManager.GetFormCount();
    for (int i = 0; i < Count; ++i) {
        // GetActiveItem reads only the active window, so each form is activated in turn. The last
        // form is left active.
        FManager.ActivateForm(i);
        const std::string Item = FManager.GetActiveItem();
        // One item per line, in page order, matching what Open reads back.
        if (!Item.empty())
            Text += Item + "\n";
    }
    SaveTextFile(FileName, Text);
}

} // namespace quill::ui
