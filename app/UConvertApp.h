#pragma once
#include <memory>

#include "app/UBatchFileCreator.h"
#include "app/UDataApp.h"
#include "sessions/USessionManager.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

class TDBLogonOption;

// Adds the construction order of the conversion framework: the object factories are built
// right after the singleton is recorded, and a failure there ends the process before it runs.
class TConvertApp : public TDataApp {
public:
    // The singleton as a TConvertApp; raises "TConvertApp not create." otherwise.
    static TConvertApp& Instance();

    ~TConvertApp() override;

    // For database readers, which would render dates as "yyyy-mm-dd" when it is true; this program
    // reads no database, so it stays false and is kept for a reader kind to consult.
    virtual bool UseStandardDateTimeText() { return false; }

    TSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory.get(); }
    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator.get(); }
    // Saving sessions from the window. Its questions and dialogs go to the dialogs the window
    // sets; without them (command-line mode) nothing is asked and nothing is saved.
    TSessionManager* SessionManager() const { return FSessionManager.get(); }
    // Dialogs is lent and must outlive its use; null removes them.
    void SetSessionDialogs(TSessionDialogs* Dialogs);

protected:
    TConvertApp() = default;
    // Second half of construction (virtual calls are not dispatched from a constructor):
    // records the singleton, then creates the factories. A failure is reported (error report
    // or standard error) and ends in a quiet EAbort.
    void Construct();

    virtual void CreateObjectFactories() = 0;
    virtual void FreeObjectFactories() = 0;
    virtual void CreateSessionObjectFactory() = 0;
    virtual TDBLogonOption* GetSourceLogonOption() = 0;
    virtual TDBLogonOption* GetDestLogonOption() = 0;

    std::unique_ptr<TSessionObjectFactory> FSessionObjectFactory;
    std::unique_ptr<TLogonBatchFileCreator> FBatchFileCreator;
    std::unique_ptr<TSessionDialogs> FSessionDialogs; // forwards to the window's dialogs
    std::unique_ptr<TSessionManager> FSessionManager;
};

} // namespace quill
