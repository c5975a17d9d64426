#pragma once
// The per-file results of an N-to-1 run in the convert page's grid: one row per file with its
// result, converted count and destination, the row's text coloured by the result ("Failed" red,
// "Partly" purple, "Success" green, anything else olive).
//
// The executor reports from the thread that runs the session; the grid is changed on the
// window's thread, in the order of the calls.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "engine/UBatchOutputer.h"

class QColor;
class QTableWidget;

namespace quill::ui {

class TGridBatchOutputer : public TBatchOutputer {
public:
    // Grid is lent (the page owns it); the four column indexes name its columns. Made on the
    // window's thread.
    TGridBatchOutputer(QTableWidget* Grid, int SourceColumn, int ResultColumn, int ConvertedColumn, int DestColumn);

    // Selects the row whose source cell is SourceName, compared exactly first, then without
    // regard to case. A file the grid does not list gets a row of its own, so no result is lost.
    void BeginItem(const std::string& SourceName) override;
    void SetResult(TItemResult Result) override;
    void SetConverted(int32_t Count) override;
    // A destination cell holding a list (a combo box) gets the name added when missing and
    // selected; otherwise the cell shows it.
    void SetDestName(const std::string& Name) override;
    // Empties the result and count cells of every row.
    void Reset() override;
    void SetItemCount(int32_t) override {}
    void SetTotalRecords(int32_t) override {}
    void ShowMessage(const std::string&) override {}

    // The colour of a row by its result text.
    static QColor ResultColor(const QString& Result);
    QTableWidget* Grid() const { return FGrid; }

private:
    // Runs Change on the window's thread (now when called there).
    void Post(std::function<void()> Change);
    void SetCell(int Column, const QString& Text);
    void PaintRow(int Row);

    QPointer<QTableWidget> FGrid;
    int FSourceColumn;
    int FResultColumn;
    int FConvertedColumn;
    int FDestColumn;
    int FRow = -1; // of the current item; used on the window's thread only
    QObject FContext;
};

} // namespace quill::ui
