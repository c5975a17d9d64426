#include "db/UDBLogon.h"

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"

namespace quill {

TDBLogon::TDBLogon(const std::string& DBType)
    : FDBType(DBType),
      FConnection(TDBObjectFactory::CreateConnection(DBType)),
      FLogonOption(TDBObjectFactory::CreateDBLogonOption(DBType))
{
    FLogonOption->PrepareConnection(*FConnection);
}

TDBLogon::~TDBLogon() = default;

std::string TDBLogon::TargetText() const
{
    return FConnection->Database().empty() ? FConnection->Server() : FConnection->Database();
}

void TDBLogon::Open(const std::string& Via)
{
    try {
        FConnection->Open();
    } catch (const EQuillError& E) {
        throw EQuillError("Can not via " + Via + " login database " + TargetText() + ". " + E.what());
    }
}

bool TDBLogon::LogonByIni(const std::string& FileName, const std::string& Section)
{
    FConnection->Close();
    FLogonOption->LoadFromIni(FileName, Section);
    FLogonOption->AssignToConnections(*FConnection);
    if (FLogonOption->UseSSH)
        throw EQuillError("Can not via ini login database " + TargetText() +
                          ". At SSH connect: SSH tunnels are not supported by this version; "
                          "turn UseSSH off to connect without a tunnel.");
    Open("ini");
    const bool Ok = FConnection->Connected();
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

bool TDBLogon::LogonByCmdParams(const TNameValueList& Params)
{
    FConnection->Close();
    FLogonOption->LoadFromCmdParams(Params);
    FLogonOption->WriteToConnection(*FConnection);
    Open("cmd");
    const bool Ok = FConnection->Connected();
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

bool TDBLogon::LogonByOption()
{
    FConnection->Close();
    FLogonOption->AssignToConnections(*FConnection);
    if (FLogonOption->UseSSH)
        throw EQuillError("SSH tunnels are not supported by this version; turn UseSSH off to connect without a tunnel.");
    FConnection->Open();
    const bool Ok = FConnection->Connected();
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

void TDBLogon::Logoff()
{
    FConnection->Close();
}

bool TDBLogon::CheckConnection()
{
    const std::string TestSQL = TDBObjectFactory::CreateDBHelper(FConnection->ProviderName())->GetTestSQL();
    bool Works = false;
    if (TestSQL.empty()) {
        Works = FConnection->Connected();
    } else if (FConnection->Connected()) {
        try {
            auto Query = FConnection->OpenQuery(TestSQL);
            Query->Fetch();
            Works = true;
        } catch (const EQuillError& E) {
            TLog::Logger().Debug("CheckConnection: " + std::string(E.what()));
        }
    }
    if (!Works) {
        try {
            FConnection->Open();
        } catch (const EQuillError& E) {
            TLog::Logger().Error(E.what());
        }
    }
    return FConnection->Connected();
}

std::string TDBLogon::GetConnectionName() const
{
    return FLogonOption->GetConnectionName(*FConnection);
}

} // namespace quill
