/*
 * Implements the Create Table dialog: a stacked form view and a read-only SQL view, with OK and
 * Cancel. The form holds the schema, table name, field-type mode, and tabs with a column grid and
 * an index grid. The lent TTableCreator configures the dialog (column types, visible columns and
 * tabs, field-type modes) and supplies the name checks, normalisation and SQL. Data flows from the
 * grids through ReadTableInfo into a TTableInfo owned by the dialog, and then to the creator's
 * SetTableInfo and BuildSql, for View SQL and for OK alike. OK validates first, runs the
 * statements through the creator's executor and reports in the SQL message window.
 */
#include "ui/UCreateTableDlg.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBText.h"
#include "db/USqlCreator.h"
#include "db/USqlExecutor.h"
#include "db/UTableCreator.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "ui/USqlMessageForm.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

const QString Caption = "Create Table";
// Auto Detect is always the first mode; choosing it restores the proposed types instead of forcing
// a single type.
const QString AutoDetect = "Auto Detect";
// These are the only index types a row can carry; ReadTableInfo writes anything other than UNIQUE
// as NON_UNIQUE.
const QStringList IndexTypeItems = {"UNIQUE", "NON_UNIQUE"};

QString RowText(int Row)
{
    // Rows are numbered from 1 in messages, so grid row 0 reads as "1".
    return QString::number(Row + 1);
}

} // namespace

// The editor of a list cell: an editable box of column types, or the pick-only index types.
class TTypeDelegate : public QStyledItemDelegate {
public:
    // Editable is true for the data type column, where typed text is kept, and false for the index
    // type column, where only listed items can be picked.
    TTypeDelegate(bool Editable, QObject* Parent) : QStyledItemDelegate(Parent), FEditable(Editable) {}
    // The items are read each time an editor is created, so a later SetItems applies from the next
    // edit onwards.
    void SetItems(const QStringList& Items) { FItems = Items; }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& /*Option*/,
                          const QModelIndex& /*Index*/) const override
    {
        auto* Box = new QComboBox(Parent);
        Box->setEditable(FEditable);
        Box->addItems(FItems);
        Box->setAccessibleName(FEditable ? "Data Type" : "Index Type");
        return Box;
    }
    // An editable box takes any text. A pick-only box selects the matching item, and text not in
    // the list gives index -1, so nothing is selected.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        auto* Box = static_cast<QComboBox*>(Editor);
        const QString Text = Index.data(Qt::EditRole).toString();
        if (FEditable)
            Box->setCurrentText(Text);
        else
            Box->setCurrentIndex(Box->findText(Text));
    }
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        // The box text is written back as it stands, so an editable box can store a type that is
        // not in the list.
        Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText(), Qt::EditRole);
    }

private:
    bool FEditable;
    QStringList FItems;
};

TCreateTableDlg::TCreateTableDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("TCreateTableDlg");
    setWindowTitle(Caption);
    // One message form is made here and reused for every creation attempt.
    FSqlMessage = new TSqlMessageForm(this);
    BuildForm();
}

TCreateTableDlg::~TCreateTableDlg()
{
    // The creator outlives this dialog but must not keep the definition this dialog owns.
    if (FCreator != nullptr && FCreator->TableInfo() == FTableInfo.get())
        FCreator->SetTableInfo(nullptr);
}

