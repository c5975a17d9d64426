#pragma once
// Loading and saving the session of one open session window: the session's options objects on
// one side, the window's controllers (through the form mapper) on the other.
#include <string>

namespace quill {

class TConvertSession;
class TConvertSessionFormMapper;
class TSessionManager;

class TConvertSessionSaveLoadAgent {
public:
    // All three are lent and must outlive the agent.
    TConvertSessionSaveLoadAgent(TConvertSession& Session, TConvertSessionFormMapper& Mapper, TSessionManager& Manager)
        : FSession(Session), FMapper(Mapper), FManager(Manager)
    {
    }

    // Loads the session from the file and shows it in the controls.
    void Load(const std::string& FileName);
    // Validates every page, takes the controls into the options and saves under a name the user
    // picks. False when a page is not valid or nothing was saved.
    bool Save();
    // When the window is about to close: whether it may close. It may when the session need
    // not be saved, or was saved; it may not when a page is invalid or saving was cancelled.
    // A failure inside is logged and lets the window close.
    bool SaveIfChanged();

private:
    TConvertSession& FSession;
    TConvertSessionFormMapper& FMapper;
    TSessionManager& FManager;
};

} // namespace quill
