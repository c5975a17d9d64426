#pragma once
// The folder page of an N-to-1 import: the folder, a file name filter, recursion, a preview of
// what the filter finds, an extra column with each row's file name, and moving converted files
// away. Its controls are driven by TFolderChoiceView (UFolderChoiceController).
#include "ui/UWizardDlg.h"
#include <QStringList>

class QComboBox;

namespace quill::ui {

class TOpenFolderDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenFolderDlg(QWidget* Parent = nullptr);
    // Lays the page's own controls out on Work (the page's work area).
    static void BuildControls(QWidget& Work);
    // Replaces the filter choices and selects the first.
    void SetFilterItems(const QStringList& Items);
    // The filter choices of an RDF folder.
    static QStringList DefaultFilterItems() { return {"*.ttl", "*.nt", "*.ntriples", "*.*"}; }
};

} // namespace quill::ui
