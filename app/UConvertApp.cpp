/*
 * Builds the conversion framework's objects in Construct after the singleton is recorded, and
 * undoes the registration when building fails. The session manager talks to a forwarding dialogs
 * object, which the window retargets through SetSessionDialogs.
 */
#include "app/UConvertApp.h"

#include "app/UBatchFileCreator.h"
#include "platform/UQuillError.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

TConvertApp& TConvertApp::Instance()
{
    // The cast yields null both when no app exists and when the app is not a TConvertApp.
    auto* App = dynamic_cast<TConvertApp*>(FInstance);
    if (App == nullptr)
        throw EQuillError("TConvertApp not create.");
    return *App;
}

namespace {

// The session manager's dialogs until the window sets its own: nothing is asked, nothing saved.
class TForwardingSessionDialogs : public TSessionDialogs {
public:
    // With no target, questions answer no and the save dialog reports that nothing was saved.
    bool AskYesNo(const std::string& Question) override { return FTarget != nullptr && FTarget->AskYesNo(Question); }
    bool ExecuteSaveDialog(TConvertSession& Session, std::string& FileName, bool& MakeBatchFile) override
    {
        return FTarget != nullptr && FTarget->ExecuteSaveDialog(Session, FileName, MakeBatchFile);
    }
    void ShowBatchFileDialog(const std::string& SessionFile) override
    {
        if (FTarget != nullptr)
            FTarget->ShowBatchFileDialog(SessionFile);
    }
    TSessionDialogs* FTarget = nullptr;
};

} // namespace

TConvertApp::~TConvertApp() = default;

void TConvertApp::SetSessionDialogs(TSessionDialogs* Dialogs)
{
    // Before Construct there is no forwarder, so the call does nothing. The static_cast holds
    // because Construct only ever stores a TForwardingSessionDialogs.
    if (FSessionDialogs)
        static_cast<TForwardingSessionDialogs&>(*FSessionDialogs).FTarget = Dialogs;
}

void TConvertApp::Construct()
{
    RegisterInstance();
    try {
        CreateSessionObjectFactory();
        CreateObjectFactories();
        FBatchFileCreator = std::make_unique<TLogonBatchFileCreator>();
        FBatchFileCreator->SetSourceLogonOption(GetSourceLogonOption());
        FBatchFileCreator->SetDestLogonOption(GetDestLogonOption());
        FSessionDialogs = std::make_unique<TForwardingSessionDialogs>();
        // Because FSessionManager is declared after the factory and the forwarder, it is destroyed
        // before them.
        FSessionManager = std::make_unique<TSessionManager>(*FSessionObjectFactory, *FSessionDialogs);
    } catch (const EAbort&) {
        UnregisterInstance();
        throw;
    } catch (const std::exception& E) {
        // Any failure other than EAbort is reported once here, then turned into a quiet EAbort.
        ReportFatal(E.what());
        UnregisterInstance();
        throw EAbort();
    }
}

} // namespace quill
