/*
 * Logs the destination on and off through the factory's logon object. Logon runs the modal logon
 * dialog and then adopts the dialog's factory, since the user may switch kinds there.
 */
#include "ui/UDBFacade.h"

#include "db/UDBConnection.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "ui/ULogonForms.h"

namespace quill::ui {

bool TDBFacade::Logon(QWidget* Parent)
{
    if (FFactory == nullptr)
        return false;
    FFactory->GetDBLogon().Logoff();
    TLogonDlg Dialog(*FFactory, FSwitcher, Parent);
    Dialog.exec();
    // Taken even when the logon failed, so a switched kind survives a cancelled dialog.
    FFactory = Dialog.Factory();
    if (!IsConnected())
        return false;
    FFactory->GetDBLogon().LogonOption().AfterLogon(FFactory->GetConnection());
    return true;
}

bool TDBFacade::Logoff()
{
    if (FFactory == nullptr)
        return true;
    FFactory->GetDBLogon().Logoff();
    return !FFactory->GetConnection().Connected();
}

bool TDBFacade::IsConnected() const
{
    return FFactory != nullptr && FFactory->GetConnection().Connected();
}

} // namespace quill::ui