void TCreateTableDlg::BuildForm()
{
    // The stack has two pages in a fixed order, 0 for the form and 1 for the SQL view; ViewSql,
    // ViewForm and IsSqlView rely on these indexes.
    FViews = new QStackedWidget(this);

    // The form view.
    FDesign = new QWidget(FViews);
    FDesign->setObjectName("pnlDesign");
    FSchema = new QComboBox(FDesign);
    FSchema->setObjectName("cbbSchema");
    FSchemaLabel = new QLabel("Schema", FDesign);
    FSchemaLabel->setObjectName("lblSchema");
    FSchemaLabel->setBuddy(FSchema);
    FSchema->setAccessibleName("Schema");
    FTableName = new QLineEdit(FDesign);
    FTableName->setObjectName("edtTableName");
    auto* TableLabel = new QLabel("Table Name", FDesign);
    TableLabel->setObjectName("lbl1");
    TableLabel->setBuddy(FTableName);
    FTableName->setAccessibleName("Table Name");
    FFieldTypeMode = new QComboBox(FDesign);
    FFieldTypeMode->setObjectName("cbbFieldTypeMode");
    auto* ModeLabel = new QLabel("Field Type ", FDesign);
    ModeLabel->setObjectName("lblFieldTypeMode");
    ModeLabel->setBuddy(FFieldTypeMode);
    FFieldTypeMode->setAccessibleName("Field Type");
    // activated fires only when the user picks an item, so the setCurrentIndex calls in
    // FillProposedColumns and ShowTableInfo do not rewrite the types.
    connect(FFieldTypeMode, &QComboBox::activated, this, [this] { ApplyFieldTypeMode(); });

    auto* Names = new QFormLayout;
    Names->addRow(FSchemaLabel, FSchema);
    Names->addRow(TableLabel, FTableName);
    Names->addRow(ModeLabel, FFieldTypeMode);

    const auto MakeButton = [](QWidget* Owner, const char* Name, const QString& Hint, const QString& Accessible,
                               QStyle::StandardPixmap Icon) {
        auto* Button = new QToolButton(Owner);
        Button->setObjectName(Name);
        Button->setToolTip(Hint);
        Button->setAccessibleName(Accessible);
        Button->setIcon(Owner->style()->standardIcon(Icon));
        Button->setText(Accessible);
        Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return Button;
    };

    FPages = new QTabWidget(FDesign);
    FPages->setObjectName("pcTable");
    FColumnsPage = new QWidget(FPages);
    FColumnsPage->setObjectName("tsColumns");
    // The six columns are addressed by the clm constants; the last three hold the check boxes that
    // SetColumnRow makes.
    FColumns = new QTableWidget(0, 6, FColumnsPage);
    FColumns->setObjectName("grdColumns");
    FColumns->setAccessibleName("Columns");
    FColumns->setHorizontalHeaderLabels(
        {"Field Name", "Data Type", "Default ", "Not Null", "Primary Key", "Auto Increament"});
    FColumns->horizontalHeader()->setSectionResizeMode(clmFieldName, QHeaderView::Stretch);
    FColumns->setColumnWidth(clmDataType, 170);
    FColumns->setColumnWidth(clmDefaultValue, 110);
    FColumns->setSelectionBehavior(QAbstractItemView::SelectItems);
    FColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate's type items come later, from the creator, in SetTableCreatorForDialog.
    FTypeDelegate = new TTypeDelegate(true, this);
    FColumns->setItemDelegateForColumn(clmDataType, FTypeDelegate);
    // itemChanged also fires on check toggles. It is blocked while the code writes cells, so only
    // user edits reach NotNullEdited.
    connect(FColumns, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* Item) { NotNullEdited(Item->row(), Item->column()); });
    FInsertColumn = MakeButton(FColumnsPage, "btnInsertColumn", "Insert Column", "Insert Column",
                               QStyle::SP_FileDialogNewFolder);
    FDeleteColumn = MakeButton(FColumnsPage, "btnDeleteColumn", "Delete Column", "Delete Column", QStyle::SP_TrashIcon);
    connect(FInsertColumn, &QToolButton::clicked, this, [this] { InsertColumn(); });
    connect(FDeleteColumn, &QToolButton::clicked, this, [this] { DeleteColumn(); });
    auto* ColumnButtons = new QHBoxLayout;
    ColumnButtons->addWidget(FInsertColumn);
    ColumnButtons->addWidget(FDeleteColumn);
    ColumnButtons->addStretch();
    auto* ColumnsLayout = new QVBoxLayout(FColumnsPage);
    ColumnsLayout->addWidget(FColumns, 1);
    ColumnsLayout->addLayout(ColumnButtons);
    FPages->addTab(FColumnsPage, "Columns");

    FIndexesPage = new QWidget(FPages);
    FIndexesPage->setObjectName("tsIndexes");
    FIndexes = new QTableWidget(0, 3, FIndexesPage);
    FIndexes->setObjectName("grdIndexes");
    FIndexes->setAccessibleName("Indexes");
    FIndexes->setHorizontalHeaderLabels({"Index Name", "Columns", "Index Type"});
    FIndexes->horizontalHeader()->setSectionResizeMode(clmColumns, QHeaderView::Stretch);
    FIndexes->setColumnWidth(clmIndexName, 200);
    FIndexes->setColumnWidth(clmIndexType, 130);
    FIndexes->setSelectionMode(QAbstractItemView::SingleSelection);
    // The index type column is pick-only, with the fixed index type list.
    auto* IndexTypes = new TTypeDelegate(false, this);
    IndexTypes->SetItems(IndexTypeItems);
    FIndexes->setItemDelegateForColumn(clmIndexType, IndexTypes);
    // The hints are those of the column page; the names tell the two apart.
    FInsertIndex = MakeButton(FIndexesPage, "btnInsertIndex", "Insert Column", "Insert Index",
                              QStyle::SP_FileDialogNewFolder);
    FDeleteIndex = MakeButton(FIndexesPage, "btnDeleteIndex", "Delete Column", "Delete Index", QStyle::SP_TrashIcon);
    connect(FInsertIndex, &QToolButton::clicked, this, [this] { InsertIndex(); });
    connect(FDeleteIndex, &QToolButton::clicked, this, [this] { DeleteIndex(); });
    auto* IndexButtons = new QHBoxLayout;
    IndexButtons->addWidget(FInsertIndex);
    IndexButtons->addWidget(FDeleteIndex);
    IndexButtons->addStretch();
    auto* IndexesLayout = new QVBoxLayout(FIndexesPage);
    IndexesLayout->addWidget(FIndexes, 1);
    IndexesLayout->addLayout(IndexButtons);
    FPages->addTab(FIndexesPage, "Indexes");

    auto* DesignLayout = new QVBoxLayout(FDesign);
    DesignLayout->setContentsMargins(0, 0, 0, 0);
    DesignLayout->addLayout(Names);
    DesignLayout->addWidget(FPages, 1);
    FViews->addWidget(FDesign);

    // The SQL view.
    auto* SqlPanel = new QWidget(FViews);
    SqlPanel->setObjectName("pnlSql");
    FSql = CreateSqlEditor("synSql", SqlPanel);
    FSql->setReadOnly(true);
    FSql->setAccessibleName("SQL");
    auto* SqlLayout = new QVBoxLayout(SqlPanel);
    SqlLayout->setContentsMargins(0, 0, 0, 0);
    SqlLayout->addWidget(FSql);
    FViews->addWidget(SqlPanel);

    // The buttons.
    FChangeView = new QToolButton(this);
    FChangeView->setObjectName("btnChangeView");
    FChangeView->setText("View Form");
    FChangeView->setAccessibleName("Change View");
    FChangeView->setPopupMode(QToolButton::MenuButtonPopup);
    FChangeViewMenu = new QMenu(FChangeView);
    FChangeViewMenu->setObjectName("pmChangeView");
    // The menu picks a view directly, while the button body toggles between the two views.
    auto* ViewSqlItem = FChangeViewMenu->addAction("View SQL");
    ViewSqlItem->setObjectName("pmiViewSQL");
    auto* ViewFormItem = FChangeViewMenu->addAction("View Form");
    ViewFormItem->setObjectName("pmiViewForm");
    FChangeView->setMenu(FChangeViewMenu);
    connect(ViewSqlItem, &QAction::triggered, this, [this] { ViewSql(); });
    connect(ViewFormItem, &QAction::triggered, this, [this] { ViewForm(); });
    // The button itself switches to the other view.
    connect(FChangeView, &QToolButton::clicked, this, [this] { IsSqlView() ? ViewForm() : ViewSql(); });
    FOK = new QPushButton("OK", this);
    FOK->setObjectName("OKBtn");
    FOK->setDefault(true);
    FCancel = new QPushButton("Cancel", this);
    FCancel->setObjectName("CancelBtn");
    // In view-only mode OK only accepts. Otherwise CreateTable validates and creates, and it
    // accepts only on success, so the dialog stays open after an error.
    connect(FOK, &QPushButton::clicked, this, [this] {
        if (FViewOnly)
            accept();
        else
            CreateTable();
    });
    connect(FCancel, &QPushButton::clicked, this, [this] {
        // Cancel always leaves the flag at 0.
        FModalResultFlag = 0;
        reject();
    });
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FChangeView);
    Buttons->addStretch();
    Buttons->addWidget(FOK);
    Buttons->addWidget(FCancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FViews, 1);
    Layout->addLayout(Buttons);
    resize(760, 480);
}

