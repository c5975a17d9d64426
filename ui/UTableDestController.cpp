/*
 * Drives the destination page that picks a database table: schema part, table part, and a page
 * controller that joins them. UI packages find the page's widgets by object name, views fill them
 * from the database dictionary and read them back as text, and controllers copy between views and
 * the options objects. The page controller sends schema changes to the table view, which re-lists
 * tables, and sends table edits on to its own change handler or, without one, refreshes the
 * destination options. Optional hooks from DestPageHooks provide table creation and the data and
 * file viewers, and buttons that need an empty hook stay disabled.
 */
#include "ui/UTableDestController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UDestSchemaOptions.h"
#include "db/UDestTableCreator.h"
#include "db/UDestTableOptions.h"
#include "db/UTableDestOptions.h"
#include "engine/USourceOptions.h"
#include "logging/ULog.h"
#include "tables/ULoadType.h"
#include "ui/UPageControls.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

// The index of Name among the box's items, without regard to case; -1 when absent.
int FindNoCase(const QComboBox& Box, const std::string& Name)
{
    return Box.findText(Q(Name), Qt::MatchFixedString);
}

// A catalog question that fails (no connection, a vanished schema) lists nothing; the page
// stays usable and the log says why.
template <typename T, typename F>
T AskDictionary(const char* What, F&& Ask)
{
    try {
        return Ask();
    } catch (const std::exception& E) {
        TLog::Logger().Error(std::string(What) + ": " + E.what());
        return T();
    }
}

class TBusyCursor {
public:
    // Sets a wait cursor and restores it when the scope ends, including when an exception passes
    // through; copying is deleted so each set has one restore.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TDestPageHooks& DestPageHooks()
{
    // One hook set for the whole process, created on first use.
    static TDestPageHooks Hooks;
    return Hooks;
}

// ---------------------------------------------------------------- schema part

void TDestSchemaUIPackage::Bind(QWidget& Owner)
{
    FSchemaLabel = FindRequired<QLabel>(Owner, "lblDestSchema");
    FSchemaBox = FindRequired<QComboBox>(Owner, "cbbDestSchema");
    // The table list is optional; the schema label and box are required.
    FTableList = FindOptional<QTableWidget>(Owner, "grdTableList");
}

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& Package, TDBDictionary* Dictionary) : FPackage(&Package)
{
    QComboBox* Box = FPackage->FSchemaBox;
    Box->clear();
    // Without a dictionary, or for a database without schemas, the schema label and box stay
    // hidden and empty.
    const bool UsesSchemas = Dictionary != nullptr && Dictionary->Helper().UsesSchemas();
    FPackage->FSchemaLabel->setVisible(UsesSchemas);
    Box->setVisible(UsesSchemas);
    if (Dictionary != nullptr) {
        if (UsesSchemas)
            for (const std::string& Name :
                 AskDictionary<std::vector<std::string>>("GetSchemas", [&] { return Dictionary->GetSchemas(); }))
                Box->addItem(Q(Name));
        // With an empty box, SetSchema keeps index -1, so GetSchema returns "" and ViewToOptions
        // keeps the option's schema.
        SetSchema(AskDictionary<std::string>("GetCurrentSchema", [&] { return Dictionary->GetCurrentSchema(); }));
    }
    // A schema change can reload catalog data, so the wait cursor covers the notification.
    RegisterEvent(Box, "OnChange", &QComboBox::currentIndexChanged, [this](TSender Sender) {
        TBusyCursor Busy;
        NotifyChange(Sender);
    });
}

void TDestSchemaView::SetSchema(const std::string& Name)
{
    TViewEventsDisabled Quiet(this);
    QComboBox* Box = FPackage->FSchemaBox;
    int Index = FindNoCase(*Box, Name);
    // An unknown name falls back to the first schema, e.g. "sales" with items "dbo","hr" selects
    // "dbo"; an empty name clears the choice.
    if (Index < 0 && !Name.empty() && Box->count() > 0)
        Index = 0;
    Box->setCurrentIndex(Index);
}

std::string TDestSchemaView::GetSchema() const
{
    return S(FPackage->FSchemaBox->currentText());
}

void TDestSchemaController::SetOptions(TDataConvertModel* Options)
{
    FSchemaOptions = OptionsCast<TDestSchemaOptions>(Options, "TDestSchemaOptions");
    TDataConvertController::SetOptions(Options);
}

