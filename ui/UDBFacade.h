#pragma once
// The main window's view of the destination logon: Logon shows the logon dialog, which may
// switch the destination kind (and with it the factory).
#include <functional>
#include <string>

class QWidget;

namespace quill {
class TDBObjectFactory;
} // namespace quill

namespace quill::ui {

class TDBFacade {
public:
    using TKindSwitcher = std::function<TDBObjectFactory*(const std::string& DBKind)>;
    TDBFacade(TDBObjectFactory* Factory, TKindSwitcher Switcher) : FFactory(Factory), FSwitcher(std::move(Switcher)) {}

    // Logs off, then the logon dialog; whether the destination is connected afterwards.
    bool Logon(QWidget* Parent);
    // Whether the connection is closed afterwards.
    bool Logoff();
    bool IsConnected() const;
    // The destination factory (another one after the user switched kinds).
    TDBObjectFactory* Factory() const { return FFactory; }

private:
    TDBObjectFactory* FFactory;
    TKindSwitcher FSwitcher;
};

} // namespace quill::ui
