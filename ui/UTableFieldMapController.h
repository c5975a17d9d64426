#pragma once
// The column map of a table destination: one row per source column, whose Table Field is one of
// the destination table's columns. Picking a field proposes its date format from the source's
// first rows.
//
// A change elsewhere (another table, another load type, another source file) rebuilds the rows,
// but never throws the user's work away: while the table's columns stay the same, every row
// keeps its choices; for a table with other columns, a row whose field has a namesake there
// keeps its choices (include, field, format, NULLIF) and the other rows are mapped by name. Only
// rows that had nothing to keep are mapped automatically.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "ui/UFieldMapController.h"

namespace quill {
class TTableDestOptions;
} // namespace quill

namespace quill::ui {

class TTableFieldMapView : public TFieldMapView {
public:
    explicit TTableFieldMapView(TFieldMapUIPackage& Package);

    // The row's Table Field; empty when none is chosen.
    QString GetDestName(int Row) const override;
    // Selects Text among the field choices (without regard to case, taking the choice's
    // spelling); a text that is not a choice leaves the cell empty.
    void SetDestName(int Row, const QString& Text) override;
    void SetFieldChoices(const QStringList& Names);
    const QStringList& FieldChoices() const { return FFieldChoices; }

    // Called with the row when the user picks a Table Field.
    std::function<void(int Row)> OnDestPicked;

private:
    TGridChoiceDelegate* FDestDelegate;
    QStringList FFieldChoices;
};

class TTableFieldMapController : public TFieldMapController {
public:
    std::string ClassName() const override { return "TTableFieldMapController"; }

    // The map is accepted without an update key, or when an included row maps to the key
    // (exactly); otherwise "Please check Update Key: <key>".
    bool CheckOptions() override;
    // Keeps the options as TTableDestOptions too.
    void SetDestOptions(TDestOptions* Options) override;
    // One included row per source column, Table Field empty, NULLIF "NULL".
    void FillSourceRows() override;
    // The field choices: the live table's columns, as the destination's last Refresh read them.
    void FillDestFields() override;
    void SourceChanged() override;
    void DestChanged() override;

    // Maps every row by name (cleaned of ".", ":", "\" and "/"), or by position when the table
    // has as many columns as there are rows, when the map can be made at all.
    void AutoMapFields();

    TTableFieldMapView* TableView() const { return FTableView; }

protected:
    std::unique_ptr<TFieldMapView> NewView(TFieldMapUIPackage& Package) override;

private:
    // Refills the rows and the field choices, keeping what the user chose (see the header).
    void RebuildRows();
    bool AutoMapApplies() const;
    // Steps of the automatic map for one row; Fields and Rows count the table's columns and the
    // grid's rows.
    void AutoMapRow(int Row, int Fields, int Rows);

    TTableDestOptions* FTableDest = nullptr;
    TTableFieldMapView* FTableView = nullptr;
    // The table's columns when the field choices were last filled.
    std::vector<std::string> FShownFields;
};

} // namespace quill::ui