void TDestSchemaController::CreateView()
{
    auto* Package = UIPackageCast<TDestSchemaUIPackage>(FUIPackage, "TPartUIPackage", "TDestSchemaUIPackage");
    auto View = std::make_unique<TDestSchemaView>(*Package, FDictionary);
    FSchemaView = View.get();
    SetView(std::move(View));
}

void TDestSchemaController::ViewToOptions()
{
    // An empty schema is never written, so a hidden or empty box keeps the stored schema.
    if (FSchemaView != nullptr && FSchemaOptions != nullptr && FSchemaView->GetSchema() != "")
        FSchemaOptions->FDestSchema = FSchemaView->GetSchema();
}

void TDestSchemaController::OptionsToView()
{
    if (FSchemaView != nullptr && FSchemaOptions != nullptr) {
        TViewEventsDisabled Quiet(FSchemaView);
        FSchemaView->SetSchema(FSchemaOptions->FDestSchema);
    }
}

// ---------------------------------------------------------------- table part

void TDestTableUIPackage::Bind(QWidget& Owner)
{
    FTableBox = FindRequired<QComboBox>(Owner, "cbbDestTable");
    FNewTable = FindRequired<QToolButton>(Owner, "btnNewTable");
    FRefreshTables = FindRequired<QToolButton>(Owner, "btnRefreshTables");
    FLoadType = FindRequired<QComboBox>(Owner, "cbbLoadType");
    FUpdateKeyLabel = FindRequired<QLabel>(Owner, "lblUpdateKey");
    FUpdateKey = FindRequired<QComboBox>(Owner, "cbbUpdateKey");
    FSaveTo = FindRequired<QGroupBox>(Owner, "rgSaveTo");
    // The radio buttons are read through a QButtonGroup child of the group box, which must exist
    // like the required widgets.
    FSaveToButtons = FSaveTo->findChild<QButtonGroup*>();
    if (FSaveToButtons == nullptr)
        RaiseComponentNotFound(Owner, "rgSaveTo");
    FSqlFileLabel = FindRequired<QLabel>(Owner, "lblSqlFile");
    FSqlFile = FindRequired<QLineEdit>(Owner, "edtSqlFile");
    FEncodingLabel = FindOptional<QLabel>(Owner, "lblEncoding");
    FEncoding = FindRequired<QComboBox>(Owner, "cbbEncoding");
    FShowTableData = FindOptional<QPushButton>(Owner, "btnShowTableData");
    FShowTableCount = FindOptional<QPushButton>(Owner, "btnShowTableCount");
}

TDestTableView::TDestTableView(TDestTableUIPackage& Package, TDBObjectFactory* Factory, TDBDictionary* Dictionary)
    : FPackage(&Package), FFactory(Factory), FDictionary(Dictionary)
{
    // The schema is read first because ReloadTables lists the tables of FCurrentSchema.
    if (FDictionary != nullptr)
        FCurrentSchema = AskDictionary<std::string>("GetCurrentSchema",
                                                    [&] { return FDictionary->GetCurrentSchema(); });
    ReloadTables();
    UpdateKeyVisibility();
    UpdateSqlFileEnabled();
    UpdateHookButtons();
    QWidget* Near = FPackage->FTableBox;
    RegisterEvent(FPackage->FTableBox, "OnChange", &QComboBox::currentIndexChanged, [this, Near](TSender Sender) {
        RunGuarded(Near, [&] {
            // Update keys and hook buttons follow the new table before the change is reported, so
            // listeners see the new key list.
            ReloadUpdateKeys();
            UpdateHookButtons();
            NotifyChange(Sender);
        });
    });
    RegisterEvent(FPackage->FLoadType, "OnChange", &QComboBox::currentIndexChanged, [this, Near](TSender Sender) {
        // Key visibility changes at once, outside the guarded notification.
        UpdateKeyVisibility();
        RunGuarded(Near, [&] { NotifyChange(Sender); });
    });
    RegisterEvent(FPackage->FSaveToButtons, "OnClick", &QButtonGroup::idClicked, [this, Near](TSender Sender) {
        UpdateSqlFileEnabled();
        RunGuarded(Near, [&] { NotifyChange(Sender); });
    });
    auto Report = [this, Near](TSender Sender) { RunGuarded(Near, [&] { NotifyChange(Sender); }); };
    RegisterEvent(FPackage->FUpdateKey, "OnChange", &QComboBox::currentIndexChanged, Report);
    RegisterEvent(FPackage->FSqlFile, "OnChange", &QLineEdit::textChanged, Report);
    RegisterEvent(FPackage->FEncoding, "OnChange", &QComboBox::currentIndexChanged, Report);
    QObject::connect(FPackage->FNewTable, &QToolButton::clicked, this,
                     [this, Near] { RunGuarded(Near, [this] { NewTableClicked(); }); });
    QObject::connect(FPackage->FRefreshTables, &QToolButton::clicked, this,
                     [this, Near] { RunGuarded(Near, [this] { RefreshTablesClicked(); }); });
    if (FPackage->FShowTableData != nullptr)
        QObject::connect(FPackage->FShowTableData, &QPushButton::clicked, this,
                         [this, Near] { RunGuarded(Near, [this] { ShowTableData(); }); });
}

