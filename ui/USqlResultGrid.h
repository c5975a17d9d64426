#pragma once
// The result grid of the SQL window: a table model that fetches the rows of the runner's cursor
// as the view scrolls (canFetchMore/fetchMore, a page at a time), and the grid view with record
// numbers, the selection modes of copying (column, row, cell, all) and the editing of results
// from one table.
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

#include "tables/UFieldType.h"
#include "ui/USqlRunner.h"

namespace quill::ui {

class TSqlResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Asked for more rows (fetchMore); the rows arrive later through AppendRows.
    using TFetcher = std::function<void(int Count)>;
    // Writes an edited value back: the row, the column and the new value (null for NULL);
    // returns an empty text on success, else the message to show.
    using TPoster = std::function<QString(int Row, int Column, const QString& Value)>;

    explicit TSqlResultModel(QObject* Parent = nullptr);

    // A new result: its columns (HiddenColumns leading columns are kept but not shown, as the
    // row id that finds a row again) and no rows yet.
    void Reset(const QStringList& Names, const std::vector<TFieldType>& Types, int HiddenColumns = 0);
    void Clear();
    void AppendRows(const TSqlRowBlock& Rows, bool AtEnd);
    void SetFetcher(TFetcher Fetcher) { FFetcher = std::move(Fetcher); }
    // Null poster: the result is read-only for ReadOnlyReason.
    void SetPoster(TPoster Poster, const QString& ReadOnlyReason);
    bool Editable() const { return static_cast<bool>(FPoster); }
    const QString& ReadOnlyReason() const { return FReadOnlyReason; }
    bool AtEnd() const { return FAtEnd; }
    bool Fetching() const { return FFetching; }

    // The value as the database gave it (hidden columns counted), and whether it is NULL.
    QString RawValue(int Row, int RawColumn) const { return FRows[static_cast<std::size_t>(Row)].Value(RawColumn); }
    bool IsNull(int Row, int Column) const;
    TFieldType FieldType(int Column) const;
    int HiddenColumns() const { return FHidden; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;

signals:
    // An edit could not be written (the message says why).
    void PostFailed(const QString& Message);

private:
    QStringList FNames;
    std::vector<TFieldType> FTypes;
    int FHidden = 0;
    std::vector<TSqlRow> FRows;
    bool FAtEnd = true;
    bool FFetching = false;
    TFetcher FFetcher;
    TPoster FPoster;
    QString FReadOnlyReason;
};

// What a copy takes from the grid.
enum class TSelectMode { smNone = 0, smColumn = 1, smRow = 2, smCell = 3, smAll = 4 };

class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int InitialRecNoWidth = 30;

    explicit TPanDBGrid(QWidget* Parent = nullptr);

    TSelectMode SelectMode() const { return FSelectMode; }
    int SelectColumn() const { return FSelectColumn; }
    void SetSelectMode(TSelectMode Mode, int Column = -1);
    // The text a copy puts on the clipboard for the selection mode; for a column or all of them,
    // the rows fetched so far (the window fetches the rest first). Empty without rows.
    QString SelectionText() const;
    // Puts SelectionText on the clipboard; nothing without rows or selection.
    void CopySelection();
    int RecNoWidth() const { return FRecNoWidth; }
    // Widens the record number column for the highest record number shown, never narrowing it.
    void UpdateRecNoWidth();

public slots:
    // The main window's Copy and Paste commands reach the focused widget through these.
    void copy() { emit CopyRequested(); }
    void paste() { emit PasteRequested(); }

signals:
    // The user tried to edit or paste into a read-only result.
    void EditRefused(const QString& Reason);
    void CopyRequested();
    void PasteRequested();

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;

private:
    TSqlResultModel* Model() const;

    TSelectMode FSelectMode = TSelectMode::smNone;
    int FSelectColumn = -1;
    int FRecNoWidth = InitialRecNoWidth;
};

} // namespace quill::ui
