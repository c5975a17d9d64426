/*
 * The column map grid of a table destination: a view whose Table Field column offers the
 * destination table's column names through a choice delegate, and a controller that fills, maps
 * and rebuilds its rows. Every fill runs with the view's events disabled, so only a pick by the
 * user reaches OnDestPicked, which proposes a date format for that row. A rebuild snapshots each
 * row's choices by source column name, refills rows and field choices, restores what still fits
 * and maps the rest automatically. CheckOptions guards the update key of keyed load types.
 */
#include "ui/UTableFieldMapController.h"

#include <QMessageBox>
#include <QTableWidget>
#include <algorithm>
#include <map>

#include "db/UTableDestOptions.h"
#include "engine/USourceOptions.h"
#include "tables/ULoadType.h"
#include "ui/UConvertUIPackages.h"
#include "ui/UQtText.h"

namespace quill::ui {

// ---------------------------------------------------------------- TTableFieldMapView

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& Package)
    : TFieldMapView(Package), FDestDelegate(new TGridChoiceDelegate(false, Package.Fields))
{
    Grid()->setItemDelegateForColumn(colDest, FDestDelegate);
    // A pick by the user, not a fill by the controller (which runs with events disabled).
    QObject::connect(Grid(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        // Item can be null and other columns also raise itemChanged, so both are filtered out; the
        // callback itself is optional.
        if (!EventsDisabled() && Item != nullptr && Item->column() == colDest && OnDestPicked)
            OnDestPicked(Item->row());
    });
}

QString TTableFieldMapView::GetDestName(int Row) const
{
    // Trimming makes a blank cell read as empty, which every isEmpty test in the controller relies
    // on.
    return TFieldMapView::GetDestName(Row).trimmed();
}

void TTableFieldMapView::SetDestName(int Row, const QString& Text)
{
    // Only a listed choice is stored, in the choice's spelling: Text " cust_id " with the choice
    // "CUST_ID" stores "CUST_ID", and with no match Choice stays empty, which clears the cell.
    QString Choice;
    for (const QString& Name : FFieldChoices)
        if (Name.compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            Choice = Name;
            break;
        }
    TFieldMapView::SetDestName(Row, Choice);
}

void TTableFieldMapView::SetFieldChoices(const QStringList& Names)
{
    // The list used for matching and the delegate's list change together, so the editor never
    // offers a name that SetDestName would refuse.
    FFieldChoices = Names;
    FDestDelegate->SetChoices(Names);
}

// ---------------------------------------------------------------- TTableFieldMapController

std::unique_ptr<TFieldMapView> TTableFieldMapController::NewView(TFieldMapUIPackage& Package)
{
    auto View = std::make_unique<TTableFieldMapView>(Package);
    FTableView = View.get();
    // Runs only for a user's pick; events are off while the format is written, so its cells start
    // no further handlers.
    FTableView->OnDestPicked = [this](int Row) {
        TViewEventsDisabled Quiet(FTableView);
        DetectDateFormat(FTableView->GetDestName(Row).toStdString(), Row);
    };
    return View;
}

void TTableFieldMapController::SetDestOptions(TDestOptions* Options)
{
    // Null for any other kind of destination; the other methods then see no table: no field
    // choices, no automatic map, and the key check always passes.
    FTableDest = dynamic_cast<TTableDestOptions*>(Options);
    TFieldMapController::SetDestOptions(Options);
}

void TTableFieldMapController::FillSourceRows()
{
    // The base creates the rows, then every row is reset to its defaults.
    TFieldMapController::FillSourceRows();
    if (FTableView == nullptr)
        return;
    TViewEventsDisabled Quiet(FTableView);
    for (int Row = 0; Row < FTableView->RowCount(); ++Row) {
        FTableView->SetIncluded(Row, true);
        FTableView->SetDestName(Row, QString());
        FTableView->SetDateFormat(Row, QString());
        FTableView->SetNullValue(Row, "NULL");
    }
}

void TTableFieldMapController::FillDestFields()
{
    // Cleared first so a null destination leaves no stale choices, since RebuildRows compares this
    // list even when there is no view.
    FShownFields.clear();
    if (FTableDest != nullptr)
        FShownFields = FTableDest->GetDestFieldNames();
    if (FTableView == nullptr)
        return;
    QStringList Names;
    for (const std::string& Name : FShownFields)
        Names << Q(Name);
    FTableView->SetFieldChoices(Names);
}

bool TTableFieldMapController::AutoMapApplies() const
{
    if (FTableView == nullptr || FSourceOptions == nullptr || FTableDest == nullptr)
        return false;
    const int Rows = FTableView->RowCount();
    // AutoMapRow indexes FColumnNames by row, so there must be a source column name for each grid
    // row, plus at least one table column.
    return !FTableDest->GetDestFieldNames().empty() && Rows > 0 &&
           static_cast<int>(FSourceOptions->FColumnNames.size()) >= Rows;
}

