/*
 * Builds the "Select Convert Type" dialog: two radio groups ("Format" and "From"), each starting
 * with its first item checked, and an "OK" button. Execute clears FConfirmed, runs the dialog
 * modally and returns whether "OK" closed it; any other way of closing leaves it false. FromText
 * and SetFromText read and set the "From" choice by the button's text.
 */
#include "ui/USelectSourceFileTypeDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quill::ui {

namespace {

// A radio group named Name whose items are laid out in Columns columns; item index = button id.
QGroupBox* RadioGroup(QWidget* Parent, const char* Name, const QString& Caption, const QStringList& Items, int Columns,
                      QButtonGroup*& Buttons)
{
    auto* Box = new QGroupBox(Caption, Parent);
    Box->setObjectName(Name);
    Buttons = new QButtonGroup(Box);
    auto* Grid = new QGridLayout(Box);
    // An item's index is its button id, row i / Columns and column i % Columns; with 2 columns,
    // item 3 lands in row 1, column 1.
    for (int i = 0; i < Items.size(); ++i) {
        auto* Radio = new QRadioButton(Items[i], Box);
        // Each button's object name is the group name followed by the item text, e.g. "rgFromUrl".
        Radio->setObjectName(QString(Name) + Items[i]);
        Buttons->addButton(Radio, i);
        Grid->addWidget(Radio, i / Columns, i % Columns);
    }
    // The guard matters because button(0) does not exist for an empty list.
    if (!Items.isEmpty())
        Buttons->button(0)->setChecked(true);
    return Box;
}

} // namespace

TSelectSourceFileTypeDlg::TSelectSourceFileTypeDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("SelectSourceFileTypeDlg");
    setWindowTitle("Select Convert Type");
    auto* SourceType = new QLabel("Source Type", this);
    SourceType->setObjectName("lblSourceType");
    // Six formats in six columns put the whole group on one row.
    FFormat = RadioGroup(this, "rgFormat", "Format", {"TXT", "CSV", "TSV", "Excel", "XML", "JSON"}, 6, FFormatButtons);
    FFrom = RadioGroup(this, "rgFrom", "From", {"File", "Url"}, 2, FFromButtons);
    auto* Ok = new QPushButton("OK", this);
    Ok->setObjectName("btnOK");
    Ok->setDefault(true);
    // Only "OK" sets FConfirmed; Escape or the close box rejects the dialog without setting it.
    connect(Ok, &QPushButton::clicked, this, [this] {
        FConfirmed = true;
        accept();
    });
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(SourceType);
    Layout->addWidget(FFormat);
    Layout->addWidget(FFrom);
    Layout->addStretch();
    Layout->addLayout(Buttons);
    setMinimumWidth(320);
}

bool TSelectSourceFileTypeDlg::Execute()
{
    // The flag is cleared on each call, so a reused dialog does not report an earlier "OK".
    FConfirmed = false;
    exec();
    return FConfirmed;
}

QString TSelectSourceFileTypeDlg::FromText() const
{
    QAbstractButton* Checked = FFromButtons->checkedButton();
    return Checked == nullptr ? QString() : Checked->text();
}

void TSelectSourceFileTypeDlg::SetFromText(const QString& Text)
{
    // A text that matches no button leaves the current choice unchanged.
    for (QAbstractButton* Button : FFromButtons->buttons())
        if (Button->text() == Text)
            Button->setChecked(true);
}

} // namespace quill::ui