void TCreateTableDlg::SetViewOnly(bool Value)
{
    // This may be called before or after rows exist: ApplyViewOnly updates the current check
    // cells, and SetColumnRow reads FViewOnly for new ones.
    FViewOnly = Value;
    ApplyViewOnly();
}

void TCreateTableDlg::ApplyViewOnly()
{
    // Besides the hidden buttons and removed edit triggers, each insert and delete method checks
    // FViewOnly itself, so a call from code does nothing either.
    for (auto* Button : {FInsertColumn, FDeleteColumn, FInsertIndex, FDeleteIndex})
        Button->setVisible(!FViewOnly);
    QAbstractItemView::EditTriggers Triggers = QAbstractItemView::NoEditTriggers;
    if (!FViewOnly)
        Triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                   QAbstractItemView::AnyKeyPressed;
    FColumns->setEditTriggers(Triggers);
    FIndexes->setEditTriggers(Triggers);
    FTableName->setReadOnly(FViewOnly);
    FSchema->setEnabled(!FViewOnly);
    FFieldTypeMode->setEnabled(!FViewOnly);
    // Check boxes follow the mode too: shown, but not toggled.
    const QSignalBlocker Block(FColumns);
    for (int Row = 0; Row < FColumns->rowCount(); ++Row)
        for (int Column : {clmNotNull, clmPK, clmAutoInc})
            if (auto* Item = FColumns->item(Row, Column)) {
                Qt::ItemFlags Flags = Item->flags();
                Flags.setFlag(Qt::ItemIsUserCheckable, !FViewOnly);
                Item->setFlags(Flags);
            }
}