void TTableFieldMapController::AutoMapRow(int Row, int Fields, int Rows)
{
    // Three tries, each only while the field still reads empty: the trimmed name, then that name
    // with separators made "_" ("order.date" becomes "order_date"), then by position when column
    // and row counts are equal, which keeps the index in range.
    FTableView->ClearRow(Row);
    const QString Name = Q(FSourceOptions->FColumnNames[static_cast<std::size_t>(Row)]).trimmed();
    FTableView->SetDestNameAndNull(Row, Name);
    if (FTableView->GetDestName(Row).isEmpty()) {
        QString Clean = Name;
        for (const QChar C : {QChar('.'), QChar(':'), QChar('\\'), QChar('/')})
            Clean.replace(C, '_');
        FTableView->SetDestNameAndNull(Row, Clean);
    }
    if (FTableView->GetDestName(Row).isEmpty() && Fields == Rows)
        FTableView->SetDestName(Row, Q(FTableDest->GetDestFieldNames()[static_cast<std::size_t>(Row)]));
    if (!FTableView->GetDestName(Row).isEmpty())
        DetectDateFormat(FTableView->GetDestName(Row).toStdString(), Row);
}

void TTableFieldMapController::AutoMapFields()
{
    if (!AutoMapApplies())
        return;
    TViewEventsDisabled Quiet(FTableView);
    const int Fields = static_cast<int>(FTableDest->GetDestFieldNames().size());
    const int Rows = FTableView->RowCount();
    for (int Row = 0; Row < Rows; ++Row)
        AutoMapRow(Row, Fields, Rows);
}

void TTableFieldMapController::RebuildRows()
{
    if (FTableView == nullptr)
        return;
    // Events off, so the refill and the restored values do not fire OnDestPicked.
    TViewEventsDisabled Quiet(FTableView);
    struct TChoice {
        bool Include;
        QString Dest;
        QString Format;
        QString Null;
    };
    // Keyed by source column name; for a name that occurs twice, emplace keeps the first row's
    // choices.
    std::map<QString, TChoice> Kept;
    for (int Row = 0; Row < FTableView->RowCount(); ++Row)
        Kept.emplace(FTableView->SourceName(Row), TChoice{FTableView->Included(Row), FTableView->GetDestName(Row),
                                                          FTableView->DateFormat(Row), FTableView->NullValue(Row)});
    const std::vector<std::string> Before = FShownFields;
    FillSourceRows();
    FillDestFields();
    // An empty grid before counts as different fields, so a first fill goes to the automatic map.
    const bool SameFields = !Kept.empty() && FShownFields == Before;
    const bool CanMap = AutoMapApplies();
    const int Fields = static_cast<int>(FShownFields.size());
    const int Rows = FTableView->RowCount();
    for (int Row = 0; Row < Rows; ++Row) {
        const auto Found = Kept.find(FTableView->SourceName(Row));
        if (Found != Kept.end()) {
            const TChoice& C = Found->second;
            // SetDestName accepts only current choices, so a kept field the new table lacks reads
            // empty here.
            FTableView->SetDestName(Row, C.Dest);
            // Kept when the table is the same, or when the field has a namesake in the new one.
            if (SameFields || !FTableView->GetDestName(Row).isEmpty()) {
                FTableView->SetIncluded(Row, C.Include);
                FTableView->SetDateFormat(Row, C.Format);
                FTableView->SetNullValue(Row, C.Null);
                continue;
            }
        }
        // Rows with nothing to keep: new source columns, or kept fields without a namesake in a
        // table with other columns.
        if (CanMap)
            AutoMapRow(Row, Fields, Rows);
    }
}

void TTableFieldMapController::SourceChanged()
{
    RebuildRows();
}

void TTableFieldMapController::DestChanged()
{
    RebuildRows();
}

bool TTableFieldMapController::CheckOptions()
{
    if (FTableDest == nullptr || FTableView == nullptr)
        return true;
    // A key left over from an earlier Update or Upsert choice does not bind an Append.
    const std::string Key = FTableDest->GetUpdateKey();
    if (Key.empty() || !IsKeyedLoadType(FTableDest->GetLoadType()))
        return true;
    // An exact, case-sensitive match: key "ID" is not satisfied by field "id".
    for (int Row = 0; Row < FTableView->RowCount(); ++Row)
        if (FTableView->Included(Row) && FTableView->GetDestName(Row).toStdString() == Key)
            return true;
    QWidget* Window = FTableView->Grid()->window();
    QMessageBox::information(Window, Window->windowTitle(), Q("Please check Update Key: " + Key));
    return false;
}

} // namespace quill::ui
