/*
 * The model holds every fetched row in FRows; the first FHidden raw columns are skipped by every
 * view-facing index, so view column c reads raw column c + FHidden. Rows come in pages: Reset
 * marks a fetch as pending, AppendRows delivers a block and clears it, and later the view's
 * canFetchMore/fetchMore ask the fetcher for PageRows more. Cells are editable only while a poster
 * is set; setData stores a value only after the poster accepts it. The grid view records a
 * selection mode from header, cell and corner clicks, which SelectionText uses for copying, and
 * refuses user edits of read-only results through EditRefused.
 */
#include "ui/USqlResultGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

namespace quill::ui {

// --- TSqlResultModel ---

TSqlResultModel::TSqlResultModel(QObject* Parent) : QAbstractTableModel(Parent) {}

// Any earlier poster is dropped, so each new result needs its own SetPoster. FFetching stays true
// until the first AppendRows, so canFetchMore is false and the view cannot ask for the first page
// a second time.
void TSqlResultModel::Reset(const QStringList& Names, const std::vector<TFieldType>& Types, int HiddenColumns)
{
    beginResetModel();
    FNames = Names;
    FTypes = Types;
    FHidden = HiddenColumns;
    FRows.clear();
    FAtEnd = false;
    FFetching = true; // the runner sends the first page by itself
    FPoster = nullptr;
    FReadOnlyReason.clear();
    endResetModel();
}

// Unlike Reset, FAtEnd is true, so an empty model never asks for rows; shrink_to_fit returns the
// memory of a large earlier result.
void TSqlResultModel::Clear()
{
    beginResetModel();
    FNames.clear();
    FTypes.clear();
    FHidden = 0;
    FRows.clear();
    FRows.shrink_to_fit();
    FAtEnd = true;
    FFetching = false;
    FPoster = nullptr;
    endResetModel();
}

void TSqlResultModel::AppendRows(const TSqlRowBlock& Rows, bool AtEnd)
{
    FFetching = false;
    // Once at the end it stays there; a later block with AtEnd false cannot reopen fetching.
    FAtEnd = FAtEnd || AtEnd;
    // A null or empty block still clears FFetching and may set FAtEnd, so an empty last page ends
    // fetching without inserting anything.
    if (Rows && !Rows->empty()) {
        // With 100 rows held and a 50-row block, rows 100 to 149 are announced.
        const int First = static_cast<int>(FRows.size());
        beginInsertRows(QModelIndex(), First, First + static_cast<int>(Rows->size()) - 1);
        FRows.insert(FRows.end(), std::make_move_iterator(Rows->begin()), std::make_move_iterator(Rows->end()));
        endInsertRows();
    }
}

void TSqlResultModel::SetPoster(TPoster Poster, const QString& ReadOnlyReason)
{
    FPoster = std::move(Poster);
    // The reason is kept only when the poster is null; an editable result has no reason.
    FReadOnlyReason = FPoster ? QString() : ReadOnlyReason;
}

bool TSqlResultModel::IsNull(int Row, int Column) const
{
    return FRows[static_cast<std::size_t>(Row)].IsNull(Column + FHidden);
}

TFieldType TSqlResultModel::FieldType(int Column) const
{
    const auto Raw = static_cast<std::size_t>(Column + FHidden);
    // A column beyond the known types, for example when Types is shorter than Names, reads as
    // ftUnknown.
    return Raw < FTypes.size() ? FTypes[Raw] : ftUnknown;
}

int TSqlResultModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TSqlResultModel::columnCount(const QModelIndex& Parent) const
{
    // With 5 names and 1 hidden column the view sees 4 columns.
    return Parent.isValid() ? 0 : static_cast<int>(FNames.size()) - FHidden;
}

QVariant TSqlResultModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= rowCount())
        return {};
    const TSqlRow& Row = FRows[static_cast<std::size_t>(Index.row())];
    const int Raw = Index.column() + FHidden;
    if (Role == Qt::DisplayRole || Role == Qt::EditRole)
        return Row.Value(Raw);
    // A null cell is read out as "NULL" rather than as whatever Value returns for it.
    if (Role == Qt::AccessibleTextRole)
        return Row.IsNull(Raw) ? QString("NULL") : Row.Value(Raw);
    return {};
}

QVariant TSqlResultModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Horizontal)
        return Section >= 0 && Section + FHidden < FNames.size() ? FNames[Section + FHidden] : QVariant();
    // Rows are numbered from 1: row 0 shows "1".
    return QString::number(Section + 1);
}

Qt::ItemFlags TSqlResultModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags Flags = QAbstractTableModel::flags(Index);
    if (Index.isValid() && FPoster)
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

bool TSqlResultModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Role != Qt::EditRole || !FPoster)
        return false;
    const QString Text = Value.toString();
    TSqlRow& Row = FRows[static_cast<std::size_t>(Index.row())];
    const int Raw = Index.column() + FHidden;
    // Only a non-null cell whose text is unchanged skips the poster; a NULL cell always goes
    // through it.
    if (Text == Row.Value(Raw) && !Row.IsNull(Raw))
        return true;
    // The poster gets the view row and column, not the raw column.
    const QString Error = FPoster(Index.row(), Index.column(), Text);
    // On failure the row keeps its old value and the view is told nothing changed.
    if (!Error.isEmpty()) {
        emit PostFailed(Error);
        return false;
    }
    // an empty text is stored as NULL
    Row.Set(Raw, Text.isEmpty() ? std::nullopt : std::optional<std::string>(Text.toStdString()));
    emit dataChanged(Index, Index);
    return true;
}

