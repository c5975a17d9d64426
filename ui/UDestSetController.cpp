/*
 * Wires destination controllers to their typed options: each SetOptions stores the generic pointer
 * through the base and a checked typed pointer. The one-item set controller owns a single
 * destination controller, which may be null, and hands it options, source options, binding and the
 * source-changed and view-result requests.
 */
#include "ui/UDestSetController.h"

#include "engine/UDestSetOptions.h"
#include "engine/USourceSetOptions.h"

namespace quill::ui {

void TDestController::SetOptions(TDataConvertModel* Options)
{
    TDataConvertController::SetOptions(Options);
    // Null Options gives a null FDestOptions; options of another class raise through OptionsCast.
    FDestOptions = OptionsCast<TDestOptions>(Options, "TDestOptions");
}

void TDestSetController::SetOptions(TDataConvertModel* Options)
{
    TDataConvertController::SetOptions(Options);
    FDestSet = OptionsCast<TDestSetOptions>(Options, "TDestSetOptions");
}

T1ItemDestSetController::T1ItemDestSetController(std::string ItemType, std::unique_ptr<TDestController> Dest)
    : TDestSetController(std::move(ItemType)), FDest(std::move(Dest))
{
    if (FDest) {
        // Edits on the item page run this controller's ViewChanged, so they reach the set's owner
        // too.
        FDest->SetOnChange([this](TSender Sender) { ViewChanged(Sender); });
        // Registered so loading, saving and validation reach the item; FDest keeps ownership.
        AddSubController(*FDest);
    }
}

T1ItemDestSetController::~T1ItemDestSetController() = default;

void T1ItemDestSetController::SetOptions(TDataConvertModel* Options)
{
    TDestSetController::SetOptions(Options);
    // The base SetOptions must run first so FDestSet is already set when its ItemOptions are
    // handed down.
    if (FDest)
        FDest->SetOptions(FDestSet != nullptr ? &FDestSet->ItemOptions() : nullptr);
}

void T1ItemDestSetController::SetSourceSet(TSourceSetOptions* SourceSet)
{
    TDestSetController::SetSourceSet(SourceSet);
    if (FDest)
        FDest->SetSourceOptions(SourceSet != nullptr ? &SourceSet->ItemOptions() : nullptr);
}

void T1ItemDestSetController::InitUIForSubControllers()
{
    if (FDest)
        FDest->BindUIPackage(FUIPackage);
}

void T1ItemDestSetController::SourceChanged()
{
    if (FDest)
        FDest->SourceChanged();
}

void T1ItemDestSetController::ViewResult()
{
    if (FDest)
        FDest->ViewResult();
}

} // namespace quill::ui
