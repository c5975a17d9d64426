/*
 * Ties the row-selection and miscellaneous option pages to their option objects. Each controller
 * casts the shared options and UI package to its own types; ViewToOptions and OptionsToView copy
 * values between them and do nothing until both exist. The rows view hides the count and skip
 * controls unless a part of the rows is chosen. The misc controller keeps the log file edit
 * read-only and checks each path set from outside by opening it for append. A scoped flag marks
 * the controller's own fills of the edit, so they are not taken as user choices.
 */
#include "ui/UConvertRowsSelectController.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "platform/UFolders.h"
#include "ui/UConvertUIPackages.h"

namespace quill::ui {

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& Package) : FPackage(Package)
{
    // Any entry but the first shows the count and skip controls, and listeners are told after.
    RegisterEvent(Package.ConvertRows, "OnChange", &QComboBox::currentIndexChanged, [this](TSender Sender) {
        ShowPartControls(FPackage.ConvertRows->currentIndex() != 0);
        NotifyChange(Sender);
    });
    RegisterEvent(Package.ConvertRowCount, "OnChange", &QSpinBox::valueChanged,
                  [this](TSender Sender) { NotifyChange(Sender); });
    RegisterEvent(Package.SkipRows, "OnChange", &QSpinBox::valueChanged,
                  [this](TSender Sender) { NotifyChange(Sender); });
    // Events are off while the defaults are set, so construction notifies no one.
    TViewEventsDisabled Quiet(this);
    if (Package.ConvertRows->count() > 0)
        Package.ConvertRows->setCurrentIndex(0);
    ShowPartControls(false);
}

void TConvertRowsSelectView::ShowPartControls(bool Shown)
{
    FPackage.ConvertRowCount->setVisible(Shown);
    FPackage.SkipRows->setVisible(Shown);
    FPackage.SkipRowsLabel->setVisible(Shown);
}

void TConvertRowsSelectController::SetOptions(TDataConvertModel* Options)
{
    TDataConvertController::SetOptions(Options);
    FRowsSelect = OptionsCast<TConvertRowsSelectOptions>(Options, "TConvertRowsSelectOptions");
}

void TConvertRowsSelectController::CreateView()
{
    auto* Package = UIPackageCast<TConvertRowsSelectUIPackage>(FUIPackage, "TPartUIPackage",
                                                               "TConvertRowsSelectUIPackage");
    if (Package == nullptr)
        return;
    auto View = std::make_unique<TConvertRowsSelectView>(*Package);
    FRowsView = View.get();
    SetView(std::move(View));
}

void TConvertRowsSelectController::ViewToOptions()
{
    if (FRowsView == nullptr || FRowsSelect == nullptr)
        return;
    const TConvertRowsSelectUIPackage& P = FRowsView->Package();
    FRowsSelect->FLoadRowsType = P.ConvertRows->currentText().toStdString();
    // With "All" the stored count is 0, whatever the spin box shows.
    FRowsSelect->FLoadRows = FRowsSelect->FLoadRowsType == "All" ? 0 : P.ConvertRowCount->value();
    FRowsSelect->FSkipRows = P.SkipRows->value();
}

void TConvertRowsSelectController::OptionsToView()
{
    if (FRowsView == nullptr || FRowsSelect == nullptr)
        return;
    TViewEventsDisabled Quiet(FRowsView);
    const TConvertRowsSelectUIPackage& P = FRowsView->Package();
    // Case-insensitive whole-text match; an unknown type leaves the combo and the shown controls
    // as they were, while count and skip are still written.
    const int Index = P.ConvertRows->findText(QString::fromStdString(FRowsSelect->FLoadRowsType), Qt::MatchFixedString);
    if (Index >= 0) {
        P.ConvertRows->setCurrentIndex(Index);
        FRowsView->ShowPartControls(FRowsSelect->IsPart());
    }
    P.ConvertRowCount->setValue(FRowsSelect->FLoadRows);
    P.SkipRows->setValue(FRowsSelect->FSkipRows);
}

