/*
 * Runs the folder page: choosing a data folder, a file filter and a recursive scan, moving files,
 * and file-name columns. The package binds the page's named controls, and the view wires their
 * signals through RegisterEvent. Settings that change what a scan finds clear the scanner and show
 * a five-second hint pointing at Preview. Preview rescans and reports the change only when files
 * were found. The controller casts its options and package to the folder types, creates the view
 * and copies the fields both ways between view and options.
 */
#include "ui/UFolderChoiceController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "engine/UFolderChoiceOptions.h"
#include "ui/UQtText.h"

namespace quill::ui {

namespace {

constexpr int HintShowMs = 5000;

} // namespace

// ---------------------------------------------------------------- TFolderChoiceUIPackage

void TFolderChoiceUIPackage::Bind(QWidget& Owner)
{
    // Every control is required except lblFirstFile, so FFirstFile alone may stay null and is
    // checked before each use.
    FDataFolder = FindRequired<QLineEdit>(Owner, "edtDataFolder");
    FFilter = FindRequired<QComboBox>(Owner, "cbbFilter");
    FRecursive = FindRequired<QCheckBox>(Owner, "chkRecursive");
    FFileCount = FindRequired<QLabel>(Owner, "lblFileCount");
    FPreview = FindRequired<QPushButton>(Owner, "btnPreview");
    FHint = FindRequired<QLabel>(Owner, "hintPreview");
    FMoveFiles = FindRequired<QCheckBox>(Owner, "chkMoveFiles");
    FMoveToFolder = FindRequired<QLineEdit>(Owner, "edtMoveToFolder");
    FMoveToFolderLabel = FindRequired<QLabel>(Owner, "lblMoveToFolder");
    FFirstFile = FindOptional<QLabel>(Owner, "lblFirstFile");
    FFileNameAsColumn = FindRequired<QCheckBox>(Owner, "chkFileNameAsColumn");
    FWithoutExt = FindRequired<QCheckBox>(Owner, "chkWithoutExt");
}

// ---------------------------------------------------------------- TFolderChoiceView

TFolderChoiceView::TFolderChoiceView(TFolderChoiceUIPackage& Package) : FPackage(&Package), FHintTimer(new QTimer(this))
{
    // The timer is single-shot and its timeout hides the hint. Restarting it in ShowHint extends
    // the display to a full five seconds from the last change.
    FHintTimer->setSingleShot(true);
    connect(FHintTimer, &QTimer::timeout, FPackage->FHint, &QWidget::hide);
    RegisterEvent(FPackage->FDataFolder, "OnChange", &QLineEdit::textChanged, [this](TSender) { SettingsChanged(); });
    RegisterEvent(FPackage->FFilter, "OnChange", &QComboBox::currentTextChanged,
                  [this](TSender) { SettingsChanged(); });
    RegisterEvent(FPackage->FRecursive, "OnClick", &QCheckBox::clicked, [this](TSender) { SettingsChanged(); });
    RegisterEvent(FPackage->FPreview, "OnClick", &QPushButton::clicked, [this](TSender) { PreviewClicked(); });
    // Re-applying the box's own state makes the move-to folder edit enabled exactly while moving
    // is checked.
    RegisterEvent(FPackage->FMoveFiles, "OnClick", &QCheckBox::clicked, [this](TSender S) {
        SetMoveFiles(GetMoveFiles());
        NotifyChange(S);
    });
    RegisterEvent(FPackage->FMoveToFolder, "OnChange", &QLineEdit::textChanged, [this](TSender S) { NotifyChange(S); });
    // The without-extension option only applies while the file name is used as a column, so it is
    // enabled together with that box.
    RegisterEvent(FPackage->FFileNameAsColumn, "OnClick", &QCheckBox::clicked, [this](TSender S) {
        FPackage->FWithoutExt->setEnabled(GetFileNameAsColumn());
        NotifyChange(S);
    });
    RegisterEvent(FPackage->FWithoutExt, "OnClick", &QCheckBox::clicked, [this](TSender S) { NotifyChange(S); });
}

void TFolderChoiceView::ShowMessage(const QString& Text) const
{
    QWidget* Window = FPackage->FPreview->window();
    QMessageBox::information(Window, Window->windowTitle(), Text);
}

// Checks run in order: an empty folder, then a scan that finds nothing, then moving without a
// target. The first failure shows its message, moves focus to the offending edit and returns
// false.
bool TFolderChoiceView::Validate()
{
    if (GetDataFolder().empty()) {
        ShowMessage("Please select a data folder.");
        FPackage->FDataFolder->setFocus();
        return false;
    }
    // A local scanner is used, so validating leaves the preview's FScanner and its shown count
    // untouched.
    TFolderScanner Scan;
    Scan.SetFolder(GetDataFolder());
    Scan.SetFilter(GetFilter());
    Scan.SetRecursive(GetRecursive());
    Scan.Scan();
    if (Scan.Count() == 0) {
        ShowMessage(Q("No " + GetFilter() + " file in this folder."));
        FPackage->FDataFolder->setFocus();
        return false;
    }
    if (GetMoveFiles() && GetMoveToFolder().empty()) {
        ShowMessage("Please select the folder to move files to.");
        FPackage->FMoveToFolder->setFocus();
        return false;
    }
    return true;
}

std::string TFolderChoiceView::GetDataFolder() const
{
    return FPackage->FDataFolder->text().trimmed().toStdString();
}

void TFolderChoiceView::SetDataFolder(const std::string& Folder)
{
    // The text is trimmed before it is set, so "  C:\data " is stored as "C:\data". Blank input
    // ends up as an empty edit.
    FPackage->FDataFolder->setText(Q(Folder).trimmed());
}

std::string TFolderChoiceView::GetFilter() const
{
    return FPackage->FFilter->currentText().trimmed().toStdString();
}

// An exact entry of the list is selected. Any other filter is put into the combobox's edit text
// instead of being added to the list.
void TFolderChoiceView::SetFilter(const std::string& Filter)
{
    const int Index = FPackage->FFilter->findText(Q(Filter));
    if (Index >= 0)
        FPackage->FFilter->setCurrentIndex(Index);
    else
        FPackage->FFilter->setEditText(Q(Filter));
}

bool TFolderChoiceView::GetRecursive() const
{
    return FPackage->FRecursive->isChecked();
}

void TFolderChoiceView::SetRecursive(bool Value)
{
    FPackage->FRecursive->setChecked(Value);
}

bool TFolderChoiceView::GetFileNameAsColumn() const
{
    return FPackage->FFileNameAsColumn->isChecked();
}

void TFolderChoiceView::SetFileNameAsColumn(bool Value)
{
    FPackage->FFileNameAsColumn->setChecked(Value);
    FPackage->FWithoutExt->setEnabled(Value);
}

bool TFolderChoiceView::GetWithoutExt() const
{
    return FPackage->FWithoutExt->isChecked();
}

void TFolderChoiceView::SetWithoutExt(bool Value)
{
    FPackage->FWithoutExt->setChecked(Value);
}

bool TFolderChoiceView::GetMoveFiles() const
{
    return FPackage->FMoveFiles->isChecked();
}

void TFolderChoiceView::SetMoveFiles(bool Value)
{
    FPackage->FMoveFiles->setChecked(Value);
    FPackage->FMoveToFolder->setEnabled(Value);
}

std::string TFolderChoiceView::GetMoveToFolder() const
{
    // Trimmed on reading, while SetMoveToFolder stores the text as given.
    return FPackage->FMoveToFolder->text().trimmed().toStdString();
}

void TFolderChoiceView::SetMoveToFolder(const std::string& Folder)
{
    FPackage->FMoveToFolder->setText(Q(Folder));
}

void TFolderChoiceView::SetFileCount(int N)
{
    FPackage->FFileCount->setText("Files : " + QString::number(N));
}

// The label is optional in the package; without it the path is not shown anywhere.
void TFolderChoiceView::SetFirstFile(const std::string& Path)
{
    if (FPackage->FFirstFile != nullptr)
        FPackage->FFirstFile->setText(Q("First File : " + Path));
}

bool TFolderChoiceView::HintShown() const
{
    return FPackage->FHint->isVisible();
}

void TFolderChoiceView::ShowHint()
{
    QLabel* Hint = FPackage->FHint;
    Hint->setText("Click \"Preview\" button to see the chanage");
    Hint->adjustSize();
    // Below right of the button, inside the page.
    QWidget* Page = Hint->parentWidget();
    // Point is the preview button's bottom-right corner, mapped into the hint's parent page. Its x
    // is capped so the hint ends inside the page, but never below 0. With a page 600 wide, a hint
    // 200 wide and the corner at x 500, the hint goes to x 400.
    const QPoint At = FPackage->FPreview->mapTo(Page, FPackage->FPreview->rect().bottomRight());
    Hint->move(std::min(At.x(), std::max(0, Page->width() - Hint->width())), At.y());
    // Raised so the hint floats above sibling controls it overlaps.
    Hint->raise();
    Hint->show();
    FHintTimer->start(HintShowMs);
}

// Count and first file drop to their bare captions. The earlier preview no longer matches the
// settings, and the hint asks for a new one.
void TFolderChoiceView::SettingsChanged()
{
    FScanner.Clear();
    FPackage->FFileCount->setText("Files :");
    if (FPackage->FFirstFile != nullptr)
        FPackage->FFirstFile->setText("First File :");
    ShowHint();
}

void TFolderChoiceView::PreviewClicked()
{
    // The pending timeout is stopped so it cannot act after the preview has already hidden the
    // hint.
    FHintTimer->stop();
    FPackage->FHint->hide();
    FScanner.Clear();
    FScanner.SetFolder(GetDataFolder());
    FScanner.SetFilter(GetFilter());
    FScanner.SetRecursive(GetRecursive());
    FScanner.Scan();
    SetFileCount(FScanner.Count());
    SetFirstFile(FScanner.FirstFile());
    // The change is reported with the preview button as sender only when the scan found files; an
    // empty result shows a message instead.
    if (FScanner.Count() > 0)
        NotifyChange(FPackage->FPreview);
    else
        ShowMessage(Q("No " + GetFilter() + " file in this folder."));
}

// ---------------------------------------------------------------- TFolderChoiceController

void TFolderChoiceController::SetOptions(TDataConvertModel* Options)
{
    // A typed pointer to the folder options is kept next to the base controller's generic one; it
    // is assigned before the base SetOptions runs.
    FFolderOptions = OptionsCast<TFolderChoiceOptions>(Options, "TFolderChoiceOptions");
    TDataConvertController::SetOptions(Options);
}

void TFolderChoiceController::CreateView()
{
    auto* Package = UIPackageCast<TFolderChoiceUIPackage>(FUIPackage, "TPartUIPackage", "TFolderChoiceUIPackage");
    auto View = std::make_unique<TFolderChoiceView>(*Package);
    FFolderView = View.get();
    SetView(std::move(View));
}

void TFolderChoiceController::ViewToOptions()
{
    // Does nothing until both a view has been created and folder options have been set.
    if (FFolderView == nullptr || FFolderOptions == nullptr)
        return;
    FFolderOptions->FDataFolder = FFolderView->GetDataFolder();
    FFolderOptions->FFilter = FFolderView->GetFilter();
    FFolderOptions->FRecursive = FFolderView->GetRecursive();
    FFolderOptions->FFileNameAsColumn = FFolderView->GetFileNameAsColumn();
    FFolderOptions->FWithoutExt = FFolderView->GetWithoutExt();
    FFolderOptions->FMoveFiles = FFolderView->GetMoveFiles();
    FFolderOptions->FMoveToFolder = FFolderView->GetMoveToFolder();
}

void TFolderChoiceController::OptionsToView()
{
    if (FFolderView == nullptr || FFolderOptions == nullptr)
        return;
    // A TViewEventsDisabled guard is held for the view across all the setters below.
    TViewEventsDisabled Quiet(FFolderView);
    FFolderView->SetDataFolder(FFolderOptions->FDataFolder);
    // An empty saved filter keeps the combobox's current choice instead of blanking it.
    if (!FFolderOptions->FFilter.empty())
        FFolderView->SetFilter(FFolderOptions->FFilter);
    FFolderView->SetRecursive(FFolderOptions->FRecursive);
    // SetFileNameAsColumn and SetMoveFiles also set the enabled state of their dependent controls,
    // which a plain setChecked would not.
    FFolderView->SetFileNameAsColumn(FFolderOptions->FFileNameAsColumn);
    FFolderView->SetWithoutExt(FFolderOptions->FWithoutExt);
    FFolderView->SetMoveFiles(FFolderOptions->FMoveFiles);
    FFolderView->SetMoveToFolder(FFolderOptions->FMoveToFolder);
    FFolderView->SetFileCount(FFolderOptions->GetItemCount());
    std::string First;
    FFolderOptions->GetFirstFile(First);
    FFolderView->SetFirstFile(First);
}

} // namespace quill::ui