void TCreateTableDlg::SetTableCreatorForDialog(TTableCreator* Creator)
{
    FCreator = Creator;
    QStringList Types;
    for (const auto& Type : Creator->ColumnTypes())
        Types << Q(Type);
    FTypeDelegate->SetItems(Types);
    // Columns and the Indexes tab that the database kind cannot use are hidden, not removed;
    // ReadTableInfo still reads them, as unchecked or empty.
    FColumns->setColumnHidden(clmAutoInc, !Creator->ShowAutoIncrement());
    FColumns->setColumnHidden(clmDefaultValue, !Creator->ShowDefaultValue());
    FColumns->setColumnHidden(clmNotNull, !Creator->ShowNotNull());
    FPages->setTabVisible(FPages->indexOf(FIndexesPage), Creator->ShowIndexes());
    // The mode list is rebuilt with Auto Detect always first, followed by the creator's modes.
    FFieldTypeMode->clear();
    FFieldTypeMode->addItem(AutoDetect);
    for (const auto& Mode : Creator->FieldTypeModes())
        FFieldTypeMode->addItem(Q(Mode));
}

void TCreateTableDlg::SetupSchemaList(TDBDictionary& Dictionary, const std::string& Preset)
{
    // For a kind without schemas, the label and box are hidden and left empty, and GetSchemaName
    // then returns an empty string.
    const bool UsesSchemas = Dictionary.Helper().UsesSchemas();
    FSchemaLabel->setVisible(UsesSchemas);
    FSchema->setVisible(UsesSchemas);
    FSchema->clear();
    if (!UsesSchemas)
        return;
    for (const auto& Schema : Dictionary.GetSchemas())
        FSchema->addItem(Q(Schema));
    // A listed preset wins. An empty or unknown preset falls back to the current schema, and if
    // that is not listed either, the index is -1 and no schema is selected.
    int Index = Preset.empty() ? -1 : FSchema->findText(Q(Preset));
    if (Index < 0)
        Index = FSchema->findText(Q(Dictionary.GetCurrentSchema()));
    FSchema->setCurrentIndex(Index);
}

void TCreateTableDlg::SetTableName(const std::string& Name)
{
    // Without a creator the name is used as given.
    FTableName->setText(Q(FCreator != nullptr ? FCreator->NormalizeTableName(Name) : Name));
}

std::string TCreateTableDlg::GetTableName() const
{
    return S(FTableName->text());
}

std::string TCreateTableDlg::GetSchemaName() const
{
    // isHidden is used rather than isVisible because it reflects only what SetupSchemaList set,
    // even before the dialog is shown.
    return !FSchema->isHidden() ? S(FSchema->currentText()) : std::string();
}

void TCreateTableDlg::SetColumnRow(int Row, const std::string& Name, const std::string& Type,
                                   const std::string& Default, bool NotNull, bool PK, bool AutoInc)
{
    // The block keeps filling these cells from reaching NotNullEdited.
    const QSignalBlocker Block(FColumns);
    FColumns->setItem(Row, clmFieldName, new QTableWidgetItem(Q(Name)));
    FColumns->setItem(Row, clmDataType, new QTableWidgetItem(Q(Type)));
    FColumns->setItem(Row, clmDefaultValue, new QTableWidgetItem(Q(Default)));
    const std::pair<int, bool> Checks[] = {{clmNotNull, NotNull}, {clmPK, PK}, {clmAutoInc, AutoInc}};
    for (const auto& [Column, Checked] : Checks) {
        auto* Item = new QTableWidgetItem;
        // Check cells carry no edit flag, so only the box toggles, and only when the dialog is not
        // view-only.
        Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!FViewOnly)
            Flags |= Qt::ItemIsUserCheckable;
        Item->setFlags(Flags);
        Item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
        FColumns->setItem(Row, Column, Item);
    }
}

