/*
 * Fills a read-only grid with sample rows of the source, headed by the destination field names,
 * with unselected source columns hidden. CreateView takes the grid from a TGridPreviewUIPackage.
 * SourceChanged and OptionsToView rebuild everything through FillRows, FillHeader and
 * HideUnselected in that order. FieldMapChanged redoes only the header and the hiding. Grid column
 * C+1 shows source column C, and column 0 holds 1-based row numbers, with the lent source and
 * destination options only read.
 */
#include "ui/UPreviewController.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "engine/UDestOptions.h"
#include "engine/USourceOptions.h"
#include "ui/UConvertUIPackages.h"

namespace quill::ui {

namespace {

void SetHeaderText(QTableWidget& Grid, int Column, const QString& Text)
{
    Grid.setHorizontalHeaderItem(Column, new QTableWidgetItem(Text));
}

} // namespace

void TGridPreviewController::CreateView()
{
    auto* Package = UIPackageCast<TGridPreviewUIPackage>(FUIPackage, "TPartUIPackage", "TGridPreviewUIPackage");
    // When the cast gives null, FGrid stays null and every other method returns at once.
    if (Package == nullptr)
        return;
    FGrid = Package->Preview;
    FGrid->verticalHeader()->hide();
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Reset();
}

void TGridPreviewController::FitColumn(int Column, const QString& Text)
{
    if (FGrid == nullptr || Column < 0 || Column >= FGrid->columnCount())
        return;
    const int Width = FGrid->columnWidth(Column);
    if (Width < 201) {
        const QFont Font = FGrid->font();
        // The point size is -1 for a font set in pixels, so the pixel size stands in then.
        const int FontSize = Font.pointSize() > 0 ? Font.pointSize() : QFontInfo(Font).pixelSize();
        // The font size serves as the width per character: a 9-point font and a 30-character text
        // want 270 pixels.
        const qsizetype Wanted = static_cast<qsizetype>(FontSize) * Text.size();
        if (Wanted > Width)
            FGrid->setColumnWidth(Column, static_cast<int>(std::min<qsizetype>(Wanted, 1 << 20)));
    } else {
        // A column already 201 pixels or wider is set to 200, so after one text widened a column
        // to 270, the next call on that column brings it back to 200.
        FGrid->setColumnWidth(Column, 200);
    }
}

void TGridPreviewController::Reset()
{
    if (FGrid == nullptr)
        return;
    // Back to two empty, visible columns and one row, the state CreateView leaves before any
    // source is known.
    FGrid->clear();
    FGrid->setColumnCount(2);
    FGrid->setRowCount(1);
    for (int C = 0; C < 2; ++C)
        FGrid->setColumnHidden(C, false);
    FGrid->setColumnWidth(1, 64);
}

bool TGridPreviewController::IsSelected(int SourceColumn) const
{
    const auto& Selected = FSourceOptions->FSelectedIndexes;
    // An empty selection means every source column is selected.
    return Selected.empty() || std::find(Selected.begin(), Selected.end(), SourceColumn) != Selected.end();
}

int TGridPreviewController::SelectionPosition(int SourceColumn) const
{
    const auto& Selected = FSourceOptions->FSelectedIndexes;
    if (Selected.empty())
        return SourceColumn; // all columns, in source order
    const auto Found = std::find(Selected.begin(), Selected.end(), SourceColumn);
    // Example: with Selected {3, 0}, source column 0 is at position 1 and source column 2 gives
    // -1.
    return Found == Selected.end() ? -1 : static_cast<int>(Found - Selected.begin());
}

void TGridPreviewController::FillRows()
{
    Reset();
    if (FGrid == nullptr || FSourceOptions == nullptr)
        return;
    const auto& Names = FSourceOptions->FColumnNames;
    if (Names.empty())
        return;
    const int Columns = static_cast<int>(Names.size());
    FGrid->setColumnCount(Columns + 1);
    SetHeaderText(*FGrid, 0, QString());
    for (int C = 0; C < Columns; ++C) {
        // The source's name until the field map names the destination column.
        const QString Text = QString::fromStdString(Names[static_cast<std::size_t>(C)]);
        SetHeaderText(*FGrid, C + 1, Text);
        if (!Text.isEmpty())
            FitColumn(C + 1, Text);
    }
    // Reset left one row; rows are added one at a time below, so a source with no sample rows
    // leaves none.
    FGrid->setRowCount(0);
    const auto& Rows = FSourceOptions->FSampleRows;
    // At most SampleRowCount rows are shown, however many the source holds.
    const int RowCount = static_cast<int>(std::min<std::size_t>(Rows.size(), TSourceOptions::SampleRowCount));
    for (int R = 0; R < RowCount; ++R) {
        FGrid->setRowCount(R + 1);
        FGrid->setColumnWidth(0, 20);
        FGrid->setItem(R, 0, new QTableWidgetItem(QString::number(R + 1)));
        const auto& Values = Rows[static_cast<std::size_t>(R)];
        // A short row leaves its last cells empty, and values beyond the column names are not
        // shown.
        for (int C = 0; C < Columns && C < static_cast<int>(Values.size()); ++C) {
            const QString Value = QString::fromStdString(Values[static_cast<std::size_t>(C)]);
            FGrid->setItem(R, C + 1, new QTableWidgetItem(Value));
            FitColumn(C + 1, Value);
        }
    }
}

void TGridPreviewController::FillHeader()
{
    if (FGrid == nullptr || FSourceOptions == nullptr || FDestOptions == nullptr)
        return;
    const int Columns = static_cast<int>(FSourceOptions->FColumnNames.size());
    const int DestCount = static_cast<int>(FDestOptions->FFieldNames.size());
    const bool Exact = DestCount == Columns;
    // Without an exact count and with no field names or no source columns, the source names that
    // FillRows set stay in place.
    if (!Exact && (DestCount == 0 || Columns == 0))
        return;
    for (int C = 0; C < Columns && C + 1 < FGrid->columnCount(); ++C) {
        // When the counts differ, each header is emptied first, so an unselected column keeps no
        // stale name.
        if (!Exact)
            SetHeaderText(*FGrid, C + 1, QString());
        if (!Exact && !IsSelected(C))
            continue;
        // The field name is looked up by the column's position among the selected columns, or by
        // its own index when nothing is selected.
        const QString Text = QString::fromStdString(FDestOptions->GetFieldName(SelectionPosition(C)));
        SetHeaderText(*FGrid, C + 1, Text);
        FitColumn(C + 1, Text);
    }
}

void TGridPreviewController::HideUnselected()
{
    if (FGrid == nullptr || FSourceOptions == nullptr)
        return;
    const int Columns = static_cast<int>(FSourceOptions->FColumnNames.size());
    // Column 0, with the row numbers, is never hidden here.
    for (int C = 0; C < Columns && C + 1 < FGrid->columnCount(); ++C)
        FGrid->setColumnHidden(C + 1, !IsSelected(C));
}

void TGridPreviewController::SourceChanged()
{
    // FillRows resets the grid and writes the source names into the header, so FillHeader must
    // come after it, and hiding comes last.
    FillRows();
    FillHeader();
    HideUnselected();
}

void TGridPreviewController::FieldMapChanged()
{
    // The rows stay; only the header and the hidden columns follow the new field map.
    FillHeader();
    HideUnselected();
}

void TGridPreviewController::OptionsToView()
{
    FillRows();
    FillHeader();
    HideUnselected();
}

void TGridPreviewController::SelectColumn(int Index)
{
    if (FGrid == nullptr || FGrid->columnCount() < Index || Index < 0 || Index >= FGrid->columnCount())
        return;
    FGrid->selectColumn(Index);
    // Sums the widths of the visible columns; Before is the width of those left of Index. Example:
    // widths 20, 100 (hidden) and 150 with Index 2 give Before 20 and Total 170.
    int Total = 0;
    int Before = 0;
    for (int C = 0; C < FGrid->columnCount(); ++C) {
        if (C == Index)
            Before = Total;
        Total += FGrid->isColumnHidden(C) ? 0 : FGrid->columnWidth(C);
    }
    // Scrolls only when the visible columns are wider than the viewport; the value is in pixels
    // because CreateView set ScrollPerPixel.
    if (Total > FGrid->viewport()->width())
        FGrid->horizontalScrollBar()->setValue(Before);
}

} // namespace quill::ui
