#pragma once
// The destination page: schema and table of the destination (with "Create New Table" and
// "Refresh Tables"), the load type with its update key, the column map, and whether the rows go
// into the table or into an SQL file. Its controls are driven by the views of
// UTableDestController and UTableFieldMapController.
#include "ui/UWizardDlg.h"

namespace quill::ui {

class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget* Parent = nullptr);
    // Lays the page's own controls out on Work (the page's work area).
    static void BuildControls(QWidget& Work);
};

} // namespace quill::ui
