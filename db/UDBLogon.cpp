/*
 * Brings one kind's connection up by three routes (session INI, command-line pairs, the option as
 * it stands). Each route first closes the connection and the tunnel, then fills the connection
 * from the option. It opens the tunnel when the route allows it, opens the connection and lets the
 * option run AfterLogon. OpenTunnel rewrites the connection's server so it points at the tunnel's
 * local end, and it keeps the name the user knows in FTunnelledName for GetConnectionName.
 */
#include "db/UDBLogon.h"

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/USSHConnection.h"
#include "platform/UStrings.h"

namespace quill {

TDBLogon::TDBLogon(const std::string& DBType)
    : FDBType(DBType), FConnection(TDBObjectFactory::CreateConnection(DBType)),
      FLogonOption(TDBObjectFactory::CreateDBLogonOption(DBType)), FTunnel(std::make_unique<TSSHConnection>())
{
    // The connection is prepared by its option once, before any logon route fills it.
    FLogonOption->PrepareConnection(*FConnection);
}

TDBLogon::~TDBLogon() = default;

std::string TDBLogon::TargetText() const
{
    return FConnection->Database().empty() ? FConnection->Server() : FConnection->Database();
}

void TDBLogon::Open(const std::string& Via, const std::string& Target)
{
    try {
        FConnection->Open();
    } catch (const EQuillError& E) {
        // Only EQuillError is wrapped; the original message follows the route and target, and any
        // other exception passes through unchanged.
        throw EQuillError("Can not via " + Via + " login database " + Target + ". " + E.what());
    }
}

void TDBLogon::OpenTunnel()
{
    // A server text host:port:name (Oracle's TCP/IP form) carries the port in the text, and its
    // descriptor is then built with 127.0.0.1 and the local port; other kinds have a port.
    const std::string Server = FConnection->Server();
    // For "gate:1521:ORCL", First is 4 and Second is 9, so the port text is substr(5, 4), "1521".
    // Without a second colon the connection's Port is used instead.
    const std::size_t First = Server.find(':');
    const std::size_t Second = First == std::string::npos ? std::string::npos : Server.find(':', First + 1);
    const int DestPort = Second == std::string::npos
                             ? FConnection->Port()
                             : static_cast<int>(StrToIntDef(Trim(Server.substr(First + 1, Second - First - 1)), 0));
    // A port text that is not a number also gives 0 and ends here.
    if (DestPort <= 0)
        throw EQuillError("the tunnel needs the database's server port (host:port:SID for Oracle); "
                          "a TNS alias or a database file cannot be carried through it.");
    const TSSHConnectionOption& Option = FLogonOption->SSHOption;
    FTunnel->HostName = Option.SSHHost;
    FTunnel->Port = Option.SSHPort;
    FTunnel->UserName = Option.SSHUserName;
    FTunnel->Password = Option.SSHPassword;
    FTunnel->DestPort = DestPort;
    FTunnel->Open();
    // The database is reached on the SSH host; the name shown is that, not 127.0.0.1.
    FConnection->SetServer(Second == std::string::npos ? Option.SSHHost : Option.SSHHost + Server.substr(First));
    FTunnelledName = FLogonOption->GetConnectionName(*FConnection) + " (SSH)";
    if (Second == std::string::npos) {
        FConnection->SetServer("127.0.0.1");
        FConnection->SetPort(FTunnel->LocalPort);
    } else {
        FConnection->SetServer("127.0.0.1:" + std::to_string(FTunnel->LocalPort) + Server.substr(Second));
    }
}

bool TDBLogon::LogonByIni(const std::string& FileName, const std::string& Section)
{
    const TIniFile Ini(FileName);
    return LogonByIni(Ini, Section);
}

bool TDBLogon::LogonByIni(const TIniFile& Ini, const std::string& Section)
{
    // Closing both first means a previous session's connection or tunnel never stays open under
    // the new settings.
    FConnection->Close();
    FTunnel->Close();
    FLogonOption->LoadFromIni(Ini, Section);
    FLogonOption->AssignToConnections(*FConnection);
    // Named as the user gave it, not by the tunnel's local end.
    const std::string Target = TargetText();
    if (FLogonOption->UseSSH) {
        try {
            OpenTunnel();
        } catch (const EQuillError& E) {
            throw EQuillError("Can not via ini login database " + Target + ". At SSH connect: " + E.what());
        }
    }
    try {
        Open("ini", Target);
    } catch (const EQuillError&) {
        // A failed open must not leave the tunnel running; the rethrow keeps the wrapped message.
        FTunnel->Close();
        throw;
    }
    const bool Ok = FConnection->Connected();
    // AfterLogon runs even when Connected is false after Open returned.
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

bool TDBLogon::LogonByCmdParams(const TNameValueList& Params)
{
    FConnection->Close();
    FTunnel->Close();
    FLogonOption->LoadFromCmdParams(Params);
    FLogonOption->WriteToConnection(*FConnection);
    // No tunnel is opened here, even if the loaded pairs set UseSSH.
    Open("cmd", TargetText());
    const bool Ok = FConnection->Connected();
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

bool TDBLogon::LogonByOption()
{
    FConnection->Close();
    FTunnel->Close();
    FLogonOption->AssignToConnections(*FConnection);
    // Unlike LogonByIni, tunnel and open errors pass through without the "Can not via" prefix.
    if (FLogonOption->UseSSH)
        OpenTunnel();
    try {
        FConnection->Open();
    } catch (const EQuillError&) {
        FTunnel->Close();
        throw;
    }
    const bool Ok = FConnection->Connected();
    FLogonOption->AfterLogon(*FConnection);
    return Ok;
}

void TDBLogon::Logoff()
{
    FConnection->Close();
    FTunnel->Close();
    FTunnelledName.clear();
}

bool TDBLogon::CheckConnection()
{
    // A helper is created on each call from the connection's provider name, only to obtain the
    // test statement.
    const std::string TestSQL = TDBObjectFactory::CreateDBHelper(FConnection->ProviderName())->GetTestSQL();
    bool Works = false;
    if (TestSQL.empty()) {
        Works = FConnection->Connected();
    } else if (FConnection->Connected()) {
        try {
            // The connection counts as working when the statement runs and its first fetch does
            // not throw; a failure is only logged at debug level.
            auto Query = FConnection->OpenQuery(TestSQL);
            Query->Fetch();
            Works = true;
        } catch (const EQuillError& E) {
            TLog::Logger().Debug("CheckConnection: " + std::string(E.what()));
        }
    }
    // Reopen errors are logged and not raised, so the caller learns the outcome only from the
    // return value.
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
    // The kept name is used only while the tunnel is connected; otherwise the name comes from the
    // connection as it is now.
    if (FTunnel->Connected() && !FTunnelledName.empty())
        return FTunnelledName;
    return FLogonOption->GetConnectionName(*FConnection);
}

} // namespace quill
