#pragma once
// "Create Table": edits a table definition (columns with type, default, Not Null, Primary Key,
// Auto Increament; indexes) in the destination kind's dialect, shows the statements it gives
// ("View SQL") and creates the table through the kind's table creator. Read-only, it shows the
// structure of an existing table. The entry points for the rest of the window are in
// UCreateTableCommand.h.
#include <QDialog>
#include <memory>
#include <string>

#include "db/UTableInfo.h"
#include "platform/UNameValueList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QPushButton;
class QsciScintilla;

namespace quill {
class TDBDictionary;
class TTableCreator;
} // namespace quill

namespace quill::ui {

class TSqlMessageForm;
class TTypeDelegate;

class TCreateTableDlg : public QDialog {
    Q_OBJECT
public:
    // Column indexes of grdColumns and grdIndexes.
    enum TColumnsColumn { clmFieldName, clmDataType, clmDefaultValue, clmNotNull, clmPK, clmAutoInc };
    enum TIndexesColumn { clmIndexName, clmColumns, clmIndexType };

    explicit TCreateTableDlg(QWidget* Parent = nullptr);
    ~TCreateTableDlg() override;

    // Read-only: the grids, the names and the choices refuse edits, the insert and delete buttons
    // are hidden and OK only closes.
    void SetViewOnly(bool Value);
    bool ViewOnly() const { return FViewOnly; }
    // The creator is lent and must outlive the dialog's use; its executor runs the statements.
    // The type choices, the optional grid columns and the Indexes page follow the kind.
    void SetTableCreatorForDialog(TTableCreator* Creator);
    // Shows the dictionary's schemas when the kind has schemas, selecting Preset when it is one
    // of them, else the current schema; hides the schema box otherwise.
    void SetupSchemaList(TDBDictionary& Dictionary, const std::string& Preset = std::string());
    // Shown through the creator's NormalizeTableName.
    void SetTableName(const std::string& Name);
    // The table name as typed.
    std::string GetTableName() const;
    std::string GetSchemaName() const;

    // One row per proposed column=type: the name cleaned by the creator and made unique, the
    // type (the creator's default column type when empty); the types are remembered for "Auto
    // Detect". Empty columns give an empty dialog.
    void FillProposedColumns(const TNameValueList& Columns);
    // The grids from a definition (schema, name, columns with their flags and defaults, indexes).
    void ShowTableInfo(const TTableInfo& Info);
    // The definition the grids hold now.
    std::unique_ptr<TTableInfo> ReadTableInfo() const;

    // The first input error (focusing or selecting the place), or an empty text. Nothing is
    // shown; OK shows it.
    QString CheckInput();
    // The statements of the grids as CreateTable would run them; raises EQuillError for a
    // definition the creator refuses.
    QString BuildSqlText();
    // Validates, creates the table and shows "Sql Message"; the dialog closes when the table was
    // created. What a click on OK does.
    void CreateTable();

    void ApplyFieldTypeMode();
    void ViewSql();
    void ViewForm();
    bool IsSqlView() const;
    void InsertColumn();
    void DeleteColumn();
    void InsertIndex();
    void DeleteIndex();

    // 1 when the table was created, 0 otherwise.
    int ModalResultFlag() const { return FModalResultFlag; }
    TSqlMessageForm& SqlMessageForm() { return *FSqlMessage; }

private:
    void BuildForm();
    void ShowMessage(const QString& Text);
    void SetColumnRow(int Row, const std::string& Name, const std::string& Type, const std::string& Default,
                      bool NotNull, bool PK, bool AutoInc);
    void SetIndexRow(int Row, const std::string& Name, const std::string& Columns, const std::string& Type);
    void ApplyViewOnly();
    void NotNullEdited(int Row, int Column);
    QString CellText(const QTableWidget& Grid, int Row, int Column) const;
    bool CellChecked(int Row, int Column) const;
    void SelectCell(QTableWidget& Grid, int Row, int Column);
    // Inserts an empty row as Insert Column places it; its index.
    static int InsertRow(QTableWidget& Grid);

    TTableCreator* FCreator = nullptr;
    TSqlMessageForm* FSqlMessage;
    TNameValueList FProposedTypes;
    // The definition the creator built last; the creator refers to it.
    std::unique_ptr<TTableInfo> FTableInfo;
    bool FViewOnly = false;
    int FModalResultFlag = 0;

    QStackedWidget* FViews;
    QWidget* FDesign;
    QLabel* FSchemaLabel;
    QComboBox* FSchema;
    QLineEdit* FTableName;
    QComboBox* FFieldTypeMode;
    QTabWidget* FPages;
    QWidget* FColumnsPage;
    QWidget* FIndexesPage;
    QTableWidget* FColumns;
    QTableWidget* FIndexes;
    QToolButton* FInsertColumn;
    QToolButton* FDeleteColumn;
    QToolButton* FInsertIndex;
    QToolButton* FDeleteIndex;
    QsciScintilla* FSql;
    QPushButton* FOK;
    QPushButton* FCancel;
    QToolButton* FChangeView;
    QMenu* FChangeViewMenu;
    TTypeDelegate* FTypeDelegate;
};

} // namespace quill::ui
