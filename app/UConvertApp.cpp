#include "app/UConvertApp.h"

#include "platform/UQuillError.h"

namespace quill {

TConvertApp& TConvertApp::Instance()
{
    auto* App = dynamic_cast<TConvertApp*>(FInstance);
    if (App == nullptr)
        throw EQuillError("TConvertApp not create.");
    return *App;
}

void TConvertApp::Construct()
{
    RegisterInstance();
    try {
        CreateSessionObjectFactory();
        CreateObjectFactories();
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