TDestTableView::~TDestTableView() = default;

void TDestTableView::ShowMessage(const QString& Text) const
{
    QWidget* Window = FPackage->FTableBox->window();
    QMessageBox::information(Window, Window->windowTitle(), Text);
}

bool TDestTableView::Validate()
{
    auto Refuse = [this](const char* Message, QWidget* Focus) {
        ShowMessage(Message);
        Focus->setFocus();
        return false;
    };
    if (FPackage->FTableBox->currentText().trimmed().isEmpty())
        return Refuse("select table name", FPackage->FTableBox);
    if (FPackage->FLoadType->currentText().trimmed().isEmpty())
        return Refuse("select load type", FPackage->FLoadType);
    const std::string Load = GetLoadType();
    // An update key is required only for the Update and Upsert load types.
    if ((Load == "Update" || Load == "Upsert") && GetUpdateKey().empty())
        return Refuse("select update key", FPackage->FUpdateKey);
    if (GetSaveTo() == "SQL File" && GetSqlFile().empty())
        return Refuse("enter SQL file name", FPackage->FSqlFile);
    return true;
}

void TDestTableView::ReloadTables()
{
    TViewEventsDisabled Quiet(this);
    QComboBox* Box = FPackage->FTableBox;
    Box->clear();
    if (FDictionary != nullptr)
        for (const std::string& Name : AskDictionary<std::vector<std::string>>(
                 "GetTables", [&] { return FDictionary->GetTables(FCurrentSchema); }))
            Box->addItem(Q(Name));
    // The selection is always cleared; callers that keep a table call SetTable afterwards.
    Box->setCurrentIndex(-1);
}

void TDestTableView::SetSchema(const std::string& Name)
{
    // The same schema keeps the list and selection as they are.
    if (Name == FCurrentSchema)
        return;
    FCurrentSchema = Name;
    // The table name is kept across the reload and chosen again when the new schema has it;
    // otherwise none is selected.
    const std::string Table = GetTable();
    ReloadTables();
    SetTable(Table);
}

void TDestTableView::SetTable(const std::string& Name)
{
    {
        TViewEventsDisabled Quiet(this);
        // An absent name gives -1, so nothing is selected.
        FPackage->FTableBox->setCurrentIndex(FindNoCase(*FPackage->FTableBox, Name));
    }
    ReloadUpdateKeys();
    UpdateHookButtons();
}

std::string TDestTableView::GetTable() const
{
    return S(FPackage->FTableBox->currentText().trimmed());
}

void TDestTableView::ReloadUpdateKeys()
{
    TViewEventsDisabled Quiet(this);
    QComboBox* Box = FPackage->FUpdateKey;
    // The current key is kept as text, since the list is rebuilt.
    const QString Kept = Box->currentText();
    Box->clear();
    const std::string Table = GetTable();
    // Without a table the key list stays empty.
    if (FDictionary == nullptr || Table.empty())
        return;
    // Unique single-column keys first, then the other columns in table order.
    for (const std::string& Key : AskDictionary<std::vector<std::string>>(
             "GetUniqueKeys", [&] { return FDictionary->GetUniqueKeys(FCurrentSchema, Table); }))
        if (Box->findText(Q(Key), Qt::MatchExactly) < 0)
            Box->addItem(Q(Key));
    for (const std::string& Field : AskDictionary<std::vector<std::string>>(
             "GetFieldNames", [&] { return FDictionary->GetFieldNames(FCurrentSchema, Table); }))
        if (Box->findText(Q(Field), Qt::MatchExactly) < 0)
            Box->addItem(Q(Field));
    // The same key stays chosen when the new table has it.
    Box->setCurrentIndex(Kept.isEmpty() ? -1 : Box->findText(Kept, Qt::MatchExactly));
}