std::string CheckLogFileWritable(const std::string& FileName)
{
    // "a" creates a missing file and never truncates an existing one; nothing is written.
    errno = 0;
    std::FILE* File = std::fopen(FileName.c_str(), "a");
    if (File == nullptr)
        return errno != 0 ? std::strerror(errno) : "can not open the file";
    if (std::fclose(File) != 0)
        return std::strerror(errno);
    return {};
}

namespace {

// Set while the controller fills the log file edit: that is not a choice of the user.
struct TFilling {
    // Restores the previous value rather than false, so a nested guard leaves an outer one's flag
    // set.
    explicit TFilling(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TFilling() { FFlag = FOld; }
    TFilling(const TFilling&) = delete;
    TFilling& operator=(const TFilling&) = delete;
    bool& FFlag;
    bool FOld;
};

} // namespace

void TConvertMiscController::SetOptions(TDataConvertModel* Options)
{
    TDataConvertController::SetOptions(Options);
    FMisc = OptionsCast<TConvertMiscOptions>(Options, "TConvertMiscOptions");
}

QString TConvertMiscController::DefaultLogFileName()
{
    return QString::fromStdString(GetAppDataFolder(ProductName)) + QDate::currentDate().toString("yyyyMMdd") + ".log";
}

void TConvertMiscController::CreateView()
{
    FPackage = UIPackageCast<TConvertMiscUIPackage>(FUIPackage, "TPartUIPackage", "TConvertMiscUIPackage");
    if (FPackage == nullptr)
        return;
    // Read-only, so the text changes only through code; the textChanged handler below sends any
    // such change made outside a guard to SetLogFile.
    FPackage->LogFile->setReadOnly(true);
    {
        TFilling Guard(FFilling);
        FPackage->LogFile->setText(DefaultLogFileName());
    }
    // FConnections.get() is the context, so the connection ends when that object is destroyed.
    QObject::connect(FPackage->LogFile, &QLineEdit::textChanged, FConnections.get(), [this](const QString& Text) {
        if (!FFilling && !Text.isEmpty())
            SetLogFile(Text);
    });
}

bool TConvertMiscController::SetLogFile(const QString& FileName)
{
    // An empty name skips the check and succeeds, clearing the edit below if it held text.
    const std::string Error = FileName.isEmpty() ? std::string() : CheckLogFileWritable(FileName.toStdString());
    // The guard spans the clear or set below, so those changes do not re-enter SetLogFile through
    // textChanged.
    TFilling Guard(FFilling);
    if (!Error.empty()) {
        ShowMessage("Can not create log file \"" + FileName + "\": " + QString::fromStdString(Error) +
                    ", please select another file.");
        if (FPackage != nullptr)
            FPackage->LogFile->clear();
        return false;
    }
    if (FPackage != nullptr && FPackage->LogFile->text() != FileName)
        FPackage->LogFile->setText(FileName);
    return true;
}

void TConvertMiscController::ShowMessage(const QString& Text)
{
    // A set hook replaces the message box.
    if (FShowMessage) {
        FShowMessage(Text);
        return;
    }
    QWidget* Parent = FPackage != nullptr ? FPackage->LogFile->window() : nullptr;
    QMessageBox::information(Parent, QApplication::applicationDisplayName(), Text);
}

void TConvertMiscController::ViewToOptions()
{
    if (FPackage == nullptr || FMisc == nullptr)
        return;
    FMisc->FErrorsToAllow = FPackage->ErrorsToAllow->value();
    FMisc->FLogFile = FPackage->LogFile->text().toStdString();
}

void TConvertMiscController::OptionsToView()
{
    if (FPackage == nullptr || FMisc == nullptr)
        return;
    // Guarded so a stored log file name being loaded is neither checked nor treated as a user
    // choice.
    TFilling Guard(FFilling);
    FPackage->ErrorsToAllow->setValue(FMisc->FErrorsToAllow);
    FPackage->LogFile->setText(QString::fromStdString(FMisc->FLogFile));
}

} // namespace quill::ui
