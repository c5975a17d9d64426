#pragma once
// The convert pages of the import wizards: the run's progress and output. The N-to-1 page adds
// the progress over the files ("pbBatch") and a grid with one result row per file.
#include "ui/UWizardDlg.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;

namespace quill::ui {

class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget* Parent = nullptr);

    QPlainTextEdit* Output() const { return FOutput; }

protected:
    void AddOutputLine(const QString& Line) override;
    // The layout the N-to-1 page adds its batch controls to, above the output.
    QVBoxLayout* FAreaLayout = nullptr;

private:
    QPlainTextEdit* FOutput = nullptr;
};

class TOutputAllDlg : public TOutputDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget* Parent = nullptr);
};

} // namespace quill::ui
