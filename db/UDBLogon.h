#pragma once
// The logon of one database kind: it owns the connection, the logon option and the SSH tunnel
// and opens the connection from an INI section (session files), from command-line pairs, or from
// the settings of its option. One per TDBObjectFactory, living as long as it.
#include <memory>
#include <string>

#include "platform/UNameValueList.h"

namespace quill {

class TDBConnection;
class TDBLogonOption;
class TIniFile;
class TSSHConnection;

class TDBLogon {
public:
    // Creates the kind's connection and logon option (TDBObjectFactory) and lets the option
    // prepare the connection. Raises EQuillError for a kind without classes.
    explicit TDBLogon(const std::string& DBType);
    virtual ~TDBLogon();
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    const std::string& DBType() const { return FDBType; }
    TDBConnection& Connection() const { return *FConnection; }
    TDBLogonOption& LogonOption() const { return *FLogonOption; }
    // The tunnel a logon with UseSSH opens; a window hands it the question about a host key it
    // does not know (OnUnknownHostKey).
    TSSHConnection& SSHConnection() const { return *FTunnel; }

    // Loads the option from Section of FileName, writes it into the connection and opens it;
    // whether it is open. A failure raises "Can not via ini login database <database>. <message>".
    // With UseSSH set the tunnel is opened first and the connection goes through it; a tunnel
    // failure raises "Can not via ini login database <database>. At SSH connect: <message>", and
    // the connection is never made directly instead.
    bool LogonByIni(const std::string& FileName, const std::string& Section);
    // The same from a session file the caller has read.
    bool LogonByIni(const TIniFile& Ini, const std::string& Section);
    // The same from command-line pairs, without a tunnel; a failure raises "Can not via cmd login
    // database <database>. <message>".
    bool LogonByCmdParams(const TNameValueList& Params);
    // Opens the connection with the option as it is (after a dialog or LoadFromRegistry), through
    // the tunnel when UseSSH is set.
    bool LogonByOption();
    // Closes the connection, then the tunnel.
    void Logoff();
    // Before a run: whether the connection works, by the kind's test statement (or its open
    // state when the kind has none). A broken connection is opened again; a failure to reopen
    // is logged at error level. The connection's open state afterwards.
    bool CheckConnection();
    // The option's name of the connection ("scott@ORCL", the Sqlite file). Through a tunnel it
    // names the database on the SSH host, not the tunnel's local end, and says so:
    // "app@gate:5432:sales (SSH)".
    std::string GetConnectionName() const;

private:
    // The database a message names: the connection's Database, or its server text.
    std::string TargetText() const;
    void Open(const std::string& Via, const std::string& Target);
    // Opens the tunnel to the connection's server port and points the connection at its local
    // end. A connection without a server port (a database file) cannot be carried.
    void OpenTunnel();

    std::string FDBType;
    std::unique_ptr<TDBConnection> FConnection;
    std::unique_ptr<TDBLogonOption> FLogonOption;
    std::unique_ptr<TSSHConnection> FTunnel;
    // The connection's name as the user knows it, kept while a tunnel carries it.
    std::string FTunnelledName;
};

} // namespace quill
