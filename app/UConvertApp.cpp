#include "app/UConvertApp.h"

#include "app/UBatchFileCreator.h"
#include "platform/UQuillError.h"
#include "sessions/USessionObjectFactory.h"

namespace quill {

TConvertApp& TConvertApp::Instance()
{
    auto* App = dynamic_cast<TConvertApp*>(FInstance);
    if (App == nullptr)
        throw EQuillError("TConvertApp not create.");
    return *App;
}

TConvertApp::~TConvertApp() = default;

void TConvertApp::Construct()
{
    RegisterInstance();
    try {
        CreateSessionObjectFactory();
        CreateObjectFactories();
        FBatchFileCreator = std::make_unique<TLogonBatchFileCreator>();
        FBatchFileCreator->SetSourceLogonOption(GetSourceLogonOption());
        FBatchFileCreator->SetDestLogonOption(GetDestLogonOption());
    } catch (const EAbort&) {
        UnregisterInstance();
        throw;
    } catch (const std::exception& E) {
        ReportFatal(E.what());
        UnregisterInstance();
        throw EAbort();
    }
}

} // namespace quill
