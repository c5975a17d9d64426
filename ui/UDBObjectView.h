#pragma once
// The database browser in the main window's left panel: the schema box and a tree of the
// schema's tables and views, with the popup entries Refresh, Create Table, Drop Table, View
// Table Struct and View Table Data. It drives controls the main window owns, found by name:
// "tvDB", "lblSchema", "cbbSchema" and the popup "pmTree".
#include <QObject>
#include <functional>
#include <mutex>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quill {
class TDBObjectFactory;
class TDBDictionary;
} // namespace quill

namespace quill::ui {

class TDBObjectView : public QObject {
    Q_OBJECT
public:
    // Host holds the controls; raises "Can not find ..." when one is missing.
    explicit TDBObjectView(QWidget& Host);

    // After a logon: fills the schema box and the tree and enables the popup entries.
    void SetDBObjectFactory(TDBObjectFactory* Factory);
    // After a logoff: empties the schema box and the tree, disables the entries.
    void Clear();
    void RefreshObjects();
    // Asks, then drops the selected table and refreshes the tree.
    void DropTable();

    std::string GetSelectedSchema() const;
    // The selected node's name when it is a table, else empty.
    std::string GetSelectedTable() const;
    // The selected node's name when it is a table or a view, else empty.
    std::string GetSelectedObject() const;
    // Selects the node of a table or view by name; whether it was found.
    bool SelectObject(const std::string& Name);

    // "View Table Data" and a double click on a table or view.
    std::function<void()> OnViewData;
    // "Create Table" and "View Table Struct" show the Create Table dialog; their entries stay
    // disabled while these are not set.
    std::function<void(TDBObjectFactory& Factory)> OnCreateTable;
    std::function<void(TDBObjectFactory& Factory, const std::string& Schema, const std::string& Table)>
        OnViewTableStruct;

    QTreeWidget& Tree() const { return *FTree; }
    QAction* MenuItem(const char* Name) const;

private:
    void BuildMenu();
    void FillSchemas();
    void BuildTree();
    void FillNode(const char* Caption, bool Views);
    void UpdateItems();
    // The connection's use lock for a catalog read or a drop; not owned (and the user told)
    // while a statement of an SQL window runs on.
    std::unique_lock<std::timed_mutex> UseConnection() const;

    QWidget& FHost;
    QTreeWidget* FTree;
    QLabel* FSchemaLabel;
    QComboBox* FSchemaBox;
    QMenu* FMenu;
    TDBObjectFactory* FFactory = nullptr;
    TDBDictionary* FDictionary = nullptr;
    QAction* FRefresh = nullptr;
    QAction* FCreateTable = nullptr;
    QAction* FDropTable = nullptr;
    QAction* FViewStruct = nullptr;
    QAction* FViewData = nullptr;
    bool FFilling = false;
};

} // namespace quill::ui