void TCreateTableDlg::SetIndexRow(int Row, const std::string& Name, const std::string& Columns, const std::string& Type)
{
    FIndexes->setItem(Row, clmIndexName, new QTableWidgetItem(Q(Name)));
    FIndexes->setItem(Row, clmColumns, new QTableWidgetItem(Q(Columns)));
    // Only the list's items can be selected; any other type selects nothing.
    FIndexes->setItem(Row, clmIndexType, new QTableWidgetItem(IndexTypeItems.contains(Q(Type)) ? Q(Type) : QString()));
}

void TCreateTableDlg::FillProposedColumns(const TNameValueList& Columns)
{
    // Both grids and the proposed types are cleared first, so an empty proposal gives an empty
    // dialog.
    FColumns->setRowCount(0);
    FIndexes->setRowCount(0);
    FProposedTypes.Clear();
    if (Columns.Empty())
        return;
    std::vector<std::string> Used;
    const auto IsUsed = [&Used](const std::string& Name) {
        for (const auto& Earlier : Used)
            if (SameText(Earlier, Name))
                return true;
        return false;
    };
    // Each name is normalised by the creator and made unique ignoring case. For example, if two
    // proposed names normalise to names equal apart from case, the second goes through
    // MakeUniqueName, within the creator's maximum field name length, until no earlier name
    // matches it.
    for (const auto& [Proposed, ProposedType] : Columns.Items()) {
        std::string Name = FCreator->NormalizeFieldName(Proposed);
        while (IsUsed(Name))
            Name = TSqlCreator::MakeUniqueName(Name, FCreator->MaxFieldNameLength(), 4);
        Used.push_back(Name);
        // An empty proposed type falls back to the creator's default. The final type is remembered
        // under the final name so that Auto Detect can restore it.
        const std::string Type = ProposedType.empty() ? FCreator->DefaultColumnType() : ProposedType;
        FProposedTypes.SetValue(Name, Type);
        const int Row = FColumns->rowCount();
        FColumns->insertRow(Row);
        SetColumnRow(Row, Name, Type, "", false, false, false);
    }
    // The mode box is set to show Auto Detect, matching the proposed types just written.
    FFieldTypeMode->setCurrentIndex(FFieldTypeMode->findText(AutoDetect));
    FPages->setCurrentWidget(FColumnsPage);
}

void TCreateTableDlg::ShowTableInfo(const TTableInfo& Info)
{
    FColumns->setRowCount(0);
    FIndexes->setRowCount(0);
    FProposedTypes.Clear();
    // A schema that is not in the list selects nothing.
    if (!FSchema->isHidden())
        FSchema->setCurrentIndex(FSchema->findText(Q(Info.SchemaName)));
    SetTableName(Info.TableName);
    // The names as the table has them: a structure shown must name the real columns.
    for (const auto& Name : Info.FieldNames) {
        const std::string Type = Info.FieldTypes.Value(Name);
        FProposedTypes.SetValue(Name, Type);
        const int Row = FColumns->rowCount();
        FColumns->insertRow(Row);
        // The not-null, key and auto-increment flags arrive as text and are turned into check
        // states with ReadTruth.
        SetColumnRow(Row, Name, Type, Info.Defaults.Value(Name), ReadTruth(Info.NotNulls.Value(Name)),
                     ReadTruth(Info.PrimaryKeys.Value(Name)), ReadTruth(Info.AutoIncs.Value(Name)));
    }
    for (const auto& [Index, Columns] : Info.IndexColumns.Items()) {
        const int Row = FIndexes->rowCount();
        FIndexes->insertRow(Row);
        // The index column lists are only case-normalised by the creator, not renamed.
        SetIndexRow(Row, Index, FCreator != nullptr ? FCreator->NormalizeNameCase(Columns) : Columns,
                    Info.IndexTypes.Value(Index));
    }
    FFieldTypeMode->setCurrentIndex(FFieldTypeMode->findText(AutoDetect));
    FPages->setCurrentWidget(FColumnsPage);
}

QString TCreateTableDlg::CellText(const QTableWidget& Grid, int Row, int Column) const
{
    const QTableWidgetItem* Item = Grid.item(Row, Column);
    // A missing cell reads as empty text.
    return Item != nullptr ? Item->text() : QString();
}

bool TCreateTableDlg::CellChecked(int Row, int Column) const
{
    const QTableWidgetItem* Item = FColumns->item(Row, Column);
    // A missing cell counts as unchecked.
    return Item != nullptr && Item->checkState() == Qt::Checked;
}

