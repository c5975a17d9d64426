#pragma once
// Keeps the controllers of a session window in page order and runs them over the session's
// options objects. The controllers belong to the window; this keeps references only.
#include <vector>

namespace quill {

// What the mapper needs of one page controller (the window layer implements it).
class TSessionFormController {
public:
    virtual ~TSessionFormController() = default;
    virtual void ModelsToControls() = 0;
    virtual void ControlsToModels() = 0;
    // Shows its own message and returns false when the page's input is not valid.
    virtual bool Validate() = 0;
};

class TConvertSessionFormMapper {
public:
    // Controller is lent and must outlive the mapper's use of it.
    void Add(TSessionFormController& Controller) { FControllers.push_back(&Controller); }
    void Clear() { FControllers.clear(); }

    void ModelsToControls();
    void ControlsToModels();
    // False at the first controller that is not valid (the later ones are not asked).
    bool ValidateAll();

private:
    std::vector<TSessionFormController*> FControllers;
};

} // namespace quill
