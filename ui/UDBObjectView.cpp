/*
 * Drives the destination object tree on a host form: the tree, schema box, schema label and popup
 * menu are found by object name, and the object adds its own menu entries ahead of the host's.
 * SetDBObjectFactory is the entry point; it lists the schemas, builds a root with Tables and Views
 * folders, then loads them from the factory's dictionary. Dictionary reads and drops run under the
 * connection's timed use lock so they do not overlap a statement still running. FFilling marks
 * programmatic schema box changes so the change handler ignores them. Create, view-structure and
 * view-data commands are handed to the OnCreateTable, OnViewTableStruct and OnViewData callbacks.
 */
#include "ui/UDBObjectView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTreeWidget>
#include <chrono>
#include <mutex>

#include "db/UDBConnection.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "ui/UFindComponent.h"
#include "ui/USqlRunner.h"

namespace quill::ui {

namespace {

// Tree icons, mapped by ImageIcon to the style's standard icons; both folders share the folder
// icon.
enum TImage { imDatabase = 0, imTables = 1, imViews = 2, imTable = 3, imView = 4 };

QIcon ImageIcon(QStyle* S, TImage Image)
{
    switch (Image) {
    case imDatabase: return S->standardIcon(QStyle::SP_DriveHDIcon);
    case imTables:
    case imViews: return S->standardIcon(QStyle::SP_DirIcon);
    case imTable: return S->standardIcon(QStyle::SP_FileIcon);
    case imView: return S->standardIcon(QStyle::SP_FileDialogContentsView);
    }
    // Reached only for a value outside the enum; gives a null icon.
    return {};
}

// Keeps the hourglass for the life of the object.
class TWaitCursor {
public:
    // Qt stacks override cursors, so each object pushes one and pops exactly that one, including
    // on early returns.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

// Parented to Host, so it is destroyed with the form. The schema box stays disabled until a
// factory supplies schemas.
TDBObjectView::TDBObjectView(QWidget& Host)
    : QObject(&Host), FHost(Host), FTree(FindComponentOrRaise<QTreeWidget>(Host, "tvDB")),
      FSchemaLabel(FindComponentOrRaise<QLabel>(Host, "lblSchema")),
      FSchemaBox(FindComponentOrRaise<QComboBox>(Host, "cbbSchema")), FMenu(FindComponentOrRaise<QMenu>(Host, "pmTree"))
{
    setObjectName("DBObjectView");
    FSchemaBox->setEnabled(false);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::UpdateItems);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        // a double click on a folder node only opens or closes it
        if (!GetSelectedObject().empty() && OnViewData)
            OnViewData();
    });
    // A user's schema choice renames the root, reloads both folders, then becomes the dictionary's
    // preset so a later FillSchemas selects it again.
    connect(FSchemaBox, &QComboBox::currentTextChanged, this, [this](const QString& Schema) {
        if (FFilling || FDictionary == nullptr)
            return;
        if (QTreeWidgetItem* Root = FTree->topLevelItem(0))
            Root->setText(0, Schema);
        RefreshObjects();
        FDictionary->SetPresetSchema(Schema.toStdString());
    });
    BuildMenu();
    UpdateItems();
}

QAction* TDBObjectView::MenuItem(const char* Name) const
{
    return FindComponentOrRaise<QAction>(*FMenu, Name);
}

void TDBObjectView::BuildMenu()
{
    // Every new entry is inserted before the host's first action. The result is Refresh, Create
    // Table, Drop Table, View Table Struct and View Table Data, followed by a separator and then
    // the host's own items.
    QAction* Before = FMenu->actions().isEmpty() ? nullptr : FMenu->actions().first();
    auto Item = [&](const char* Name, const QString& Caption, const QString& Hint) {
        auto* A = new QAction(Caption, FMenu);
        A->setObjectName(Name);
        A->setToolTip(Hint);
        A->setStatusTip(Hint);
        FMenu->insertAction(Before, A);
        return A;
    };
    FRefresh = Item("miRefresh", "Refresh", "Refresh Object Tree");
    connect(FRefresh, &QAction::triggered, this, &TDBObjectView::RefreshObjects);
    FCreateTable = Item("miCreateTable", "Create Table", "Create New Table");
    // Reloads afterwards so that a newly created table appears in the tree.
    connect(FCreateTable, &QAction::triggered, this, [this] {
        if (OnCreateTable && FFactory != nullptr) {
            OnCreateTable(*FFactory);
            RefreshObjects();
        }
    });
    FDropTable = Item("miDropTable", "Drop Table", "Drop Table");
    connect(FDropTable, &QAction::triggered, this, &TDBObjectView::DropTable);
    FViewStruct = Item("miViewTableStruct", "View Table Struct", "View Table Struct");
    connect(FViewStruct, &QAction::triggered, this, [this] {
        const std::string Table = GetSelectedTable();
        if (Table.empty()) {
            QMessageBox::information(&FHost, "Quillmore", "Please select a table.");
            return;
        }
        if (OnViewTableStruct && FFactory != nullptr)
            OnViewTableStruct(*FFactory, GetSelectedSchema(), Table);
    });
    // the main window's "View Table Data" command is the fifth entry when it has one
    FViewData = FMenu->findChild<QAction*>("actViewTableData");
    if (FViewData == nullptr)
        for (QAction* A : FMenu->actions())
            if (A->objectName() == "actViewTableData")
                FViewData = A;
    if (FViewData != nullptr) {
        FMenu->removeAction(FViewData);
        FMenu->insertAction(Before, FViewData);
    } else {
        // Without the host's command, a local entry forwards to OnViewData.
        FViewData = Item("miViewTableData", "View Table Data", "View Table Data");
        connect(FViewData, &QAction::triggered, this, [this] {
            if (OnViewData)
                OnViewData();
        });
    }
    FMenu->insertSeparator(Before);
}

