#pragma once
// The Oracle connection over our OCI layer (UOciLib). Server is either a TNS alias, connected
// through the client's name resolution (tnsnames.ora, LDAP, EZConnect), or host:port:SID,
// connected with a descriptor built here, so no tnsnames.ora entry is needed. The client
// library is needed in both cases.
//
// Specific options read by Open: "ConnectMode" ("cmSysDBA", "cmSysOper", else normal). The
// environment always exchanges UTF-8 (AL32UTF8), so "UseUnicode" and "CharLength" change
// nothing here. After logon the session's date, timestamp and number formats are set so that
// values travel as ISO 8601 texts ("YYYY-MM-DD HH24:MI:SS") and numbers with a "." separator.
#include <memory>
#include <mutex>
#include <string>

#include "db/UDBConnection.h"
#include "db/oracle/UOciLib.h"

namespace quill {

// The connect string OCI is given for a server text: a text with two or more ":" is
// host:port:SID and becomes "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=host)(PORT=port))
// (CONNECT_DATA=(SID=sid)))"; any other text is passed on as it is (a TNS alias). Raises
// EQuillError for a host:port:SID with an empty part, a port that is not a number, or a part
// holding "(", ")" or "=", which would change the descriptor.
std::string OracleConnectString(const std::string& ServerText);

// The OCI session mode of the "ConnectMode" option: OCI_SYSDBA for "cmSysDBA", OCI_SYSOPER for
// "cmSysOper" (without regard to case), else OCI_DEFAULT.
oci::ub4 OracleSessionMode(const std::string& ConnectMode);

// The field type and the type name of an OCI data type code of a described column.
TFieldType OracleFieldType(oci::ub2 DataType, int Precision, int Scale);
std::string OracleTypeName(oci::ub2 DataType);

class TOracleConnection : public TDBConnection {
public:
    TOracleConnection();
    ~TOracleConnection() override;

    void Open() override;
    void Close() override;
    bool Connected() const override;
    std::string ServerVersion() override;
    // OCIBreak on the service context: the running call fails with ORA-01013.
    void Cancel() override;

    int64_t ExecSQL(const std::string& SQL) override;
    std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) override;
    std::unique_ptr<TDBQuery> OpenQuery(const std::string& SQL) override;

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FInTransaction; }

    std::vector<std::string> GetTableNames(const std::string& Schema, const std::string& TableType) override;
    std::vector<TDBColumnInfo> GetColumns(const std::string& Schema, const std::string& Table) override;
    std::vector<TDBIndexInfo> GetIndexes(const std::string& Schema, const std::string& Table) override;

    // --- for the statements of this unit ---
    struct TSession;
    TSession& Session();

private:
    std::unique_ptr<TSession> FSession;
    // Keeps Open and Close from changing the session while another thread breaks through it.
    std::mutex FSessionLock;
    bool FInTransaction = false;
};

} // namespace quill
