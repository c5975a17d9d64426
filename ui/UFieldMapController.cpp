/*
 * Implements a grid with one row per source column. TFieldMapView is the widget layer, and
 * TFieldMapController moves data between the grid and the source and destination option objects.
 * OptionsToView rebuilds the rows from the source column names, lets the derived class fill
 * destination fields, then marks included rows and fills name, date format and NULL text from the
 * destination items in selection order. ViewToOptions writes the included rows back as the
 * selection and a fresh item list in the same order. The date format column's choices follow the
 * destination's matcher; they are applied both when the view is created and when destination
 * options are set, so either call may come first.
 */
#include "ui/UFieldMapController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "engine/UDestOptions.h"
#include "engine/USourceOptions.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UQtText.h"

namespace quill::ui {

// A new combo box is built for each edit, so choices set by SetChoices take effect at the next
// edit.
QWidget* TGridChoiceDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* Box = new QComboBox(Parent);
    Box->setEditable(FEditable);
    Box->addItems(FChoices);
    return Box;
}

void TGridChoiceDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    auto* Box = static_cast<QComboBox*>(Editor);
    const QString Text = Index.data(Qt::EditRole).toString();
    // MatchFixedString compares without regard to case, so a cell text "yyyy-mm-dd" selects a
    // choice "YYYY-MM-DD". An unmatched text stays typed in an editable box, while a fixed box
    // shows no selection.
    const int Found = Box->findText(Text, Qt::MatchFixedString);
    if (Found >= 0)
        Box->setCurrentIndex(Found);
    else if (FEditable)
        Box->setEditText(Text);
    else
        Box->setCurrentIndex(-1);
}

void TGridChoiceDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const
{
    auto* Box = static_cast<QComboBox*>(Editor);
    // In an editable box this writes whatever was typed. A fixed box left at index -1 gives an
    // empty text, which clears the cell.
    Model->setData(Index, Box->currentText(), Qt::EditRole);
}

TFieldMapView::TFieldMapView(TFieldMapUIPackage& Package)
    : FPackage(Package), FGrid(Package.Fields), FDateFormatDelegate(new TGridChoiceDelegate(true, Package.Fields))
{
    // Columns and headers are set only when the package's grid has fewer than five columns; a grid
    // already laid out keeps its own headers.
    if (FGrid->columnCount() < 5) {
        FGrid->setColumnCount(5);
        FGrid->setHorizontalHeaderLabels({"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"});
    }
    FGrid->setItemDelegateForColumn(colDateFormat, FDateFormatDelegate);
    RegisterEvent(FGrid, "OnCellChanged", &QTableWidget::itemChanged, [this](TSender Sender) { NotifyChange(Sender); });
    QObject::connect(Package.SelectAll, &QPushButton::clicked, this, [this] { SelectAllRows(true); });
    QObject::connect(Package.SelectNone, &QPushButton::clicked, this, [this] { SelectAllRows(false); });
    if (Package.MapColumns != nullptr) {
        RegisterEvent(Package.MapColumns, "OnClick", &QCheckBox::clicked, [this](TSender Sender) {
            UpdateMapVisibility();
            NotifyChange(Sender);
        });
        // Sets the initial visibility from the box's state when the view is built.
        UpdateMapVisibility();
    }
}

bool TFieldMapView::MapColumns() const
{
    // Without a box there is nothing to uncheck, so the map counts as in use.
    return FPackage.MapColumns == nullptr || FPackage.MapColumns->isChecked();
}

void TFieldMapView::SetMapColumns(bool Value)
{
    if (FPackage.MapColumns == nullptr)
        return;
    FPackage.MapColumns->setChecked(Value);
    UpdateMapVisibility();
}

void TFieldMapView::UpdateMapVisibility()
{
    const bool Shown = MapColumns();
    FGrid->setVisible(Shown);
    FPackage.SelectAll->setVisible(Shown);
    FPackage.SelectNone->setVisible(Shown);
}

int TFieldMapView::RowCount() const
{
    return FGrid->rowCount();
}

