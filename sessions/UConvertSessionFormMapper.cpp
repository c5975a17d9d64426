/*
 * Runs each lent page controller in the order added, copying between models and controls, and
 * stops validation at the first page that refuses.
 */
#include "sessions/UConvertSessionFormMapper.h"

namespace quill {

void TConvertSessionFormMapper::ModelsToControls()
{
    for (TSessionFormController* C : FControllers)
        C->ModelsToControls();
}

void TConvertSessionFormMapper::ControlsToModels()
{
    for (TSessionFormController* C : FControllers)
        C->ControlsToModels();
}

bool TConvertSessionFormMapper::ValidateAll()
{
    for (TSessionFormController* C : FControllers)
        if (!C->Validate())
            return false;
    // With no controllers added, validation passes.
    return true;
}

} // namespace quill
