#pragma once
// The logon of one database kind: it owns the connection and the logon option and opens the
// connection from an INI section (session files), from command-line pairs, or from the settings
// of its option. One per TDBObjectFactory, living as long as it.
#include <memory>
#include <string>

#include "platform/UNameValueList.h"

namespace quill {

class TDBConnection;
class TDBLogonOption;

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

    // Loads the option from Section of FileName, writes it into the connection and opens it;
    // whether it is open. A failure raises "Can not via ini login database <database>. <message>".
    // A section with UseSSH set raises "Can not via ini login database <database>. At SSH
    // connect: ..." since this build has no SSH tunnel: it never connects directly instead.
    bool LogonByIni(const std::string& FileName, const std::string& Section);
    // The same from command-line pairs, without a tunnel; a failure raises "Can not via cmd login
    // database <database>. <message>".
    bool LogonByCmdParams(const TNameValueList& Params);
    // Opens the connection with the option as it is (after a dialog or LoadFromRegistry).
    bool LogonByOption();
    // Closes the connection.
    void Logoff();
    // Before a run: whether the connection works, by the kind's test statement (or its open
    // state when the kind has none). A broken connection is opened again; a failure to reopen
    // is logged at error level. The connection's open state afterwards.
    bool CheckConnection();
    // The option's name of the connection ("scott@ORCL", the Sqlite file).
    std::string GetConnectionName() const;

private:
    // The database a message names: the connection's Database, or its server text.
    std::string TargetText() const;
    void Open(const std::string& Via);

    std::string FDBType;
    std::unique_ptr<TDBConnection> FConnection;
    std::unique_ptr<TDBLogonOption> FLogonOption;
};

} // namespace quill