std::unique_ptr<TTableInfo> TCreateTableDlg::ReadTableInfo() const
{
    // The grids are read as they are, without validation: OK runs CheckInput first, but View SQL
    // calls this on unchecked input.
    auto Info = std::make_unique<TTableInfo>();
    Info->SchemaName = GetSchemaName();
    Info->TableName = Trim(GetTableName());
    for (int Row = 0; Row < FColumns->rowCount(); ++Row) {
        const std::string Name = Trim(S(CellText(*FColumns, Row, clmFieldName)));
        Info->FieldNames.push_back(Name);
        Info->FieldTypes.SetValue(Name, Trim(S(CellText(*FColumns, Row, clmDataType))));
        Info->NotNulls.SetValue(Name, CellChecked(Row, clmNotNull) ? TruthTrue : TruthFalse);
        Info->PrimaryKeys.SetValue(Name, CellChecked(Row, clmPK) ? TruthTrue : TruthFalse);
        Info->AutoIncs.SetValue(Name, CellChecked(Row, clmAutoInc) ? TruthTrue : TruthFalse);
        Info->Defaults.SetValue(Name, Trim(S(CellText(*FColumns, Row, clmDefaultValue))));
    }
    for (int Row = 0; Row < FIndexes->rowCount(); ++Row) {
        const std::string Name = Trim(S(CellText(*FIndexes, Row, clmIndexName)));
        Info->IndexColumns.SetValue(Name, Trim(S(CellText(*FIndexes, Row, clmColumns))));
        // Any index type text other than exactly UNIQUE, including empty, is written as
        // NON_UNIQUE.
        Info->IndexTypes.SetValue(Name, CellText(*FIndexes, Row, clmIndexType) == "UNIQUE" ? "UNIQUE" : "NON_UNIQUE");
    }
    return Info;
}

void TCreateTableDlg::SelectCell(QTableWidget& Grid, int Row, int Column)
{
    // The grid's tab is switched to first so that the focused cell is visible.
    FPages->setCurrentWidget(&Grid == FColumns ? FColumnsPage : FIndexesPage);
    Grid.setCurrentCell(Row, Column);
    Grid.setFocus();
}

QString TCreateTableDlg::CheckInput()
{
    // Returns the first problem found, or empty when there is none, and moves focus to the
    // offending field. The order is the table name, then each column row from the top, then each
    // index row.
    const std::string Table = Trim(GetTableName());
    if (Table.empty()) {
        FTableName->setFocus();
        return "Please input Table Name";
    }
    // The creator's checks return a message that is empty when the value is accepted, and they run
    // only after the empty check.
    if (const std::string Message = FCreator->CheckTableName(Table); !Message.empty()) {
        FTableName->setFocus();
        return Q(Message);
    }
    if (FColumns->rowCount() == 0) {
        FPages->setCurrentWidget(FColumnsPage);
        FColumns->setFocus();
        return "No Field, Please add";
    }
    for (int Row = 0; Row < FColumns->rowCount(); ++Row) {
        const QString R = RowText(Row);
        const std::string Name = Trim(S(CellText(*FColumns, Row, clmFieldName)));
        const std::string Type = Trim(S(CellText(*FColumns, Row, clmDataType)));
        const std::string Default = Trim(S(CellText(*FColumns, Row, clmDefaultValue)));
        if (Name.empty()) {
            SelectCell(*FColumns, Row, clmFieldName);
            return "Please input Field Name, Row: " + R;
        }
        if (const std::string Message = FCreator->CheckFieldName(Name); !Message.empty()) {
            SelectCell(*FColumns, Row, clmFieldName);
            return Q(Message) + " Row: " + R;
        }
        if (Type.empty()) {
            SelectCell(*FColumns, Row, clmDataType);
            return "Please select Data Type, Row: " + R;
        }
        if (const std::string Message = FCreator->CheckColumnType(Type); !Message.empty()) {
            SelectCell(*FColumns, Row, clmDataType);
            return Q(Message) + " Row: " + R;
        }
        // A large object type cannot be a primary key. The check is cleared on the spot and the
        // row selected, so pressing OK again passes this check.
        if (FCreator->IsLargeObjectType(Type) && CellChecked(Row, clmPK)) {
            FPages->setCurrentWidget(FColumnsPage);
            FColumns->item(Row, clmPK)->setCheckState(Qt::Unchecked);
            FColumns->selectRow(Row);
            return "can not set primary key to data type " + Q(Type);
        }
        if (const std::string Message = FCreator->CheckDefaultValue(Type, Default); !Message.empty()) {
            SelectCell(*FColumns, Row, clmDefaultValue);
            return Q(Message) + " Row: " + R;
        }
        // Names are compared exactly after trimming, so "ID" and "id" both pass. For example,
        // names "a", "b", "a" in grid rows 0 to 2 report rows 1 and 3.
        for (int Earlier = 0; Earlier < Row; ++Earlier)
            if (Trim(S(CellText(*FColumns, Earlier, clmFieldName))) == Name) {
                SelectCell(*FColumns, Row, clmFieldName);
                return "Duplicate column name \"" + Q(Name) + "\" at row " + RowText(Earlier) + " and row " + R;
            }
    }
    for (int Row = 0; Row < FIndexes->rowCount(); ++Row) {
        const QString R = RowText(Row);
        const std::string Name = Trim(S(CellText(*FIndexes, Row, clmIndexName)));
        if (Name.empty()) {
            SelectCell(*FIndexes, Row, clmIndexName);
            return "Please input Index Name, Row: " + R;
        }
        if (const std::string Message = FCreator->CheckIndexName(Name); !Message.empty()) {
            SelectCell(*FIndexes, Row, clmIndexName);
            return Q(Message) + " Row: " + R;
        }
        // The index's column list is checked only for being non-empty; it is not matched against
        // the column names.
        if (Trim(S(CellText(*FIndexes, Row, clmColumns))).empty()) {
            SelectCell(*FIndexes, Row, clmColumns);
            return "Please input Columns, Row: " + R;
        }
        for (int Earlier = 0; Earlier < Row; ++Earlier)
            if (Trim(S(CellText(*FIndexes, Earlier, clmIndexName))) == Name) {
                SelectCell(*FIndexes, Row, clmIndexName);
                return "Duplicate index name \"" + Q(Name) + "\" at row " + RowText(Earlier) + " and row " + R;
            }
    }
    return QString();
}

