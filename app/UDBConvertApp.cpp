#include "app/UDBConvertApp.h"

#include "platform/UDBType.h"
#include "platform/UQuillError.h"

namespace quill {

TDBConvertApp::~TDBConvertApp()
{
    if (FInstance == this)
        FreeObjectFactories();
}

TDBConvertApp& TDBConvertApp::Instance()
{
    auto* App = dynamic_cast<TDBConvertApp*>(FInstance);
    if (App == nullptr)
        throw EQuillError("TDBConvertApp not create.");
    return *App;
}

void TDBConvertApp::GetSourceDBType()
{
    const std::string Name = InternalName();
    const std::size_t To = Name.find("To");
    FSourceDBType = NormalizeDBType(To == std::string::npos ? Name : Name.substr(0, To));
}

void TDBConvertApp::GetDestDBType()
{
    const std::string Name = InternalName();
    const std::size_t To = Name.find("To");
    FDestDBType = NormalizeDBType(To == std::string::npos ? std::string() : Name.substr(To + 2));
}

void TDBConvertApp::CreateObjectFactories()
{
    GetSourceDBType();
    GetDestDBType();
}

void TDBConvertApp::FreeObjectFactories() {}

void TDBConvertApp::GetSystemInfo(std::string& Text)
{
    TConvertApp::GetSystemInfo(Text);
    // No database side is connected before the database layer exists; the version lines of
    // connected sides are appended here once it does.
}

void TDBConvertApp::GetSourceDBInfo(std::string& Text) { Text.clear(); }

void TDBConvertApp::GetDestDBInfo(std::string& Text) { Text.clear(); }

} // namespace quill
