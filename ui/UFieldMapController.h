#pragma once
// The generic column map grid of a destination page and its controller: one row per source
// column (include, source name, destination field, date format, NULL text). A destination kind
// derives both to fill the destination fields (the table field map).
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <memory>
#include <string>

#include "ui/UDataConvertController.h"

class QTableWidget;
class QTableWidgetItem;

namespace quill {
class TDestOptions;
class TSourceOptions;
} // namespace quill

namespace quill::ui {

class TFieldMapUIPackage;

// A grid column whose cells are edited with a drop-down of choices; Editable lets the user
// type other texts as well.
class TGridChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TGridChoiceDelegate(bool Editable, QObject* Parent) : QStyledItemDelegate(Parent), FEditable(Editable) {}
    void SetChoices(const QStringList& Choices) { FChoices = Choices; }
    const QStringList& Choices() const { return FChoices; }

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

private:
    bool FEditable;
    QStringList FChoices;
};

class TFieldMapView : public TDataConvertView {
public:
    // Grid columns by position.
    static constexpr int colInclude = 0;
    static constexpr int colSource = 1;
    static constexpr int colDest = 2;
    static constexpr int colDateFormat = 3;
    static constexpr int colNull = 4;

    // Package is bound and outlives the view.
    explicit TFieldMapView(TFieldMapUIPackage& Package);

    // Valid when the map is not in use; otherwise at least one included row, each with a
    // destination name, no two with the same one. Tells the user and selects the row at fault.
    bool Validate() override;

    // --- virtual operations this class adds ---
    // Runs after the date format choices were set (nothing here).
    virtual void DateFormatsSet() {}
    // The destination column's cell.
    virtual QString GetDestName(int Row) const;
    virtual void SetDestName(int Row, const QString& Text);
    virtual bool GetFlag(int /*Row*/) const { return false; }
    virtual void SetFlag(int /*Row*/, bool /*Value*/) {}

    // Without "cbMapColumns" the map is always in use.
    bool MapColumns() const;
    // Checks the box (when there is one) and shows or hides the grid and its buttons.
    void SetMapColumns(bool Value);

    int RowCount() const;
    // Rows beyond Count go; new rows get an unchecked include cell and empty texts.
    void SetRowCount(int Count);
    bool Included(int Row) const;
    void SetIncluded(int Row, bool Value);
    QString SourceName(int Row) const;
    void SetSourceName(int Row, const QString& Text);
    QString DateFormat(int Row) const;
    void SetDateFormat(int Row, const QString& Text);
    QString NullValue(int Row) const;
    void SetNullValue(int Row, const QString& Text);
    // Destination name, date format and null value become empty.
    void ClearRow(int Row);
    // The destination name becomes Name and the null value "NULL".
    void SetDestNameAndNull(int Row, const QString& Name);
    // Empty: the date format column is hidden and the source and destination columns take its
    // width; otherwise the list becomes the column's choices.
    void SetDateFormats(const QStringList& Formats);
    bool DateFormatColumnShown() const { return !FDateFormatHidden; }

    QTableWidget* Grid() const { return FGrid; }
    TFieldMapUIPackage& Package() const { return FPackage; }

protected:
    // The cell item at Row/Column, created when missing.
    QTableWidgetItem& Cell(int Row, int Column) const;
    void SetCellText(int Row, int Column, const QString& Text);
    // Shows a validation message in a plain message box.
    void ShowMessage(const QString& Text) const;

private:
    void SelectAllRows(bool Value);
    void UpdateMapVisibility();
    void SelectRow(int Row);

    TFieldMapUIPackage& FPackage;
    QTableWidget* FGrid;
    TGridChoiceDelegate* FDateFormatDelegate;
    bool FDateFormatHidden = false;
    int FDateFormatWidth = 0;
};

class TFieldMapController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TFieldMapController"; }

    // The included rows into the source selection and the destination items.
    void ViewToOptions() override;
    // The source's rows and selection and the destination's items into the grid.
    void OptionsToView() override;
    // The package must be a TFieldMapUIPackage; the view comes from NewView.
    void CreateView() override;

    // --- virtual operations this class adds ---
    // The destination's date format for column ColumnIndex of the source's sample rows.
    virtual std::string MatchDateFormat(const std::string& FieldName, int ColumnIndex);
    // One row per source column (here: the source's column names).
    virtual void FillSourceRows();
    // The destination fields the rows can map to.
    virtual void FillDestFields() = 0;
    // Keeps the destination item options; the view's date format choices follow its matcher.
    virtual void SetDestOptions(TDestOptions* Options);
    virtual void SourceChanged() = 0;
    virtual void DestChanged() = 0;

    void SetSourceOptions(TSourceOptions* Options) { FSourceOptions = Options; }
    // MatchDateFormat with Row as the column index, into the row's date format cell.
    void DetectDateFormat(const std::string& FieldName, int Row);

    TFieldMapView* FieldMapView() const { return FFieldMapView; }
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    TDestOptions* DestOptions() const { return FDestOptions; }

protected:
    // The view of this controller's grid (a TFieldMapView here).
    virtual std::unique_ptr<TFieldMapView> NewView(TFieldMapUIPackage& Package);
    // Sets the view's date format choices from the destination's matcher.
    void ApplyDateFormats();

    TFieldMapView* FFieldMapView = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
};

} // namespace quill::ui
