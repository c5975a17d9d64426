#pragma once
// The connection of the Postgres destination over libpq. Server (host name or address, empty
// for the local socket), Port (5432 when 0), Database, user and password are read by Open; TLS
// is used whenever the server offers it. The password goes to libpq as a parameter of its own
// and never into a connection string, a message or the log.
//
// Queries are read in single-row mode, so a result never lies whole in memory. While a query
// is being read the server is busy with it: a statement issued meanwhile first moves the rest
// of that query into the query's own buffer.
//
// Every failure raises EPostgresError, whose text names the libpq call that failed
// ("PQexec: relation \"x\" does not exist").
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/UDBConnection.h"
#include "platform/UQuillError.h"

struct pg_cancel;
struct pg_conn;
struct pg_result;

namespace quill {

class EPostgresError : public EQuillError {
public:
    EPostgresError(const std::string& Message, std::string SqlState, int64_t CopyLine = 0)
        : EQuillError(Message), FSqlState(std::move(SqlState)), FCopyLine(CopyLine)
    {
    }
    // The five-character SQLSTATE; empty when the error did not come from the server.
    const std::string& SqlState() const { return FSqlState; }
    // For an error of COPY FROM STDIN: the 1-based line of the data that was refused, 0 when
    // the error concerns no single line.
    int64_t CopyLine() const { return FCopyLine; }

private:
    std::string FSqlState;
    int64_t FCopyLine = 0;
};

// The field type of a server type (pg_type.typname): int2/int4/int8 -> ftSmallint, ftInteger,
// ftLargeint; numeric -> ftBCD; float4/float8 -> ftFloat; bool -> ftBoolean; date -> ftDate;
// timestamp -> ftDateTime; timestamptz -> ftTimeStamp; time/timetz -> ftTime; bytea -> ftBlob;
// varchar, bpchar, char, name -> ftString; text and any other type -> ftMemo.
TFieldType PostgresFieldTypeOfTypeName(const std::string& TypeName);

// A text in the text format of COPY: backslash, tab, line feed and carriage return escaped.
void AppendCopyText(std::string& Out, const std::string& Value);

class TPostgresQuery;

class TPostgresConnection : public TDBConnection {
public:
    static constexpr int DefaultPort = 5432;

    TPostgresConnection();
    ~TPostgresConnection() override;

    void Open() override;
    void Close() override;
    bool Connected() const override;
    std::string ServerVersion() override;
    // PQcancel: the server stops the running statement, which fails with SQLSTATE 57014.
    void Cancel() override;

    // Runs SQL as a simple query: several statements separated by ";" are allowed.
    int64_t ExecSQL(const std::string& SQL) override;
    std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) override;
    std::unique_ptr<TDBQuery> OpenQuery(const std::string& SQL) override;

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;

    // Schema "" is the current schema. TableType "TABLE" lists ordinary and partitioned tables,
    // "VIEW" views and materialized views.
    std::vector<std::string> GetTableNames(const std::string& Schema, const std::string& TableType) override;
    // DataType is the server's short type name ("varchar", "int8", "numeric", "timestamptz").
    std::vector<TDBColumnInfo> GetColumns(const std::string& Schema, const std::string& Table) override;
    std::vector<TDBIndexInfo> GetIndexes(const std::string& Schema, const std::string& Table) override;

    // The schemas a user may write to, without the system schemas, in name order.
    std::vector<std::string> GetSchemaNames();

    // Sends Size bytes of Data (rows in COPY's text format, each ending with "\n") through
    // CopySql (a "COPY ... FROM STDIN" statement); the rows stored. A refused row raises
    // EPostgresError with its line.
    int64_t CopyIn(const std::string& CopySql, const char* Data, std::size_t Size);

    // --- for the objects of this kind ---
    // The libpq connection; raises when closed. Any query still being read is buffered first,
    // so the connection is free for a new command.
    pg_conn* Handle();
    // Called by a query that starts or ends reading in single-row mode.
    void SetStreamingQuery(TPostgresQuery* Query) { FStreaming = Query; }
    // Runs one statement with text parameters (a NULL pointer is SQL NULL) and checks its
    // status.
    std::unique_ptr<pg_result, void (*)(pg_result*)> ExecParams(const std::string& SQL,
                                                                const std::vector<const char*>& Params);
    // Raises EPostgresError for a result that is not a success.
    void Check(const char* Call, pg_result* Result);
    // A new name for a prepared statement of this connection.
    std::string NextStatementName();

private:
    pg_conn* FConn = nullptr;
    // Made with the connection: PQcancel may use it from any thread, PQgetCancel may not.
    pg_cancel* FCancel = nullptr;
    std::mutex FCancelLock;
    TPostgresQuery* FStreaming = nullptr;
    uint64_t FStatementCounter = 0;
};

// The error text of a failed libpq call: Call + ": " + the server's message (its detail and
// hint on further lines), or the connection's message when there is no result.
std::string PostgresErrorText(const char* Call, const pg_result* Result, pg_conn* Conn);

} // namespace quill