void TCreateTableDlg::ShowMessage(const QString& Text)
{
    QMessageBox::information(this, windowTitle(), Text);
}

QString TCreateTableDlg::BuildSqlText()
{
    // Each call rebuilds the definition from the grids and hands it to the creator. The dialog
    // keeps ownership, which is why the destructor clears the creator's pointer.
    if (FCreator == nullptr)
        throw EQuillError("TCreateTableDlg: no table creator");
    FTableInfo = ReadTableInfo();
    FCreator->SetTableInfo(FTableInfo.get());
    FCreator->BuildSql();
    return Q(FCreator->GetSqlText());
}

void TCreateTableDlg::CreateTable()
{
    // The flag is reset first, so every early return (bad input, SQL build error) leaves it at 0.
    FModalResultFlag = 0;
    if (const QString Message = CheckInput(); !Message.isEmpty()) {
        ShowMessage(Message);
        return;
    }
    try {
        // Building can throw; the message is shown and the dialog stays open for changes.
        BuildSqlText();
    } catch (const std::exception& E) {
        ShowMessage(QString::fromUtf8(E.what()));
        return;
    }
    // The statements built above are the ones run and the ones shown: the CREATE TABLE, then,
    // when it succeeded, each index. An index that fails leaves the table created.
    bool Created = false;
    QString Problem;
    TSqlExecutor* Executor = FCreator->Executor();
    if (Executor == nullptr) {
        Problem = "No database connection to run the statements.";
    } else {
        // BeforeExecute and AfterExecute bracket all the statements. AfterExecute runs even when
        // the CREATE throws, because the exception is caught inside.
        FCreator->BeforeExecute();
        try {
            // If Execute returns false without throwing, the text is "Table create failed." with
            // no problem text.
            Created = Executor->Execute(FCreator->GetCreateSql());
        } catch (const std::exception& E) {
            Problem = QString::fromUtf8(E.what());
        }
        // The index statements run only after the table was created. Each failure is caught and
        // appended on its own line, so later indexes are still tried.
        if (Created)
            for (const auto& Index : FCreator->GetIndexSqls()) {
                try {
                    Executor->Execute(Index);
                } catch (const std::exception& E) {
                    Problem += (Problem.isEmpty() ? "" : "\n") + QString::fromUtf8(E.what());
                }
            }
        FCreator->AfterExecute();
    }
    // For example, a created table with one failing index gives "Table created.", a newline, then
    // "An index could not be created: " and the error, shown as a problem.
    QString Text = Created ? "Table created." : "Table create failed.";
    if (!Problem.isEmpty())
        Text += (Created ? "\nAn index could not be created: " : "\n") + Problem;
    TLog::Logger().Info("Create Table " + Trim(GetTableName()) + ": " + S(Text));
    // The message window is modal and shows the creator's whole SQL text, not only the statements
    // that ran.
    FSqlMessage->SetMessage(Text, !Problem.isEmpty());
    FSqlMessage->SetSql(Q(FCreator->GetSqlText()));
    FSqlMessage->exec();
    // Only a created table closes the dialog; on failure it stays open with flag 0 for another
    // try.
    FModalResultFlag = Created ? 1 : 0;
    if (Created)
        accept();
}

