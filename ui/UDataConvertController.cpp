/*
 * Implements the controller's call orders: binding keeps the package before the view is made and
 * binds sub-controllers last, loading fills this view before the children's, saving lets the
 * children write before this one, and validation stops at the first failure. Load and save errors
 * reach the log with the class name, while callers get only a fixed message.
 */
#include "ui/UDataConvertController.h"

#include <exception>

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "ui/UUIPackage.h"

namespace quill::ui {

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers()
{
    // A controller with sub-controllers that kept this version would leave them unbound, so the
    // mistake surfaces as an error at bind time.
    if (!FSubControllers.empty())
        throw EQuillError("Should inherited InitUIForSubControllers for " + ClassName());
}

void TDataConvertController::BindUIPackage(TPartUIPackage* Package)
{
    // Set before CreateView because an override builds its view from the bound package.
    FUIPackage = Package;
    CreateView();
    // The base CreateView makes no view, so FView may still be null here and the change hook is
    // attached only when a view exists.
    if (FView)
        FView->SetOnChange([this](TSender Sender) { ViewChanged(Sender); });
    InitUIForSubControllers();
}

void TDataConvertController::DoChange(TSender Sender)
{
    // With no handler the options' Refresh is skipped as well, not only the notification.
    if (!FOnChange)
        return;
    if (FOptions != nullptr)
        FOptions->Refresh();
    FOnChange(Sender);
}

void TDataConvertController::ViewChanged(TSender Sender)
{
    ViewToOptions();
    DoChange(Sender);
}

void TDataConvertController::LoadSessionOptions()
{
    try {
        OptionsToView();
        for (TDataConvertController* Sub : FSubControllers)
            Sub->LoadSessionOptions();
    } catch (const std::exception& E) {
        TLog::Logger().Error("Class: " + ClassName() + ".LoadSessionOptions, " + E.what());
        // The exception's own text goes only to the log; the caller sees this fixed message.
        throw EQuillError("Can not load session");
    }
}

void TDataConvertController::SaveSessionOptions()
{
    try {
        for (TDataConvertController* Sub : FSubControllers)
            Sub->SaveSessionOptions();
        ViewToOptions();
    } catch (const std::exception& E) {
        TLog::Logger().Error("Class: " + ClassName() + ".SaveSessionOptions, " + E.what());
        throw EQuillError("Can not save session");
    }
}

bool TDataConvertController::IsValid()
{
    if (FView && !FView->Validate())
        return false;
    if (!CheckOptions())
        return false;
    for (TDataConvertController* Sub : FSubControllers)
        if (!Sub->IsValid())
            return false;
    return true;
}

void TDataConvertController::Apply()
{
    SaveSessionOptions();
    // A null sender marks the change as coming from Apply rather than from a control.
    DoChange(nullptr);
}

} // namespace quill::ui