bool TSqlResultModel::canFetchMore(const QModelIndex& Parent) const
{
    // The model must be top-level, not at the end, with no request pending and a fetcher set.
    return !Parent.isValid() && !FAtEnd && !FFetching && FFetcher;
}

void TSqlResultModel::fetchMore(const QModelIndex& Parent)
{
    if (!canFetchMore(Parent))
        return;
    // Set before the call so repeated requests while scrolling do not pile up before the rows
    // arrive; AppendRows clears it.
    FFetching = true;
    FFetcher(TSqlRunner::PageRows);
}

// --- TPanDBGrid ---

TPanDBGrid::TPanDBGrid(QWidget* Parent) : QTableView(Parent)
{
    setObjectName("SqlGrid");
    setAccessibleName("Result grid");
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setMinimumWidth(FRecNoWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { SetSelectMode(TSelectMode::smColumn, Section); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { SetSelectMode(TSelectMode::smRow, Section); });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& Index) { SetSelectMode(TSelectMode::smCell, Index.column()); });
    // the top-left corner selects everything
    if (auto* Corner = findChild<QAbstractButton*>())
        connect(Corner, &QAbstractButton::clicked, this, [this] {
            if (FSelectMode != TSelectMode::smAll)
                SetSelectMode(TSelectMode::smAll);
        });
}

TSqlResultModel* TPanDBGrid::Model() const
{
    return qobject_cast<TSqlResultModel*>(model());
}

void TPanDBGrid::SetSelectMode(TSelectMode Mode, int Column)
{
    FSelectMode = Mode;
    // Row and all modes store -1; in row mode Column carries the row index for selectRow.
    FSelectColumn = Mode == TSelectMode::smColumn || Mode == TSelectMode::smCell ? Column : -1;
    switch (Mode) {
    case TSelectMode::smColumn:
        if (Column >= 0) {
            selectColumn(Column);
            // The current index moves into the chosen column, keeping its row or taking row 0.
            if (model() != nullptr && model()->rowCount() > 0)
                setCurrentIndex(model()->index(currentIndex().isValid() ? currentIndex().row() : 0, Column));
        }
        break;
    case TSelectMode::smRow:
        if (Column >= 0)
            selectRow(Column);
        break;
    case TSelectMode::smAll: selectAll(); break;
    default: break;
    }
}

QString TPanDBGrid::SelectionText() const
{
    TSqlResultModel* M = Model();
    if (M == nullptr || M->rowCount() == 0)
        return {};
    const int Rows = M->rowCount();
    const int Cols = M->columnCount();
    // Row and cell modes copy from the current row only (row 0 without a current index), not from
    // every selected row.
    const int Current = currentIndex().isValid() ? currentIndex().row() : 0;
    auto Value = [M](int Row, int Col) { return M->data(M->index(Row, Col)).toString(); };
    QString Text;
    switch (FSelectMode) {
    case TSelectMode::smColumn:
        if (FSelectColumn < 0 || FSelectColumn >= Cols)
            return {};
        Text = M->headerData(FSelectColumn, Qt::Horizontal).toString() + "\n";
        for (int r = 0; r < Rows; ++r)
            Text += Value(r, FSelectColumn) + "\n";
        return Text;
    case TSelectMode::smRow: {
        QStringList Values;
        for (int c = 0; c < Cols; ++c)
            Values << Value(Current, c);
        return Values.join('\t');
    }
    case TSelectMode::smCell:
        if (FSelectColumn < 0 || FSelectColumn >= Cols)
            return {};
        return Value(Current, FSelectColumn);
    // Two columns A, B and one row x, y give "A\tB\nx\ty\n".
    case TSelectMode::smAll: {
        QStringList Labels;
        for (int c = 0; c < Cols; ++c)
            Labels << M->headerData(c, Qt::Horizontal).toString();
        Text = Labels.join('\t') + "\n";
        for (int r = 0; r < Rows; ++r) {
            QStringList Values;
            for (int c = 0; c < Cols; ++c)
                Values << Value(r, c);
            Text += Values.join('\t') + "\n";
        }
        return Text;
    }
    case TSelectMode::smNone: break;
    }
    return {};
}

void TPanDBGrid::CopySelection()
{
    const QString Text = SelectionText();
    if (!Text.isEmpty())
        QApplication::clipboard()->setText(Text);
}

void TPanDBGrid::UpdateRecNoWidth()
{
    const int Rows = model() != nullptr ? model()->rowCount() : 0;
    // Zero rows count as one digit; 1234 rows at point size 9 need 4 * 9 + 11 = 47 pixels.
    const int Digits = static_cast<int>(QString::number(std::max(Rows, 1)).size());
    const int PointSize = std::max(font().pointSize(), 1);
    const int Needed = Digits * PointSize + 11;
    if (Needed > FRecNoWidth) {
        FRecNoWidth = Needed;
        verticalHeader()->setMinimumWidth(FRecNoWidth);
    }
}

bool TPanDBGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // Only user triggers are checked; other edit triggers pass straight to QTableView::edit.
    const bool UserEdit = Trigger == DoubleClicked || Trigger == EditKeyPressed || Trigger == AnyKeyPressed;
    if (UserEdit && Index.isValid())
        if (TSqlResultModel* M = Model(); M != nullptr && !M->Editable()) {
            emit EditRefused(M->ReadOnlyReason());
            return false;
        }
    return QTableView::edit(Index, Trigger, Event);
}

} // namespace quill::ui