void TDestTableView::SetLoadType(const std::string& Text)
{
    {
        TViewEventsDisabled Quiet(this);
        const int Index = FPackage->FLoadType->findText(Q(Text), Qt::MatchFixedString);
        // An unknown load type leaves the current choice as it is.
        if (Index >= 0)
            FPackage->FLoadType->setCurrentIndex(Index);
    }
    UpdateKeyVisibility();
}

std::string TDestTableView::GetLoadType() const
{
    return S(FPackage->FLoadType->currentText());
}

void TDestTableView::UpdateKeyVisibility()
{
    const std::string Load = GetLoadType();
    // Compares the shown text exactly with "Update" and "Upsert".
    const bool Keyed = Load == "Update" || Load == "Upsert";
    FPackage->FUpdateKeyLabel->setVisible(Keyed);
    FPackage->FUpdateKey->setVisible(Keyed);
}

void TDestTableView::SetUpdateKey(const std::string& Text)
{
    TViewEventsDisabled Quiet(this);
    // An empty or absent key gives -1, i.e. no key chosen.
    FPackage->FUpdateKey->setCurrentIndex(Text.empty() ? -1
                                                       : FPackage->FUpdateKey->findText(Q(Text), Qt::MatchExactly));
}

std::string TDestTableView::GetUpdateKey() const
{
    return S(FPackage->FUpdateKey->currentText());
}

void TDestTableView::SetSaveTo(const std::string& Text)
{
    {
        TViewEventsDisabled Quiet(this);
        // Text that matches no button falls back to the button with id 0; matching is exact.
        QAbstractButton* Chosen = FPackage->FSaveToButtons->button(0);
        for (QAbstractButton* Button : FPackage->FSaveToButtons->buttons())
            if (Button->text() == Q(Text))
                Chosen = Button;
        Chosen->setChecked(true);
    }
    UpdateSqlFileEnabled();
}

std::string TDestTableView::GetSaveTo() const
{
    QAbstractButton* Checked = FPackage->FSaveToButtons->checkedButton();
    // Empty when no button is checked.
    return Checked != nullptr ? S(Checked->text()) : std::string();
}

void TDestTableView::UpdateSqlFileEnabled()
{
    // The file name and its encoding matter only when saving to "SQL File"; the encoding label is
    // optional.
    const bool ToFile = GetSaveTo() == "SQL File";
    FPackage->FSqlFileLabel->setEnabled(ToFile);
    FPackage->FSqlFile->setEnabled(ToFile);
    FPackage->FEncoding->setEnabled(ToFile);
    if (FPackage->FEncodingLabel != nullptr)
        FPackage->FEncodingLabel->setEnabled(ToFile);
}

void TDestTableView::SetSqlFile(const std::string& Name)
{
    TViewEventsDisabled Quiet(this);
    FPackage->FSqlFile->setText(Q(Name));
}

std::string TDestTableView::GetSqlFile() const
{
    return S(FPackage->FSqlFile->text().trimmed());
}

void TDestTableView::SetEncoding(const std::string& Text)
{
    TViewEventsDisabled Quiet(this);
    // An absent encoding clears the choice.
    FPackage->FEncoding->setCurrentIndex(FPackage->FEncoding->findText(Q(Text), Qt::MatchExactly));
}

std::string TDestTableView::GetEncoding() const
{
    return S(FPackage->FEncoding->currentText());
}

void TDestTableView::UpdateHookButtons()
{
    const TDestPageHooks& Hooks = DestPageHooks();
    // New table needs a factory and the CreateTable hook; show data also needs a chosen table.
    FPackage->FNewTable->setEnabled(FFactory != nullptr && static_cast<bool>(Hooks.CreateTable));
    if (FPackage->FShowTableData != nullptr)
        FPackage->FShowTableData->setEnabled(FFactory != nullptr && static_cast<bool>(Hooks.ShowQuery) &&
                                             !GetTable().empty());
}

