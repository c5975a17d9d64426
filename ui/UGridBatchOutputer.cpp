/*
 * Writes the outcome of each batch item into a table widget: one row per source name with result,
 * converted count and destination columns. Every change is wrapped in a lambda and run on
 * FContext's thread, directly when already there and queued otherwise. BeginItem's lambda picks
 * the current row in FRow, and the later SetResult, SetConverted and SetDestName lambdas write
 * into that row, so BeginItem must come first for each item. The row's text color follows its
 * result.
 */
#include "ui/UGridBatchOutputer.h"

#include <QColor>
#include <QComboBox>
#include <QTableWidget>
#include <QThread>

namespace quill::ui {

TGridBatchOutputer::TGridBatchOutputer(QTableWidget* Grid, int SourceColumn, int ResultColumn, int ConvertedColumn,
                                       int DestColumn)
    : FGrid(Grid), FSourceColumn(SourceColumn), FResultColumn(ResultColumn), FConvertedColumn(ConvertedColumn),
      FDestColumn(DestColumn)
{
}

// Any text other than the three known results, including an empty cell, gives olive.
QColor TGridBatchOutputer::ResultColor(const QString& Result)
{
    if (Result == "Failed")
        return QColor(Qt::red);
    if (Result == "Partly")
        return QColor(128, 0, 128); // purple
    if (Result == "Success")
        return QColor(0, 128, 0); // green
    return QColor(128, 128, 0);   // olive
}

void TGridBatchOutputer::Post(std::function<void()> Change)
{
    // On FContext's own thread the change runs at once; from any other thread it is queued to that
    // thread's event loop, so widgets are only touched there.
    if (QThread::currentThread() == FContext.thread())
        Change();
    else
        QMetaObject::invokeMethod(&FContext, std::move(Change), Qt::QueuedConnection);
}

void TGridBatchOutputer::BeginItem(const std::string& SourceName)
{
    // The name is converted on the calling thread and captured by value, so the lambda does not
    // depend on the caller's string.
    Post([this, Name = QString::fromStdString(SourceName)] {
        FRow = -1;
        if (FGrid == nullptr)
            return;
        auto SourceText = [this](int Row) {
            const QTableWidgetItem* Item = FGrid->item(Row, FSourceColumn);
            return Item != nullptr ? Item->text() : QString();
        };
        // An exact match anywhere wins over a case-insensitive one: with rows "orders.csv" and
        // "Orders.csv", the name "Orders.csv" picks the second row. The second pass only runs when
        // the first found nothing.
        for (int Row = 0; Row < FGrid->rowCount() && FRow < 0; ++Row)
            if (SourceText(Row) == Name)
                FRow = Row;
        for (int Row = 0; Row < FGrid->rowCount() && FRow < 0; ++Row)
            if (SourceText(Row).compare(Name, Qt::CaseInsensitive) == 0)
                FRow = Row;
        // An unknown source gets a new last row with only its source cell filled.
        if (FRow < 0) {
            FRow = FGrid->rowCount();
            FGrid->insertRow(FRow);
            FGrid->setItem(FRow, FSourceColumn, new QTableWidgetItem(Name));
        }
        FGrid->selectRow(FRow);
        FGrid->scrollToItem(FGrid->item(FRow, FSourceColumn));
    });
}

void TGridBatchOutputer::SetCell(int Column, const QString& Text)
{
    // Writes nothing before BeginItem has chosen a row or for a column outside the grid.
    if (FGrid == nullptr || FRow < 0 || Column < 0 || Column >= FGrid->columnCount())
        return;
    QTableWidgetItem* Item = FGrid->item(FRow, Column);
    // A missing cell gets a new item that the user cannot edit.
    if (Item == nullptr) {
        Item = new QTableWidgetItem;
        Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
        FGrid->setItem(FRow, Column, Item);
    }
    Item->setText(Text);
}

void TGridBatchOutputer::PaintRow(int Row)
{
    if (FGrid == nullptr || Row < 0 || Row >= FGrid->rowCount())
        return;
    const QTableWidgetItem* Result = FGrid->item(Row, FResultColumn);
    const QColor Color = ResultColor(Result != nullptr ? Result->text() : QString());
    // Every column gets an item, even an empty one, so the color covers the whole row.
    for (int Column = 0; Column < FGrid->columnCount(); ++Column) {
        QTableWidgetItem* Item = FGrid->item(Row, Column);
        if (Item == nullptr) {
            Item = new QTableWidgetItem;
            Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
            FGrid->setItem(Row, Column, Item);
        }
        Item->setForeground(Color);
    }
}

void TGridBatchOutputer::SetResult(TItemResult Result)
{
    // The result text is stored before the row is repainted, since PaintRow derives the color from
    // that cell.
    Post([this, Text = QString(ItemResultText(Result))] {
        SetCell(FResultColumn, Text);
        PaintRow(FRow);
    });
}

void TGridBatchOutputer::SetConverted(int32_t Count)
{
    Post([this, Count] { SetCell(FConvertedColumn, QString::number(Count)); });
}

void TGridBatchOutputer::SetDestName(const std::string& Name)
{
    Post([this, Text = QString::fromStdString(Name)] {
        if (FGrid == nullptr || FRow < 0)
            return;
        // A destination cell holding a combobox gets the name selected, appended first when no
        // exact entry exists. Otherwise the name goes into the cell as text.
        if (auto* List = qobject_cast<QComboBox*>(FGrid->cellWidget(FRow, FDestColumn))) {
            int Index = List->findText(Text, Qt::MatchExactly);
            if (Index < 0) {
                List->addItem(Text);
                Index = List->count() - 1;
            }
            List->setCurrentIndex(Index);
            return;
        }
        SetCell(FDestColumn, Text);
    });
}

void TGridBatchOutputer::Reset()
{
    Post([this] {
        FRow = -1;
        if (FGrid == nullptr)
            return;
        // Only the result and converted counts are blanked; source names and destinations stay.
        // Each row is repainted, which turns it olive because its result is now empty.
        for (int Row = 0; Row < FGrid->rowCount(); ++Row) {
            for (int Column : {FResultColumn, FConvertedColumn})
                if (QTableWidgetItem* Item = FGrid->item(Row, Column))
                    Item->setText(QString());
            PaintRow(Row);
        }
    });
}

} // namespace quill::ui
