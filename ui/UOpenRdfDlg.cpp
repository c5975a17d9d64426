/*
 * Builds the RDF source page: the constructor puts the controls on the wizard's work area through
 * the static BuildControls, which keeps nothing in members and identifies each control by object
 * name. Row 0 holds the file edit, row 1 the view mode with a class combo that starts hidden, and
 * row 2 a splitter with the raw text above the preview grid.
 */
#include "ui/UOpenRdfDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>

#include "ui/UPageControls.h"

namespace quill::ui {

TOpenRdfDlg::TOpenRdfDlg(QWidget* Parent) : TWizardDlg(Parent)
{
    setObjectName("OpenRdfDlg");
    setWindowTitle("Wizard Dlg");
    BuildControls(*WorkArea());
    resize(920, 600);
}

void TOpenRdfDlg::BuildControls(QWidget& Work)
{
    auto* Grid = new QGridLayout(&Work);
    QWidget* FileRow = nullptr;
    QLineEdit* File = NewNameEdit(&Work, "edtDataFile", TNameEditKind::OpenFile, FileRow, RdfFileFilter);
    Grid->addWidget(NewLabel(&Work, "lblDataFile", "Open an RDF file", File), 0, 0);
    Grid->addWidget(FileRow, 0, 1, 1, 3);

    auto* Modes = new QGroupBox(&Work);
    Modes->setObjectName("rgDataViewAs");
    auto* ModeLayout = new QHBoxLayout(Modes);
    auto* ModeGroup = new QButtonGroup(Modes);
    ModeGroup->setObjectName("rgDataViewAsButtons");
    const char* Items[] = {"S-P-O", "Relational"};
    // Button ids equal the index into Items, so id 0 is "S-P-O" and id 1 is "Relational"; the
    // group makes them exclusive, and the first is checked as the default.
    for (int i = 0; i < 2; ++i) {
        auto* Button = new QRadioButton(Items[i], Modes);
        Button->setObjectName(QString("rgDataViewAsItem%1").arg(i));
        ModeGroup->addButton(Button, i);
        ModeLayout->addWidget(Button);
    }
    ModeGroup->button(0)->setChecked(true);
    Modes->setAccessibleName("Data View As");
    Grid->addWidget(NewLabel(&Work, "lblDataViewAs", "Data View As", Modes), 1, 0);
    Grid->addWidget(Modes, 1, 1);

    auto* Classes = new QComboBox(&Work);
    Classes->setObjectName("cbbRdfClassType");
    // The combo's width comes from room for 30 characters rather than from its longest class name,
    // so a long name does not widen the page.
    Classes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Classes->setMinimumContentsLength(30);
    QLabel* ClassLabel = NewLabel(&Work, "lblRdfClassType", "RDF Class Type", Classes);
    // Both the label and the combo start hidden, so row 1 shows only the mode choice until they
    // are shown.
    ClassLabel->hide();
    Classes->hide();
    Grid->addWidget(ClassLabel, 1, 2);
    Grid->addWidget(Classes, 1, 3);

    auto* Split = new QSplitter(Qt::Vertical, &Work);
    Split->setObjectName("splPreview");
    auto* Text = new QPlainTextEdit(Split);
    Text->setObjectName("edtFileData");
    Text->setReadOnly(true);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setAccessibleName("File Data");
    auto* Rows = new QTableWidget(Split);
    Rows->setObjectName("grdData");
    Rows->setAccessibleName("Data Preview");
    // The preview is read-only: its cells cannot be edited, and it starts with no rows or columns.
    Rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rows->setWordWrap(false);
    Rows->setColumnCount(0);
    Rows->setRowCount(0);
    Split->addWidget(Text);
    Split->addWidget(Rows);
    // When the splitter grows, the grid takes two parts of the extra height for each part the text
    // takes.
    Split->setStretchFactor(0, 1);
    Split->setStretchFactor(1, 2);
    Grid->addWidget(Split, 2, 0, 1, 4);
    // Column 3 (the class combo) takes the spare width and row 2 (the splitter) the spare height,
    // so the preview fills the page.
    Grid->setColumnStretch(3, 1);
    Grid->setRowStretch(2, 1);
}

} // namespace quill::ui
