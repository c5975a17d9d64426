#pragma once
// The destination page of a table destination: packages, views and controllers of its schema
// part and its table part, and the table destination controller that owns both.
//
// The page leans on windows built elsewhere, reached through TDestPageHooks: the Create Table
// dialog, the SQL window (to show a table's rows) and the file viewer (an SQL file). A hook that
// is not set leaves its button disabled.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/UDataConvertController.h"
#include "ui/UDataConvertView.h"
#include "ui/UDestSetController.h"
#include "ui/UUIPackage.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace quill {
class TDBDictionary;
class TDBObjectFactory;
class TDestSchemaOptions;
class TDestTableOptions;
class TSourceOptions;
class TTableCreateHelper;
class TTableDestOptions;
} // namespace quill

namespace quill::ui {

struct TDestPageHooks {
    // Shows the Create Table dialog with the proposal; true when a table was created, whose
    // name (and schema, for kinds with schemas) it then gives.
    std::function<bool(QWidget* Parent, TDBObjectFactory& Factory, const TTableCreateHelper& Proposal,
                       QString& CreatedTable, QString* CreatedSchema)>
        CreateTable;
    // Runs SQL in a modal SQL window over the factory's connection.
    std::function<void(QWidget* Parent, TDBObjectFactory& Factory, const std::string& SQL)> ShowQuery;
    // Shows a text file.
    std::function<void(QWidget* Parent, const std::string& FileName)> ShowFile;
};

// The hooks of the process; the window's start-up sets them.
TDestPageHooks& DestPageHooks();

// ---------------------------------------------------------------- schema part

class TDestSchemaUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TDestSchemaUIPackage"; }

    QLabel* FSchemaLabel = nullptr;
    QComboBox* FSchemaBox = nullptr;
    QTableWidget* FTableList = nullptr; // optional
};

class TDestSchemaView : public TDataConvertView {
public:
    // Fills the schema box from the dictionary (lent, outlives the view); a kind without
    // schemas hides the box and its label.
    TDestSchemaView(TDestSchemaUIPackage& Package, TDBDictionary* Dictionary);

    // Selects Name (without regard to case); a name that is not there selects the first schema
    // when Name is not empty.
    void SetSchema(const std::string& Name);
    std::string GetSchema() const;

private:
    TDestSchemaUIPackage* FPackage;
};

class TDestSchemaController : public TDataConvertController {
public:
    void SetOptions(TDataConvertModel* Options) override;
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;
    std::string ClassName() const override { return "TDestSchemaController"; }

    // The dictionary the view lists (lent); set before the view is made.
    void SetDictionary(TDBDictionary* Dictionary) { FDictionary = Dictionary; }
    TDestSchemaView* SchemaView() const { return FSchemaView; }

private:
    TDBDictionary* FDictionary = nullptr;
    TDestSchemaOptions* FSchemaOptions = nullptr;
    TDestSchemaView* FSchemaView = nullptr;
};

// ---------------------------------------------------------------- table part

class TDestTableUIPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TDestTableUIPackage"; }

    QComboBox* FTableBox = nullptr;
    QToolButton* FNewTable = nullptr;
    QToolButton* FRefreshTables = nullptr;
    QComboBox* FLoadType = nullptr;
    QLabel* FUpdateKeyLabel = nullptr;
    QComboBox* FUpdateKey = nullptr;
    QGroupBox* FSaveTo = nullptr;
    QButtonGroup* FSaveToButtons = nullptr;
    QLabel* FSqlFileLabel = nullptr;
    QLineEdit* FSqlFile = nullptr;
    QLabel* FEncodingLabel = nullptr; // optional
    QComboBox* FEncoding = nullptr;
    QPushButton* FShowTableData = nullptr;  // optional
    QPushButton* FShowTableCount = nullptr; // optional
};

class TDestTableView : public TDataConvertView {
public:
    // Factory and Dictionary are lent and outlive the view; either may be null (no lists).
    TDestTableView(TDestTableUIPackage& Package, TDBObjectFactory* Factory, TDBDictionary* Dictionary);
    ~TDestTableView() override;

    // In this order: "select table name", "select load type", "select update key" (Update or
    // Upsert without a key), "enter SQL file name" (SQL File without a name); each focuses its
    // control.
    bool Validate() override;

