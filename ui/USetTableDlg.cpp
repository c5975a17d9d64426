/*
 * Builds the work area of a wizard page for loading into a database table. It lays out schema and
 * table choosers with new/refresh tool buttons, a disabled "View Table Data" button, and a load
 * type with a hidden update key. Below come a five-column map of file columns to table fields with
 * select all/none buttons, a "Save To" choice, and SQL file and encoding controls that start
 * disabled. No signals are connected here, so nothing in this file enables or shows those
 * controls; each widget has an object name that identifies it.
 */
#include "ui/USetTableDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "ui/UPageControls.h"

namespace quill::ui {

TSetTableDlg::TSetTableDlg(QWidget* Parent) : TWizardDlg(Parent)
{
    setObjectName("SetTableDlg");
    setWindowTitle("Wizard Dlg");
    // BuildControls installs a QGridLayout on the work area, and a widget takes only one layout,
    // so this runs once per dialog.
    BuildControls(*WorkArea());
    resize(920, 640);
}

namespace {

// The hint serves as both tooltip and accessible name; the icon comes from the parent's style, so
// it matches the platform.
QToolButton* NewToolButton(QWidget* Parent, const char* Name, const char* Hint, QStyle::StandardPixmap Icon)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setToolTip(Hint);
    Button->setAccessibleName(Hint);
    Button->setIcon(Parent->style()->standardIcon(Icon));
    return Button;
}

} // namespace