void TFieldMapView::SetRowCount(int Count)
{
    // Only rows beyond the old count are initialised, and existing rows keep their cells. Neither
    // the include cell nor the source cell gets ItemIsEditable, so the user can check the include
    // cell but cannot type in either one.
    const int Old = FGrid->rowCount();
    FGrid->setRowCount(Count);
    for (int Row = Old; Row < Count; ++Row) {
        QTableWidgetItem& Include = Cell(Row, colInclude);
        Include.setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        Include.setCheckState(Qt::Unchecked);
        QTableWidgetItem& Source = Cell(Row, colSource);
        Source.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

QTableWidgetItem& TFieldMapView::Cell(int Row, int Column) const
{
    // Cells are created lazily, and setItem hands the new item to the grid, which owns it from
    // then on.
    QTableWidgetItem* Item = FGrid->item(Row, Column);
    if (Item == nullptr) {
        Item = new QTableWidgetItem;
        FGrid->setItem(Row, Column, Item);
    }
    return *Item;
}

void TFieldMapView::SetCellText(int Row, int Column, const QString& Text)
{
    Cell(Row, Column).setText(Text);
}

bool TFieldMapView::Included(int Row) const
{
    // A row whose include cell was never created counts as not included.
    const QTableWidgetItem* Item = FGrid->item(Row, colInclude);
    return Item != nullptr && Item->checkState() == Qt::Checked;
}

void TFieldMapView::SetIncluded(int Row, bool Value)
{
    Cell(Row, colInclude).setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

QString TFieldMapView::SourceName(int Row) const
{
    const QTableWidgetItem* Item = FGrid->item(Row, colSource);
    return Item != nullptr ? Item->text() : QString();
}

void TFieldMapView::SetSourceName(int Row, const QString& Text)
{
    SetCellText(Row, colSource, Text);
}

QString TFieldMapView::GetDestName(int Row) const
{
    const QTableWidgetItem* Item = FGrid->item(Row, colDest);
    return Item != nullptr ? Item->text() : QString();
}

void TFieldMapView::SetDestName(int Row, const QString& Text)
{
    SetCellText(Row, colDest, Text);
}

QString TFieldMapView::DateFormat(int Row) const
{
    const QTableWidgetItem* Item = FGrid->item(Row, colDateFormat);
    return Item != nullptr ? Item->text() : QString();
}

void TFieldMapView::SetDateFormat(int Row, const QString& Text)
{
    SetCellText(Row, colDateFormat, Text);
}

QString TFieldMapView::NullValue(int Row) const
{
    const QTableWidgetItem* Item = FGrid->item(Row, colNull);
    return Item != nullptr ? Item->text() : QString();
}

void TFieldMapView::SetNullValue(int Row, const QString& Text)
{
    SetCellText(Row, colNull, Text);
}

void TFieldMapView::ClearRow(int Row)
{
    SetDestName(Row, QString());
    SetDateFormat(Row, QString());
    SetNullValue(Row, QString());
}

void TFieldMapView::SetDestNameAndNull(int Row, const QString& Name)
{
    SetDestName(Row, Name);
    SetNullValue(Row, "NULL");
}

void TFieldMapView::SetDateFormats(const QStringList& Formats)
{
    // The hidden flag guards against a repeated empty list widening the other columns twice. For
    // example, width 101 gives half 51, which is added to both the source and destination columns.
    if (Formats.isEmpty()) {
        if (!FDateFormatHidden) {
            FDateFormatWidth = FGrid->columnWidth(colDateFormat);
            const int Half = (FDateFormatWidth + 1) / 2;
            FGrid->setColumnHidden(colDateFormat, true);
            FGrid->setColumnWidth(colSource, FGrid->columnWidth(colSource) + Half);
            FGrid->setColumnWidth(colDest, FGrid->columnWidth(colDest) + Half);
            FDateFormatHidden = true;
        }
        FDateFormatDelegate->SetChoices({});
        return;
    }
    // Showing reverses the hide: each column loses the same half, clamped at 0, and the date
    // column gets its saved width back.
    if (FDateFormatHidden) {
        const int Half = (FDateFormatWidth + 1) / 2;
        FGrid->setColumnWidth(colSource, std::max(0, FGrid->columnWidth(colSource) - Half));
        FGrid->setColumnWidth(colDest, std::max(0, FGrid->columnWidth(colDest) - Half));
        FGrid->setColumnHidden(colDateFormat, false);
        FGrid->setColumnWidth(colDateFormat, FDateFormatWidth);
        FDateFormatHidden = false;
    }
    FDateFormatDelegate->SetChoices(Formats);
    // The hook runs only when there are choices, never after hiding.
    DateFormatsSet();
}

void TFieldMapView::SelectAllRows(bool Value)
{
    {
        // One change for the whole grid, not one per row.
        TViewEventsDisabled Quiet(this);
        // Events stay off while rows change, so the single NotifyChange below stands for the whole
        // batch.
        for (int Row = 0; Row < RowCount(); ++Row)
            SetIncluded(Row, Value);
    }
    NotifyChange(FGrid);
}

void TFieldMapView::SelectRow(int Row)
{
    FGrid->setCurrentCell(Row, colDest);
    FGrid->selectRow(Row);
    FGrid->setFocus();
}

void TFieldMapView::ShowMessage(const QString& Text) const
{
    QMessageBox::information(FGrid->window(), QApplication::applicationDisplayName(), Text);
}

bool TFieldMapView::Validate()
{
    // An unchecked box skips every check, because the grid is hidden and not used.
    if (FPackage.MapColumns != nullptr && !FPackage.MapColumns->isChecked())
        return true;
    std::vector<int> IncludedRows;
    for (int Row = 0; Row < RowCount(); ++Row)
        if (Included(Row))
            IncludedRows.push_back(Row);
    if (IncludedRows.empty()) {
        ShowMessage("please select table fields.");
        FGrid->setFocus();
        return false;
    }
    for (int Row : IncludedRows)
        if (GetDestName(Row).isEmpty()) {
            // Row numbers in messages are 1-based.
            ShowMessage(QString("please config field #%1").arg(Row + 1));
            SelectRow(Row);
            return false;
        }
    // The outer loop takes the lowest row that has a duplicate, so J is always the later row. For
    // example, 0-based rows 0 and 3 both named "ID" give "field #4 should not same as field #1",
    // and row 4 is selected. The comparison is exact and case-sensitive.
    for (int I : IncludedRows)
        for (int J : IncludedRows)
            if (I != J && GetDestName(I) == GetDestName(J)) {
                ShowMessage(QString("field #%1 should not same as field #%2 please change it.").arg(J + 1).arg(I + 1));
                SelectRow(J);
                return false;
            }
    return true;
}

void TFieldMapController::CreateView()
{
    auto* Package = UIPackageCast<TFieldMapUIPackage>(FUIPackage, "TPartUIPackage", "TFieldMapUIPackage");
    // On a package of another kind no view is made, FFieldMapView stays null, and the methods
    // below that use the view return early.
    if (Package == nullptr)
        return;
    std::unique_ptr<TFieldMapView> View = NewView(*Package);
    // The raw pointer is taken before ownership moves into SetView.
    FFieldMapView = View.get();
    SetView(std::move(View));
    // Matches the call in SetDestOptions, so the choices are applied whichever of the two runs
    // last.
    ApplyDateFormats();
}

std::unique_ptr<TFieldMapView> TFieldMapController::NewView(TFieldMapUIPackage& Package)
{
    return std::make_unique<TFieldMapView>(Package);
}

void TFieldMapController::SetDestOptions(TDestOptions* Options)
{
    FDestOptions = Options;
    ApplyDateFormats();
}

void TFieldMapController::ApplyDateFormats()
{
    if (FFieldMapView == nullptr || FDestOptions == nullptr)
        return;
    QStringList Formats;
    // A disabled matcher yields an empty list, which hides the date format column.
    if (FDestOptions->DateFormatMatcher().IsEnabled())
        for (const std::string& F : FDestOptions->DateFormatMatcher().GetFormatList())
            Formats << Q(F);
    FFieldMapView->SetDateFormats(Formats);
}

std::string TFieldMapController::MatchDateFormat(const std::string& FieldName, int ColumnIndex)
{
    if (FDestOptions == nullptr || FSourceOptions == nullptr)
        return {};
    // Gives an empty text when either options object is missing.
    return FDestOptions->DateFormatMatcher().Match(FieldName, ColumnIndex, FSourceOptions->FSampleRows);
}

void TFieldMapController::DetectDateFormat(const std::string& FieldName, int Row)
{
    // Row doubles as the column index, which holds because FillSourceRows makes row i the source's
    // column i.
    if (FFieldMapView != nullptr)
        FFieldMapView->SetDateFormat(Row, Q(MatchDateFormat(FieldName, Row)));
}

void TFieldMapController::FillSourceRows()
{
    if (FFieldMapView == nullptr || FSourceOptions == nullptr)
        return;
    const auto& Names = FSourceOptions->FColumnNames;
    // Dropping to zero rows first makes every row start fresh instead of keeping old cells.
    FFieldMapView->SetRowCount(0);
    FFieldMapView->SetRowCount(static_cast<int>(Names.size()));
    for (std::size_t I = 0; I < Names.size(); ++I)
        FFieldMapView->SetSourceName(static_cast<int>(I), Q(Names[I]));
}

void TFieldMapController::ViewToOptions()
{
    if (FFieldMapView == nullptr || FSourceOptions == nullptr)
        return;
    FSourceOptions->FMapColumns = FFieldMapView->MapColumns();
    // With the map off, only the flag is stored, and the previous selection and destination items
    // are left untouched.
    if (!FSourceOptions->FMapColumns)
        return;
    FSourceOptions->ClearSelection();
    if (FDestOptions != nullptr)
        FDestOptions->ClearItems();
    // Destination items are appended in row order of the included rows, so item k belongs to the
    // k-th selected index, which OptionsToView relies on.
    for (int Row = 0; Row < FFieldMapView->RowCount(); ++Row) {
        if (!FFieldMapView->Included(Row))
            continue;
        FSourceOptions->FSelectedIndexes.push_back(Row);
        FSourceOptions->FSelectedNames.push_back(FFieldMapView->SourceName(Row).toStdString());
        if (FDestOptions != nullptr) {
            TDestItemInfo Info;
            Info.FieldName = FFieldMapView->GetDestName(Row).toStdString();
            Info.DateFormat = FFieldMapView->DateFormat(Row).toStdString();
            Info.NullValue = FFieldMapView->NullValue(Row).toStdString();
            Info.Flag = FFieldMapView->GetFlag(Row);
            FDestOptions->AddItem(Info);
        }
    }
}

void TFieldMapController::OptionsToView()
{
    if (FFieldMapView == nullptr || FSourceOptions == nullptr)
        return;
    // Events stay off for the whole refill, so filling the grid reports no changes.
    TViewEventsDisabled Quiet(FFieldMapView);
    FFieldMapView->SetMapColumns(FSourceOptions->FMapColumns);
    if (!FFieldMapView->MapColumns())
        return;
    FillSourceRows();
    FillDestFields();
    FSourceOptions->SelectByNames();
    const std::vector<int32_t>& Selected = FSourceOptions->FSelectedIndexes;
    const bool HasSelection = !Selected.empty();
    const bool HasDestNames = FDestOptions != nullptr && !FDestOptions->FFieldNames.empty();
    for (int Row = 0; Row < FFieldMapView->RowCount(); ++Row) {
        const auto Found = std::find(Selected.begin(), Selected.end(), Row);
        if (HasSelection && Found == Selected.end()) {
            FFieldMapView->SetIncluded(Row, false);
            FFieldMapView->SetDestName(Row, QString());
            continue;
        }
        FFieldMapView->SetIncluded(Row, true);
        if (!HasDestNames)
            continue;
        // The destination items follow the order of the selection, which need not be the
        // order of the source columns.
        const int Entry = HasSelection ? static_cast<int>(Found - Selected.begin()) : Row;
        const std::string Name = FDestOptions->GetFieldName(Entry);
        FFieldMapView->SetDestName(Row, Q(Name));
        FFieldMapView->SetDateFormat(Row, Q(FDestOptions->GetDateFormat(Entry)));
        FFieldMapView->SetNullValue(Row, Q(FDestOptions->GetNullValue(Entry)));
        const auto& Flagged = FDestOptions->FFlaggedFields;
        // A row is flagged only when its destination name is non-empty and appears in the
        // destination's flagged list.
        FFieldMapView->SetFlag(Row, !Name.empty() && std::find(Flagged.begin(), Flagged.end(), Name) != Flagged.end());
    }
}

} // namespace quill::ui
