#pragma once
// The preview of the summary page: the source's first rows under the destination's column
// names, unselected source columns hidden. Column 0 holds the row numbers.
#include <string>

#include "ui/UDataConvertController.h"

class QTableWidget;

namespace quill {
class TDestOptions;
class TSourceOptions;
} // namespace quill

namespace quill::ui {

class TPreviewController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TPreviewController"; }

    // --- virtual operations this class adds ---
    virtual void SelectColumn(int Index) = 0;
    // The rows: the source changed.
    virtual void SourceChanged() = 0;
    // The header: the field map changed.
    virtual void FieldMapChanged() = 0;

    // Both lent.
    void SetSourceOptions(TSourceOptions* Options) { FSourceOptions = Options; }
    void SetDestOptions(TDestOptions* Options) { FDestOptions = Options; }

protected:
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
};

class TGridPreviewController : public TPreviewController {
public:
    std::string ClassName() const override { return "TGridPreviewController"; }

    // The header, the rows, then the unselected columns hidden.
    void OptionsToView() override;
    // The package must be a TGridPreviewUIPackage; there is no view (nothing to validate).
    void CreateView() override;
    void SelectColumn(int Index) override;
    void SourceChanged() override;
    void FieldMapChanged() override;

    // Widens Column for Text: a column narrower than 201 pixels grows to font size x text
    // length when that is larger; a column of 201 or more becomes 200.
    void FitColumn(int Column, const QString& Text);
    QTableWidget* Grid() const { return FGrid; }

private:
    void Reset();
    void FillRows();
    void FillHeader();
    void HideUnselected();
    bool IsSelected(int SourceColumn) const;
    int SelectionPosition(int SourceColumn) const;

    QTableWidget* FGrid = nullptr;
};

} // namespace quill::ui
