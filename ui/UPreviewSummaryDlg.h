#pragma once
// The summary pages of the import wizards: what the session will do, which rows it converts,
// the errors it allows, its log file and (for a table destination) a preview of the rows.
#include "ui/UWizardDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace quill::ui {

// The summary page of destinations other than a table: no preview.
class TSimpleSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget* Parent = nullptr);

    // "From : <source>" and "To : <destination>" into the summary memo.
    void ShowSummary(TConvertSession& Session) override;

protected:
    // Builds the controls; WithPreview adds "Label2" and "grdPreview".
    TSimpleSummaryDlg(QWidget* Parent, bool WithPreview);

private:
    void ChooseLogFile();

    QPlainTextEdit* FSummary = nullptr;
    QLineEdit* FLogFile = nullptr;
};

// The summary page when the destination is a table.
class TPreviewSummaryDlg : public TSimpleSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget* Parent = nullptr) : TSimpleSummaryDlg(Parent, true) {}
};

} // namespace quill::ui