void TCreateTableDlg::ApplyFieldTypeMode()
{
    // A chosen mode overwrites every row's data type with the mode's text; Auto Detect puts back
    // the proposed types, looked up by trimmed name.
    const QString Mode = FFieldTypeMode->currentText();
    for (int Row = 0; Row < FColumns->rowCount(); ++Row) {
        auto* Item = FColumns->item(Row, clmDataType);
        // A row without a type cell is skipped.
        if (Item == nullptr)
            continue;
        if (Mode != AutoDetect) {
            Item->setText(Mode);
            continue;
        }
        // A row the proposal did not make (or one renamed since) keeps the type it has.
        const std::string Name = Trim(S(CellText(*FColumns, Row, clmFieldName)));
        if (FProposedTypes.Contains(Name))
            Item->setText(Q(FProposedTypes.Value(Name)));
    }
}

void TCreateTableDlg::ViewSql()
{
    QString Sql;
    try {
        // The SQL is rebuilt from the current grids on each switch. On a build error the dialog
        // stays on the form.
        Sql = BuildSqlText();
    } catch (const std::exception& E) {
        ShowMessage(QString::fromUtf8(E.what()));
        return;
    }
    FSql->setText(Sql);
    // The button caption names the view now on screen.
    FChangeView->setText("View SQL");
    FViews->setCurrentIndex(1);
}

void TCreateTableDlg::ViewForm()
{
    FChangeView->setText("View Form");
    FViews->setCurrentIndex(0);
}

bool TCreateTableDlg::IsSqlView() const
{
    return FViews->currentIndex() == 1;
}

void TCreateTableDlg::NotNullEdited(int Row, int Column)
{
    // Unchecking Not Null also unchecks Primary Key and Auto Increment in that row; checking it,
    // or editing any other cell, changes nothing.
    if (Column != clmNotNull || CellChecked(Row, clmNotNull))
        return;
    // The block keeps these changes from calling back into this method.
    const QSignalBlocker Block(FColumns);
    for (int Other : {clmPK, clmAutoInc})
        if (auto* Item = FColumns->item(Row, Other))
            Item->setCheckState(Qt::Unchecked);
}

int TCreateTableDlg::InsertRow(QTableWidget& Grid)
{
    // After the selected row; a selection past the end counts as the last row, none as above
    // the first.
    int Row = std::min(Grid.currentRow(), Grid.rowCount() - 1);
    // For example, with 3 rows and row 1 current, the new row goes in at 2. With no current row
    // (-1) on a non-empty grid it goes in at 0, and an empty grid also gives 0.
    Row = Grid.rowCount() == 0 ? 0 : Row + 1;
    Grid.insertRow(Row);
    return Row;
}

void TCreateTableDlg::InsertColumn()
{
    if (FViewOnly)
        return;
    const int Row = InsertRow(*FColumns);
    // A new row starts blank with unchecked boxes, and its name cell gets the focus.
    SetColumnRow(Row, "", "", "", false, false, false);
    SelectCell(*FColumns, Row, clmFieldName);
}

void TCreateTableDlg::DeleteColumn()
{
    if (FViewOnly || FColumns->rowCount() == 0)
        return;
    // Without a current row the user is asked to select one; otherwise the current row is removed
    // without confirmation.
    if (FColumns->currentRow() < 0) {
        ShowMessage("Please select the COLUMN you want to delete.");
        return;
    }
    FColumns->removeRow(FColumns->currentRow());
}

void TCreateTableDlg::InsertIndex()
{
    if (FViewOnly)
        return;
    const int Row = InsertRow(*FIndexes);
    // A new index starts as NON_UNIQUE, with its name cell focused.
    SetIndexRow(Row, "", "", "NON_UNIQUE");
    SelectCell(*FIndexes, Row, clmIndexName);
}

void TCreateTableDlg::DeleteIndex()
{
    if (FViewOnly || FIndexes->rowCount() == 0)
        return;
    if (FIndexes->currentRow() < 0) {
        ShowMessage("Please select the INDEX you want to delete.");
        return;
    }
    FIndexes->removeRow(FIndexes->currentRow());
}

} // namespace quill::ui