void TDestTableView::NewTableClicked()
{
    const TDestPageHooks& Hooks = DestPageHooks();
    if (FFactory == nullptr || !Hooks.CreateTable)
        return;
    // The proposal starts in the current schema and is built from the source when source options
    // are set, under a wait cursor.
    TDestTableCreator Proposal(*FFactory);
    Proposal.SetSchema(FCurrentSchema);
    if (FSourceOptions != nullptr) {
        Proposal.SetSourceOptions(FSourceOptions);
        TBusyCursor Busy;
        Proposal.ProposeTable();
    }
    QString Created;
    QString CreatedSchema;
    // A false return, e.g. a cancelled dialog, leaves the page unchanged.
    if (!Hooks.CreateTable(FPackage->FTableBox->window(), *FFactory, Proposal.Helper(), Created, &CreatedSchema))
        return;
    // The table list is re-read so the created table can be selected, and the change is reported
    // with the New table button as sender.
    ReloadTables();
    SetTable(S(Created));
    NotifyChange(FPackage->FNewTable);
}

void TDestTableView::RefreshTablesClicked()
{
    // Refresh keeps the chosen table when it still exists.
    const std::string Table = GetTable();
    ReloadTables();
    SetTable(Table);
}

void TDestTableView::ShowTableData()
{
    const TDestPageHooks& Hooks = DestPageHooks();
    if (FFactory == nullptr || FDictionary == nullptr || !Hooks.ShowQuery || GetTable().empty())
        return;
    // Opens the viewer on the dictionary's select-all SQL for the current schema and table.
    Hooks.ShowQuery(FPackage->FTableBox->window(), *FFactory, FDictionary->GetSelectAllSQL(FCurrentSchema, GetTable()));
}

void TDestTableController::SetOptions(TDataConvertModel* Options)
{
    FTableOptions = OptionsCast<TDestTableOptions>(Options, "TDestTableOptions");
    TDataConvertController::SetOptions(Options);
}

void TDestTableController::CreateView()
{
    auto* Package = UIPackageCast<TDestTableUIPackage>(FUIPackage, "TPartUIPackage", "TDestTableUIPackage");
    auto View = std::make_unique<TDestTableView>(*Package, FFactory, FDictionary);
    FTableView = View.get();
    SetView(std::move(View));
}

void TDestTableController::ViewToOptions()
{
    if (FTableView == nullptr || FTableOptions == nullptr)
        return;
    FTableOptions->FDestTable = FTableView->GetTable();
    // Load type text that FindLoadType does not know is stored as Append.
    FTableOptions->FLoadType = FindLoadType(FTableView->GetLoadType()).value_or(TLoadType::Append);
    FTableOptions->FUpdateKey = FTableView->GetUpdateKey();
    FTableOptions->FSaveTo = FTableView->GetSaveTo();
    FTableOptions->FSaveToSqlFile = FTableView->GetSqlFile();
    FTableOptions->FSqlToSqlEncoding = FTableView->GetEncoding();
}

void TDestTableController::OptionsToView()
{
    if (FTableView == nullptr || FTableOptions == nullptr)
        return;
    TViewEventsDisabled Quiet(FTableView);
    // The schema goes first so the table list matches it, and the table before the update key
    // because SetTable rebuilds the key list.
    FTableView->SetSchema(FTableOptions->FDestSchema);
    FTableView->SetTable(FTableOptions->FDestTable);
    FTableView->SetLoadType(LoadTypeName(FTableOptions->FLoadType));
    FTableView->SetUpdateKey(FTableOptions->FUpdateKey);
    FTableView->SetSaveTo(FTableOptions->FSaveTo);
    FTableView->SetSqlFile(FTableOptions->FSaveToSqlFile);
    FTableView->SetEncoding(FTableOptions->FSqlToSqlEncoding);
}

// ---------------------------------------------------------------- the whole page

TTableDestUIPackage::TTableDestUIPackage()
    : FSchemaPart(std::make_unique<TDestSchemaUIPackage>()), FTablePart(std::make_unique<TDestTableUIPackage>())
{
}

TTableDestUIPackage::~TTableDestUIPackage() = default;

void TTableDestUIPackage::Bind(QWidget& Owner)
{
    // Both parts bind to the same page widget.
    FSchemaPart->Bind(Owner);
    FTablePart->Bind(Owner);
}

TTableDestController::TTableDestController()
    : FSchema(std::make_unique<TDestSchemaController>()), FTable(std::make_unique<TDestTableController>())
{
    AddSubController(*FSchema);
    AddSubController(*FTable);
    // A schema change only re-lists tables, while table edits go through TableChanged.
    FSchema->SetOnChange([this](TSender) { SchemaChanged(); });
    FTable->SetOnChange([this](TSender Sender) { TableChanged(Sender); });
}

