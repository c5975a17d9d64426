#pragma once
// A controller connects one options object of a session with one view: it copies the options
// into the view, copies the view back, passes changes on and may own sub-controllers.
//
// A user edit runs: the view's NotifyChange -> ViewChanged (view to options, the options'
// Refresh) -> the owner's handler (a parent controller's ViewChanged, or the session view
// configuration, which tells the other parts of the session).
#include <memory>
#include <string>
#include <vector>

#include "sessions/UConvertSessionFormMapper.h"
#include "ui/UDataConvertView.h"

namespace quill {
class TDataConvertModel;
} // namespace quill

namespace quill::ui {

class TPartUIPackage;

class TDataConvertController : public TSessionFormController {
public:
    TDataConvertController() = default;
    ~TDataConvertController() override;
    TDataConvertController(const TDataConvertController&) = delete;
    TDataConvertController& operator=(const TDataConvertController&) = delete;

    // --- virtual operations, in slot order ---
    // Copies the view into the options (nothing here).
    virtual void ViewToOptions() {}
    // Copies the options into the view (nothing here); overrides fill with the view's events
    // disabled (TViewEventsDisabled).
    virtual void OptionsToView() {}
    // Makes the view from the bound package (none here).
    virtual void CreateView() {}
    // Binds the sub-controllers to their packages. A controller with sub-controllers must
    // override it: this one raises "Should inherited InitUIForSubControllers for <class>".
    virtual void InitUIForSubControllers();
    virtual bool CheckOptions() { return true; }
    // Keeps the options; overrides also keep them under their own type (a checked downcast).
    virtual void SetOptions(TDataConvertModel* Options) { FOptions = Options; }

    virtual std::string ClassName() const { return "TDataConvertController"; }

    // --- operations ---
    // Keeps Package, makes the view, connects its change to ViewChanged, binds the sub-controllers.
    void BindUIPackage(TPartUIPackage* Package);
    // The options' Refresh (when there are options), then the owner's handler; nothing when no
    // handler is set.
    void DoChange(TSender Sender);
    // ViewToOptions, then DoChange.
    void ViewChanged(TSender Sender);
    // OptionsToView here, then each sub-controller's, in order. Anything raised is logged as
    // "Class: <class>.LoadSessionOptions, <message>" and raised again as "Can not load session".
    void LoadSessionOptions();
    // Each sub-controller's SaveSessionOptions first, then ViewToOptions here; errors as above
    // with "SaveSessionOptions" and "Can not save session".
    void SaveSessionOptions();
    // False when the view does not validate, when CheckOptions fails, or at the first
    // sub-controller that is not valid (the later ones are not asked).
    bool IsValid();
    // SaveSessionOptions, then DoChange with no sender.
    void Apply();

    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    TPartUIPackage* UIPackage() const { return FUIPackage; }
    TDataConvertModel* Options() const { return FOptions; }
    TDataConvertView* View() const { return FView.get(); }
    const std::vector<TDataConvertController*>& SubControllers() const { return FSubControllers; }

    // The session form mapper's view of a controller.
    void ModelsToControls() override { LoadSessionOptions(); }
    void ControlsToModels() override { SaveSessionOptions(); }
    bool Validate() override { return IsValid(); }

protected:
    // Lends a sub-controller (its owner frees it; usually a member of the subclass).
    void AddSubController(TDataConvertController& Controller) { FSubControllers.push_back(&Controller); }
    void SetView(std::unique_ptr<TDataConvertView> View) { FView = std::move(View); }

    TNotifyEvent FOnChange;
    TPartUIPackage* FUIPackage = nullptr;
    TDataConvertModel* FOptions = nullptr;
    std::unique_ptr<TDataConvertView> FView;
    std::vector<TDataConvertController*> FSubControllers;
};

// Downcasts options for a controller's SetOptions; options of another class raise
// "Cast Error: TDataConvertModel to <Target>, Real type: <their class>".
template <typename T>
T* OptionsCast(TDataConvertModel* Options, const std::string& Target);

} // namespace quill::ui

#include "engine/UDataConvertModel.h"
#include "ui/UUIPackage.h"

namespace quill::ui {

template <typename T>
T* OptionsCast(TDataConvertModel* Options, const std::string& Target)
{
    if (Options == nullptr)
        return nullptr;
    T* Typed = dynamic_cast<T*>(Options);
    if (Typed == nullptr)
        RaiseCastError("TDataConvertModel", Target, Options->ClassName());
    return Typed;
}

} // namespace quill::ui
