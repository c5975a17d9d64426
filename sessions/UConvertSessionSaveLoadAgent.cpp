/*
 * Connects one session, its form mapper and the session manager. Load fills the session from a
 * file and then pushes it into the controls, while Save and SaveIfChanged copy the controls into
 * the options before the manager saves.
 */
#include "sessions/UConvertSessionSaveLoadAgent.h"

#include <exception>

#include "engine/UConvertSession.h"
#include "logging/ULog.h"
#include "sessions/UConvertSessionFormMapper.h"
#include "sessions/USessionManager.h"

namespace quill {

void TConvertSessionSaveLoadAgent::Load(const std::string& FileName)
{
    FSession.LoadFromFile(FileName);
    FMapper.ModelsToControls();
}

bool TConvertSessionSaveLoadAgent::Save()
{
    if (!FMapper.ValidateAll())
        return false;
    FMapper.ControlsToModels();
    return FManager.SaveAs(FSession);
}

bool TConvertSessionSaveLoadAgent::SaveIfChanged()
{
    try {
        // The controls are copied first so that the change check sees what the user sees.
        // Validation runs only once saving is wanted, so an unchanged or declined session may
        // close even with an invalid page.
        FMapper.ControlsToModels();
        if (!FManager.AskSave(FSession))
            return true;
        if (!FMapper.ValidateAll())
            return false;
        return FManager.SaveAs(FSession);
    } catch (const std::exception& E) {
        // A window that could never close would be worse; the failure goes to the log.
        TLog::Logger().Error("TConvertSessionSaveLoadAgent.SaveIfChanged: " + std::string(E.what()));
        return true;
    }
}

} // namespace quill