    void SetSchema(const std::string& Name);
    const std::string& CurrentSchema() const { return FCurrentSchema; }
    void SetTable(const std::string& Name);
    std::string GetTable() const;
    void SetLoadType(const std::string& Text);
    std::string GetLoadType() const;
    void SetUpdateKey(const std::string& Text);
    std::string GetUpdateKey() const;
    void SetSaveTo(const std::string& Text);
    std::string GetSaveTo() const;
    void SetSqlFile(const std::string& Name);
    std::string GetSqlFile() const;
    void SetEncoding(const std::string& Text);
    std::string GetEncoding() const;
    // The source the Create Table dialog proposes a table from (lent).
    void SetSourceOptions(TSourceOptions* Options) { FSourceOptions = Options; }
    void ReloadTables();
    void ReloadUpdateKeys();
    // "Create New Table": the proposal from the source in the Create Table dialog; a created
    // table is listed, selected and reported.
    void NewTableClicked();
    // "Refresh Tables": the list again, the selection kept when the table is still there.
    void RefreshTablesClicked();
    // The selected table's rows in the SQL window.
    void ShowTableData();
    TDestTableUIPackage& Package() const { return *FPackage; }

private:
    void UpdateKeyVisibility();
    void UpdateSqlFileEnabled();
    void UpdateHookButtons();
    void ShowMessage(const QString& Text) const;

    TDestTableUIPackage* FPackage;
    TDBObjectFactory* FFactory;
    TDBDictionary* FDictionary;
    TSourceOptions* FSourceOptions = nullptr;
    std::string FCurrentSchema;
};

class TDestTableController : public TDataConvertController {
public:
    void SetOptions(TDataConvertModel* Options) override;
    void CreateView() override;
    void ViewToOptions() override;
    void OptionsToView() override;
    std::string ClassName() const override { return "TDestTableController"; }

    void SetFactory(TDBObjectFactory* Factory, TDBDictionary* Dictionary)
    {
        FFactory = Factory;
        FDictionary = Dictionary;
    }
    TDestTableView* TableView() const { return FTableView; }

private:
    TDBObjectFactory* FFactory = nullptr;
    TDBDictionary* FDictionary = nullptr;
    TDestTableOptions* FTableOptions = nullptr;
    TDestTableView* FTableView = nullptr;
};

// ---------------------------------------------------------------- the whole page

class TTableDestUIPackage : public TPartUIPackage {
public:
    TTableDestUIPackage();
    ~TTableDestUIPackage() override;
    void Bind(QWidget& Owner) override;
    std::string ClassName() const override { return "TTableDestUIPackage"; }

    TDestSchemaUIPackage& SchemaPart() { return *FSchemaPart; }
    TDestTableUIPackage& TablePart() { return *FTablePart; }

private:
    std::unique_ptr<TDestSchemaUIPackage> FSchemaPart;
    std::unique_ptr<TDestTableUIPackage> FTablePart;
};

class TTableDestController : public TDestController {
public:
    TTableDestController();
    ~TTableDestController() override;

    // The options must be TTableDestOptions ("Cast Error: TDataConvertModel to
    // TTableDestOptions, Real type: ..." otherwise).
    void SetOptions(TDataConvertModel* Options) override;
    // The package must be a TTableDestUIPackage; binds the schema and the table part.
    void InitUIForSubControllers() override;
    std::string ClassName() const override { return "TTableDestController"; }

    // The source changed: the table named like the source is selected when there is one, and
    // the change reported.
    void SourceChanged() override;
    // The SQL file in the file viewer, or the table's rows in the SQL window.
    void ViewResult() override;
    // The item's source options (lent), for the Create Table proposal.
    void SetSourceOptions(TSourceOptions* Options) override;

    TTableDestOptions* TableDestOptions() const { return FTableDestOptions; }
    TDestSchemaController& SchemaController() { return *FSchema; }
    TDestTableController& TableController() { return *FTable; }

private:
    void SchemaChanged();
    void TableChanged(TSender Sender);

    TTableDestOptions* FTableDestOptions = nullptr;
    std::unique_ptr<TDestSchemaController> FSchema;
    std::unique_ptr<TDestTableController> FTable;
};

} // namespace quill::ui