void TSetTableDlg::BuildControls(QWidget& Work)
{
    // Column 0 holds the labels and column 1 the controls; columns 2 and 3 hold the update key or
    // are spanned by wider rows.
    auto* Grid = new QGridLayout(&Work);

    auto* Schema = new QComboBox(&Work);
    Schema->setObjectName("cbbDestSchema");
    Grid->addWidget(NewLabel(&Work, "lblDestSchema", "Schema", Schema), 0, 0);
    Grid->addWidget(Schema, 0, 1);

    auto* Table = new QComboBox(&Work);
    Table->setObjectName("cbbDestTable");
    Table->setMinimumContentsLength(24);
    // With a minimum of 24 characters, the table box keeps that width instead of resizing to its
    // longest name.
    Table->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* TableRow = new QWidget(&Work);
    auto* TableLayout = new QHBoxLayout(TableRow);
    TableLayout->setContentsMargins(0, 0, 0, 0);
    TableLayout->addWidget(Table, 1);
    TableLayout->addWidget(NewToolButton(&Work, "btnNewTable", "Create New Table", QStyle::SP_FileDialogNewFolder));
    TableLayout->addWidget(NewToolButton(&Work, "btnRefreshTables", "Refresh Tables", QStyle::SP_BrowserReload));
    auto* ShowData = new QPushButton("View Table Data", &Work);
    ShowData->setObjectName("btnShowTableData");
    ShowData->setEnabled(false);
    TableLayout->addWidget(ShowData);
    Grid->addWidget(NewLabel(&Work, "lbl3", "Table", Table), 1, 0);
    Grid->addWidget(TableRow, 1, 1, 1, 3);

    auto* LoadType = new QComboBox(&Work);
    LoadType->setObjectName("cbbLoadType");
    LoadType->addItems({"Append", "Replace", "Update", "Upsert"});
    // "Append" is the initial load type.
    LoadType->setCurrentIndex(0);
    Grid->addWidget(NewLabel(&Work, "lbl1", "Load Type ", LoadType), 2, 0);
    Grid->addWidget(LoadType, 2, 1);
    auto* UpdateKey = new QComboBox(&Work);
    UpdateKey->setObjectName("cbbUpdateKey");
    QLabel* UpdateKeyLabel = NewLabel(&Work, "lblUpdateKey", "Update Key", UpdateKey);
    // The "Update Key" label and box start hidden, beside the load type in columns 2 and 3.
    UpdateKeyLabel->hide();
    UpdateKey->hide();
    Grid->addWidget(UpdateKeyLabel, 2, 2);
    Grid->addWidget(UpdateKey, 2, 3);

    auto* Fields = new QTableWidget(0, 5, &Work);
    Fields->setObjectName("grdFields");
    Fields->setHorizontalHeaderLabels({"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"});
    // Design widths, scaled by 3/2 in integer arithmetic: 44 becomes 66, 79 becomes 118 (118.5
    // truncated), 85 becomes 127, 108 becomes 162 and 52 becomes 78.
    const int Widths[] = {44, 79, 85, 108, 52};
    for (int c = 0; c < 5; ++c)
        Fields->setColumnWidth(c, Widths[c] * 3 / 2);
    // The last column, "NULLIF", stretches to fill whatever width remains.
    Fields->horizontalHeader()->setStretchLastSection(true);
    Fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The label is top-aligned, because the grid row is tall and would otherwise center it.
    Grid->addWidget(NewLabel(&Work, "lbl4", "Columns Map", Fields), 3, 0, Qt::AlignTop);
    Grid->addWidget(Fields, 3, 1, 1, 3);
    auto* MapButtons = new QWidget(&Work);
    auto* MapLayout = new QHBoxLayout(MapButtons);
    MapLayout->setContentsMargins(0, 0, 0, 0);
    auto* SelectAll = new QPushButton("Select All", MapButtons);
    SelectAll->setObjectName("btnSelectAll");
    auto* SelectNone = new QPushButton("Select None", MapButtons);
    SelectNone->setObjectName("btnSelectNone");
    MapLayout->addWidget(SelectAll);
    MapLayout->addWidget(SelectNone);
    MapLayout->addStretch(1);
    Grid->addWidget(MapButtons, 4, 1, 1, 3);

    auto* SaveTo = new QGroupBox(&Work);
    SaveTo->setObjectName("rgSaveTo");
    SaveTo->setAccessibleName("Save To");
    auto* SaveToLayout = new QHBoxLayout(SaveTo);
    auto* SaveToButtons = new QButtonGroup(SaveTo);
    SaveToButtons->setObjectName("rgSaveToButtons");
    const char* SaveToItems[] = {"Database Table", "SQL File"};
    // Button ids 0 and 1 match "Database Table" and "SQL File", and the object names are
    // "rgSaveToItem0" and "rgSaveToItem1".
    for (int i = 0; i < 2; ++i) {
        auto* Button = new QRadioButton(SaveToItems[i], SaveTo);
        Button->setObjectName(QString("rgSaveToItem%1").arg(i));
        SaveToButtons->addButton(Button, i);
        SaveToLayout->addWidget(Button);
    }
    // "Database Table" starts checked, which is why the SQL file and encoding controls below start
    // disabled.
    SaveToButtons->button(0)->setChecked(true);
    Grid->addWidget(NewLabel(&Work, "Label1", "Save To", SaveTo), 5, 0);
    Grid->addWidget(SaveTo, 5, 1, 1, 3);

    QWidget* SqlFileRow = nullptr;
    // NewNameEdit also sets SqlFileRow, the row holding the edit, and that row is what goes into
    // the grid; the filter and the "sql" suffix are passed on with it.
    QLineEdit* SqlFile = NewNameEdit(&Work, "edtSqlFile", TNameEditKind::SaveFile, SqlFileRow,
                                     "SQL files (*.sql)|*.sql", "sql");
    QLabel* SqlFileLabel = NewLabel(&Work, "lblSqlFile", "SQL File", SqlFile);
    SqlFile->setEnabled(false);
    SqlFileLabel->setEnabled(false);
    Grid->addWidget(SqlFileLabel, 6, 0);
    Grid->addWidget(SqlFileRow, 6, 1, 1, 3);
    auto* Encoding = new QComboBox(&Work);
    Encoding->setObjectName("cbbEncoding");
    Encoding->addItems({"ANSI", "UTF-8", "UTF-8 + BOM", "Unicode"});
    Encoding->setCurrentIndex(0);
    QLabel* EncodingLabel = NewLabel(&Work, "lblEncoding", "Encoding", Encoding);
    Encoding->setEnabled(false);
    EncodingLabel->setEnabled(false);
    Grid->addWidget(EncodingLabel, 7, 0);
    Grid->addWidget(Encoding, 7, 1);

    // Column 3 and the field map's row 3 take any extra space, so the map grows with the dialog.
    Grid->setColumnStretch(3, 1);
    Grid->setRowStretch(3, 1);
}

} // namespace quill::ui
