/*
 * Connects each source-set controller to the sub-controllers it owns, and gives each of them its
 * share of the set's options and UI package. A 1-to-1 set has a single item source controller. An
 * N-to-1 set has a choice controller and, optionally, an item source controller that shows the
 * set's first file. SetOptions passes each sub-controller its part of the options, or null when
 * the options are not of the expected type. InitUIForSubControllers binds each sub-controller to a
 * package or a package part. Change events from the sub-controllers reach ViewChanged; the
 * exception is the N-to-1 choice, which goes to ChoiceChanged when an item source exists.
 */
#include "ui/USourceSetController.h"

#include "engine/USourceSetOptions.h"
#include "ui/UConvertUIPackages.h"

namespace quill::ui {

void TSourceSetController::SetOptions(TDataConvertModel* Options)
{
    TDataConvertController::SetOptions(Options);
    // FSourceSet becomes null when the cast fails; the subclasses check for this before reading
    // item options.
    FSourceSet = OptionsCast<TSourceSetOptions>(Options, "TSourceSetOptions");
}

T1ItemSourceSetController::T1ItemSourceSetController(std::string ItemType, std::unique_ptr<TSourceController> Source)
    : TSourceSetController(std::move(ItemType)), FSource(std::move(Source))
{
    if (FSource) {
        // An edit on the item page is reported as a view change of this set controller.
        FSource->SetOnChange([this](TSender Sender) { ViewChanged(Sender); });
        AddSubController(*FSource);
    }
}

T1ItemSourceSetController::~T1ItemSourceSetController() = default;

void T1ItemSourceSetController::SetOptions(TDataConvertModel* Options)
{
    TSourceSetController::SetOptions(Options);
    if (FSource)
        FSource->SetOptions(FSourceSet != nullptr ? &FSourceSet->ItemOptions() : nullptr);
}

void T1ItemSourceSetController::InitUIForSubControllers()
{
    if (FSource)
        FSource->BindUIPackage(FUIPackage);
}

TNItemSourceSetController::TNItemSourceSetController(std::string ItemType, std::string SetType,
                                                     std::unique_ptr<TDataConvertController> Choice,
                                                     std::unique_ptr<TSourceController> ItemSource)
    : TSourceSetController(std::move(ItemType)), FSetType(std::move(SetType)), FChoice(std::move(Choice)),
      FItemSource(std::move(ItemSource))
{
    if (FChoice) {
        // With an item source, a choice change has to re-point that source at the first file, so
        // it goes to ChoiceChanged rather than ViewChanged.
        if (FItemSource)
            FChoice->SetOnChange([this](TSender Sender) { ChoiceChanged(Sender); });
        else
            FChoice->SetOnChange([this](TSender Sender) { ViewChanged(Sender); });
        AddSubController(*FChoice);
    }
    if (FItemSource) {
        // The set type is given before any options or UI reach the item source.
        FItemSource->SetSetType(FSetType);
        FItemSource->SetOnChange([this](TSender Sender) { ViewChanged(Sender); });
        AddSubController(*FItemSource);
    }
}

TNItemSourceSetController::~TNItemSourceSetController() = default;

void TNItemSourceSetController::SetOptions(TDataConvertModel* Options)
{
    TSourceSetController::SetOptions(Options);
    FNItemSourceSet = OptionsCast<TNItemSourceSetOptions>(Options, "TNItemSourceSetOptions");
    if (FChoice)
        FChoice->SetOptions(FNItemSourceSet != nullptr ? &FNItemSourceSet->Choice() : nullptr);
    if (FItemSource)
        FItemSource->SetOptions(FNItemSourceSet != nullptr ? &FNItemSourceSet->ItemOptions() : nullptr);
}

void TNItemSourceSetController::InitUIForSubControllers()
{
    auto* Package = UIPackageCast<TNItemSourceSetUIPackage>(FUIPackage, "TPartUIPackage", "TNItemSourceSetUIPackage");
    // If the package is of the wrong type, neither sub-controller is bound.
    if (Package == nullptr)
        return;
    if (FChoice)
        FChoice->BindUIPackage(Package->ChoicePart());
    if (FItemSource)
        FItemSource->BindUIPackage(Package->ItemPart());
}

void TNItemSourceSetController::ChoiceChanged(TSender /*Sender*/)
{
    // Without an item source or N-to-1 options there is nothing to update.
    if (!FItemSource || FNItemSourceSet == nullptr)
        return;
    FItemSource->SetSourceFile(FNItemSourceSet->Choice().FirstFile());
}

void TNItemSourceSetController::ApplyChoice()
{
    if (FChoice)
        FChoice->Apply();
}

} // namespace quill::ui
