/*
 * Binds each session part's UI package to a page by looking up its controls there by object name.
 * FindRequired is used for controls the part needs, and FindOptional where a page may leave one
 * out. The N-to-1 packages compose others: the source set package forwards to its choice and item
 * parts. The N-to-1 execute package binds the shared output controls first, then the batch grid,
 * the batch bar or both, depending on what the page carries.
 */
#include "ui/UConvertUIPackages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace quill::ui {

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(std::unique_ptr<TPartUIPackage> ChoicePart,
                                                   std::unique_ptr<TSourceUIPackage> ItemPart)
    : FChoicePart(std::move(ChoicePart)), FItemPart(std::move(ItemPart))
{
    // The item part is null when the item kind has no first-file page; when present, it is
    // switched to SetTypeNTo1 here, before any binding.
    if (FItemPart)
        FItemPart->SetSetType(SetTypeNTo1);
}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::Bind(QWidget& Owner)
{
    // Both parts look up their controls on the same owner, and a null part is skipped.
    if (FChoicePart)
        FChoicePart->Bind(Owner);
    if (FItemPart)
        FItemPart->Bind(Owner);
}

void TFieldMapUIPackage::Bind(QWidget& Owner)
{
    // MapColumns stays null when the page has no cbMapColumns, so code using it must check for
    // null.
    MapColumns = FindOptional<QCheckBox>(Owner, "cbMapColumns");
    Fields = FindRequired<QTableWidget>(Owner, "grdFields");
    SelectAll = FindRequired<QPushButton>(Owner, "btnSelectAll");
    SelectNone = FindRequired<QPushButton>(Owner, "btnSelectNone");
}

void TGridPreviewUIPackage::Bind(QWidget& Owner)
{
    Preview = FindRequired<QTableWidget>(Owner, "grdPreview");
}

void TConvertRowsSelectUIPackage::Bind(QWidget& Owner)
{
    ConvertRows = FindRequired<QComboBox>(Owner, "cbbConvertRows");
    ConvertRowCount = FindRequired<QSpinBox>(Owner, "edtConvertRows");
    SkipRows = FindRequired<QSpinBox>(Owner, "edtSkipRows");
    SkipRowsLabel = FindRequired<QLabel>(Owner, "lblSkipRows");
}

void TConvertMiscUIPackage::Bind(QWidget& Owner)
{
    ErrorsToAllow = FindRequired<QSpinBox>(Owner, "edtErrorsToAllow");
    LogFile = FindRequired<QLineEdit>(Owner, "edtLogFile");
}

void TOutputUIPackage::Bind(QWidget& Owner)
{
    Progress = FindRequired<QProgressBar>(Owner, "pbConvert");
    Message = FindRequired<QLabel>(Owner, "lblMessage");
    Notify = FindRequired<QLabel>(Owner, "lblNotify");
    Percent = FindRequired<QLabel>(Owner, "lblPercent");
    Output = FindRequired<QPlainTextEdit>(Owner, "memOutput");
}

void TConvertExecuteUIPackage::Bind(QWidget& Owner)
{
    // The output controls are looked up on the same owner as btnView, so one page must carry all
    // of them.
    FOutput.Bind(Owner);
    View = FindRequired<QPushButton>(Owner, "btnView");
}

void TGridBatchOutputUIPackage::Bind(QWidget& Owner)
{
    Tables = FindRequired<QTableWidget>(Owner, "grdTables");
}

void TProgressBatchOutputUIPackage::Bind(QWidget& Owner)
{
    Progress = FindRequired<QProgressBar>(Owner, "pbBatch");
    Message = FindRequired<QLabel>(Owner, "lblBatchMessage");
    Notify = FindRequired<QLabel>(Owner, "lblBatchNotify");
    Percent = FindRequired<QLabel>(Owner, "lblBatchPercent");
}

void TNItemConvertExecuteUIPackage::Bind(QWidget& Owner)
{
    TConvertExecuteUIPackage::Bind(Owner);
    FHasGrid = FindOptional<QTableWidget>(Owner, "grdTables") != nullptr;
    if (FHasGrid)
        FGrid.Bind(Owner);
    // Without the grid the batch bar is required; with it, the bar is bound when present.
    FHasProgress = !FHasGrid || FindOptional<QProgressBar>(Owner, "pbBatch") != nullptr;
    // Three cases follow. With no grid, the bar alone is bound, through FindRequired. With both
    // grdTables and pbBatch, both are bound. With the grid but no pbBatch, only the grid is bound,
    // and ProgressPart returns null.
    if (FHasProgress)
        FProgress.Bind(Owner);
}

} // namespace quill::ui