TTableDestController::~TTableDestController() = default;

void TTableDestController::SetOptions(TDataConvertModel* Options)
{
    FTableDestOptions = OptionsCast<TTableDestOptions>(Options, "TTableDestOptions");
    TDestController::SetOptions(Options);
    // Sub-options are handed on only when the cast gives a TTableDestOptions.
    if (FTableDestOptions != nullptr) {
        FSchema->SetOptions(&FTableDestOptions->SchemaOptions());
        FTable->SetOptions(&FTableDestOptions->TableOptions());
    }
}

void TTableDestController::InitUIForSubControllers()
{
    auto* Package = UIPackageCast<TTableDestUIPackage>(FUIPackage, "TPartUIPackage", "TTableDestUIPackage");
    // Factory and dictionary are null when the options have no destination factory; the views then
    // list nothing and keep their hook buttons off.
    TDBObjectFactory* Factory = FTableDestOptions != nullptr ? FTableDestOptions->DestFactory() : nullptr;
    TDBDictionary* Dictionary = Factory != nullptr ? &Factory->GetDBDictionary() : nullptr;
    // Both are set before the packages are bound, so views made from them get the factory and
    // dictionary.
    FSchema->SetDictionary(Dictionary);
    FTable->SetFactory(Factory, Dictionary);
    FSchema->BindUIPackage(&Package->SchemaPart());
    FTable->BindUIPackage(&Package->TablePart());
    // The table view receives the source options it needs to propose a new table.
    if (FTable->TableView() != nullptr)
        FTable->TableView()->SetSourceOptions(FSourceOptions);
}

void TTableDestController::SetSourceOptions(TSourceOptions* Options)
{
    TDestController::SetSourceOptions(Options);
    // The table view exists only after the UI is bound, so earlier source options reach it in
    // InitUIForSubControllers.
    if (FTable->TableView() != nullptr)
        FTable->TableView()->SetSourceOptions(Options);
}

void TTableDestController::SchemaChanged()
{
    // The table list follows the schema; the structure is rebuilt at the next change of the
    // table part.
    if (FTable->TableView() != nullptr && FTableDestOptions != nullptr)
        FTable->TableView()->SetSchema(FTableDestOptions->SchemaOptions().FDestSchema);
}

void TTableDestController::TableChanged(TSender Sender)
{
    // The destination structure is rebuilt from the database at every edit of the page.
    if (FOnChange)
        DoChange(Sender);
    else if (FTableDestOptions != nullptr)
        FTableDestOptions->Refresh();
}

void TTableDestController::SourceChanged()
{
    // No source options or no table view leaves the page as it is.
    if (FSourceOptions == nullptr || FTable->TableView() == nullptr)
        return;
    TDestTableView& View = *FTable->TableView();
    // A source named like a table chooses it; any other name leaves the user's table alone.
    if (View.Package().FTableBox->findText(QString::fromStdString(FSourceOptions->FObjectName), Qt::MatchFixedString) <
        0)
        return;
    {
        TViewEventsDisabled Quiet(&View);
        // Selected quietly, then reported once through the table controller's ViewChanged.
        View.SetTable(FSourceOptions->FObjectName);
    }
    FTable->ViewChanged(&View);
}

void TTableDestController::ViewResult()
{
    if (FTableDestOptions == nullptr)
        return;
    const TDestPageHooks& Hooks = DestPageHooks();
    // Null when no table view exists; the hooks then get no parent widget.
    QWidget* Near = FTable->TableView() != nullptr ? FTable->TableView()->Package().FTableBox->window() : nullptr;
    // A SQL file destination opens the file through ShowFile; otherwise the table's rows open
    // through ShowQuery.
    if (FTableDestOptions->IsSaveToSqlFile()) {
        if (Hooks.ShowFile)
            Hooks.ShowFile(Near, FTableDestOptions->GetSaveToSqlFile());
        return;
    }
    TDBObjectFactory* Factory = FTableDestOptions->DestFactory();
    if (Factory == nullptr || !Hooks.ShowQuery)
        return;
    Hooks.ShowQuery(Near, *Factory,
                    Factory->GetDBDictionary().GetSelectAllSQL(FTableDestOptions->GetDestSchema(),
                                                               FTableDestOptions->GetDestTable()));
}

} // namespace quill::ui
