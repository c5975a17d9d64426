/*
 * Builds the folder page of an N-to-1 import. The constructor lays the controls out on the
 * wizard's work area through the static BuildControls, hides Back and loads the default filter
 * choices. BuildControls keeps nothing in members, so each control can only be reached by its
 * object name. SetFilterItems finds the filter combo that way, so BuildControls must run first,
 * and the constructor calls it first.
 */
#include "ui/UOpenFolderDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/UPageControls.h"

namespace quill::ui {

TOpenFolderDlg::TOpenFolderDlg(QWidget* Parent) : TWizardDlg(Parent)
{
    setObjectName("OpenFolderDlg");
    setWindowTitle("Wizard Dlg");
    BuildControls(*WorkArea());
    // The folder page starts its wizard: it has no "Back".
    BackButton()->hide();
    SetFilterItems(DefaultFilterItems());
    resize(820, 420);
}

void TOpenFolderDlg::SetFilterItems(const QStringList& Items)
{
    auto* Filter = findChild<QComboBox*>("cbbFilter");
    Filter->clear();
    Filter->addItems(Items);
    // An empty list leaves no choice selected (index -1) instead of pointing at a row that does
    // not exist; otherwise the first item, "*.ttl" for the defaults, becomes the filter.
    Filter->setCurrentIndex(Items.isEmpty() ? -1 : 0);
}

void TOpenFolderDlg::BuildControls(QWidget& Work)
{
    // Rows 0 to 6 hold the controls; row 7 takes the spare height so they stay at the top, and
    // column 1 takes the spare width.
    auto* Grid = new QGridLayout(&Work);
    QWidget* FolderRow = nullptr;
    QLineEdit* Folder = NewNameEdit(&Work, "edtDataFolder", TNameEditKind::Folder, FolderRow);
    Grid->addWidget(NewLabel(&Work, "lbl1", "Data Folder", Folder), 0, 0);
    Grid->addWidget(FolderRow, 0, 1, 1, 2);

    auto* Filter = new QComboBox(&Work);
    Filter->setObjectName("cbbFilter");
    Filter->setEditable(true);
    Grid->addWidget(NewLabel(&Work, "lbl5", "Filter", Filter), 1, 0);
    Grid->addWidget(Filter, 1, 1);
    auto* Recursive = new QCheckBox("Recursive Folders", &Work);
    Recursive->setObjectName("chkRecursive");
    Grid->addWidget(Recursive, 1, 2);

    auto* Preview = new QPushButton("Preview", &Work);
    Preview->setObjectName("btnPreview");
    Grid->addWidget(Preview, 2, 0);
    auto* Count = new QLabel("Files:", &Work);
    Count->setObjectName("lblFileCount");
    Grid->addWidget(Count, 2, 1, 1, 2);
    auto* First = new QLabel("First File: ", &Work);
    First->setObjectName("lblFirstFile");
    // Selectable so the user can copy the shown file name.
    First->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Grid->addWidget(First, 3, 0, 1, 3);

    auto* Move = new QCheckBox("After Converting, move successful files to another folder", &Work);
    Move->setObjectName("chkMoveFiles");
    Grid->addWidget(Move, 4, 0, 1, 3);
    QWidget* MoveRow = nullptr;
    QLineEdit* MoveTo = NewNameEdit(&Work, "edtMoveToFolder", TNameEditKind::Folder, MoveRow);
    // Disabled after NewNameEdit has installed its follower, so the follower sees the change and
    // disables the browse button too; disabling the edit before the follower was installed would
    // leave the button enabled.
    MoveTo->setEnabled(false);
    Grid->addWidget(NewLabel(&Work, "lblMoveToFolder", "Move To Folder", MoveTo), 5, 0);
    Grid->addWidget(MoveRow, 5, 1, 1, 2);

    auto* NameColumn = new QCheckBox("FileName As Column", &Work);
    NameColumn->setObjectName("chkFileNameAsColumn");
    Grid->addWidget(NameColumn, 6, 0);
    auto* WithoutExt = new QCheckBox("Without File Ext", &Work);
    WithoutExt->setObjectName("chkWithoutExt");
    // Starts disabled like the move-to edit; nothing here enables either of them.
    WithoutExt->setEnabled(false);
    Grid->addWidget(WithoutExt, 6, 1);

    // The balloon that points at "Preview" after a setting changed.
    auto* Hint = new QLabel(&Work);
    // The label is parented to the work area but kept out of the grid, so it takes no cell and can
    // be placed over the other controls.
    Hint->setObjectName("hintPreview");
    Hint->setFrameShape(QFrame::Box);
    Hint->setAutoFillBackground(true);
    Hint->setBackgroundRole(QPalette::ToolTipBase);
    Hint->setForegroundRole(QPalette::ToolTipText);
    Hint->setMargin(4);
    Hint->hide();

    Grid->setColumnStretch(1, 1);
    Grid->setRowStretch(7, 1);
}

} // namespace quill::ui