void TDBObjectView::UpdateItems()
{
    const bool On = FFactory != nullptr;
    FRefresh->setEnabled(On);
    // Commands without a callback stay disabled. Drop and View Struct also need a selected table.
    FCreateTable->setEnabled(On && static_cast<bool>(OnCreateTable));
    const bool Table = On && !GetSelectedTable().empty();
    FDropTable->setEnabled(Table);
    FViewStruct->setEnabled(Table && static_cast<bool>(OnViewTableStruct));
    // The host's own action keeps the enabled state the host gives it.
    if (FViewData->objectName() != "actViewTableData")
        FViewData->setEnabled(On);
}

// Waits up to 300 ms for the connection's use lock. On timeout it tells the user and returns an
// unowned lock, so callers must check owns_lock. FFactory must not be null.
std::unique_lock<std::timed_mutex> TDBObjectView::UseConnection() const
{
    std::unique_lock<std::timed_mutex> Lock(ConnectionUseLock(FFactory->GetConnection()), std::defer_lock);
    if (!Lock.try_lock_for(std::chrono::milliseconds(300)))
        QMessageBox::information(&FHost, "Quillmore",
                                 "A statement is still running on this connection; stop it or wait until it ends.");
    return Lock;
}

// A null factory clears the view. Otherwise the schemas come first because BuildTree names the
// root after the selected schema; RefreshObjects then fills the folders.
void TDBObjectView::SetDBObjectFactory(TDBObjectFactory* Factory)
{
    FFactory = Factory;
    FDictionary = Factory != nullptr ? &Factory->GetDBDictionary() : nullptr;
    if (FFactory == nullptr) {
        Clear();
        return;
    }
    FillSchemas();
    BuildTree();
    RefreshObjects();
    UpdateItems();
}

// FFilling keeps the text change from clear() away from the schema handler.
void TDBObjectView::Clear()
{
    FFilling = true;
    FSchemaBox->clear();
    FSchemaBox->setEnabled(false);
    FFilling = false;
    FTree->clear();
    FFactory = nullptr;
    FDictionary = nullptr;
    UpdateItems();
}

void TDBObjectView::FillSchemas()
{
    FFilling = true;
    FSchemaBox->clear();
    const bool Uses = FDictionary->Helper().UsesSchemas();
    FSchemaLabel->setVisible(Uses);
    FSchemaBox->setVisible(Uses);
    // the schema row's panel goes too, so the tree takes its place
    if (QWidget* Row = FSchemaBox->parentWidget(); Row != nullptr && Row->objectName() == "pnlSchema")
        Row->setVisible(Uses);
    if (Uses) {
        // Unlike UseConnection, this waits for the lock without a time limit.
        std::unique_lock<std::timed_mutex> Lock(ConnectionUseLock(FFactory->GetConnection()));
        for (const std::string& Schema : FDictionary->GetSchemas())
            FSchemaBox->addItem(QString::fromStdString(Schema));
        const QString Current = QString::fromStdString(FDictionary->GetCurrentSchema());
        const int Index = FSchemaBox->findText(Current);
        if (Index >= 0)
            FSchemaBox->setCurrentIndex(Index);
        FSchemaBox->setEnabled(true);
        // A preset that is in the list wins over the current schema. For example, with current A
        // and preset B both listed, B is selected.
        if (!FDictionary->PresetSchema().empty()) {
            const int Preset = FSchemaBox->findText(QString::fromStdString(FDictionary->PresetSchema()));
            if (Preset >= 0)
                FSchemaBox->setCurrentIndex(Preset);
        }
    }
    FFilling = false;
}

void TDBObjectView::BuildTree()
{
    QStyle* S = FTree->style();
    FTree->clear();
    QString Name = QString::fromStdString(FFactory->GetConnection().Database());
    // The root shows the database name, or the selected schema when the kind uses schemas and one
    // is selected.
    if (FSchemaBox->isVisible() || FDictionary->Helper().UsesSchemas())
        if (!FSchemaBox->currentText().isEmpty())
            Name = FSchemaBox->currentText();
    auto* Root = new QTreeWidgetItem(FTree, {Name});
    Root->setIcon(0, ImageIcon(S, imDatabase));
    auto* Tables = new QTreeWidgetItem(Root, {"Tables"});
    Tables->setIcon(0, ImageIcon(S, imTables));
    // The expand arrow shows before any children are loaded.
    Tables->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    auto* Views = new QTreeWidgetItem(Root, {"Views"});
    Views->setIcon(0, ImageIcon(S, imViews));
    Views->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

// Replaces the children of the root's folder captioned Caption with the selected schema's views or
// tables. It is called while the connection lock is held.
void TDBObjectView::FillNode(const char* Caption, bool Views)
{
    QTreeWidgetItem* Root = FTree->topLevelItem(0);
    if (Root == nullptr)
        return;
    for (int i = 0; i < Root->childCount(); ++i) {
        QTreeWidgetItem* Node = Root->child(i);
        if (Node->text(0) != Caption)
            continue;
        // takeChildren only detaches the items; qDeleteAll frees them.
        qDeleteAll(Node->takeChildren());
        const std::string Schema = GetSelectedSchema();
        const std::vector<std::string> Names = Views ? FDictionary->GetViews(Schema) : FDictionary->GetTables(Schema);
        for (const std::string& Name : Names) {
            auto* Item = new QTreeWidgetItem(Node, {QString::fromStdString(Name)});
            Item->setIcon(0, ImageIcon(FTree->style(), Views ? imView : imTable));
        }
        // An empty folder then loses its expand arrow.
        Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
}

void TDBObjectView::RefreshObjects()
{
    // Does nothing before a factory has built the tree.
    if (FDictionary == nullptr || FTree->topLevelItem(0) == nullptr)
        return;
    TWaitCursor Wait;
    {
        // The lock is released at the end of the block, before the tree is expanded and the menu
        // updated.
        const auto Lock = UseConnection();
        if (!Lock.owns_lock())
            return;
        FillNode("Tables", false);
        FillNode("Views", true);
    }
    FTree->expandAll();
    FTree->scrollToTop();
    UpdateItems();
}

void TDBObjectView::DropTable()
{
    const std::string Table = GetSelectedTable();
    if (Table.empty()) {
        QMessageBox::information(&FHost, "Quillmore", "Please select a table.");
        return;
    }
    QMessageBox Box(QMessageBox::Question, "Confirm", QString::fromStdString("Drop table " + Table + "?"),
                    QMessageBox::Ok | QMessageBox::Cancel, &FHost);
    Box.setObjectName("dlgConfirmDrop");
    Box.setDefaultButton(QMessageBox::Cancel);
    // Cancel is the default, so Enter does not drop the table.
    if (Box.exec() != QMessageBox::Ok)
        return;
    {
        const auto Lock = UseConnection();
        if (!Lock.owns_lock())
            return;
        TUniSqlExecutor Executor(&FFactory->GetConnection());
        // The dictionary builds the drop statement for the kind, qualified with the selected
        // schema.
        Executor.Execute(FDictionary->GetDropTableSQL(GetSelectedSchema(), Table));
    }
    RefreshObjects();
}

std::string TDBObjectView::GetSelectedSchema() const
{
    // A disabled box (a kind without schemas, or no factory) gives an empty schema.
    return FSchemaBox->isEnabled() ? FSchemaBox->currentText().toStdString() : std::string();
}

std::string TDBObjectView::GetSelectedTable() const
{
    QTreeWidgetItem* Item = FTree->currentItem();
    // Only items at depth two (root, then folder, then object) count, and a table only under the
    // Tables folder. For example, selecting the Views folder gives empty, because its parent is
    // the root and the root has no parent.
    if (Item == nullptr || !Item->isSelected() || Item->parent() == nullptr || Item->parent()->parent() == nullptr)
        return {};
    return Item->parent()->text(0) == "Tables" ? Item->text(0).toStdString() : std::string();
}

std::string TDBObjectView::GetSelectedObject() const
{
    QTreeWidgetItem* Item = FTree->currentItem();
    if (Item == nullptr || !Item->isSelected() || Item->parent() == nullptr || Item->parent()->parent() == nullptr)
        return {};
    return Item->text(0).toStdString();
}

bool TDBObjectView::SelectObject(const std::string& Name)
{
    // The search is recursive, so the root or a folder with the same caption is found too; the
    // depth check skips them and the first object match is selected.
    const QList<QTreeWidgetItem*> Found = FTree->findItems(QString::fromStdString(Name),
                                                           Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* Item : Found)
        if (Item->parent() != nullptr && Item->parent()->parent() != nullptr) {
            FTree->setCurrentItem(Item);
            return true;
        }
    return false;
}

} // namespace quill::ui
