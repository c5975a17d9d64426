#pragma once
// The connection of the embedded Sqlite destination. Database is the database file, created
// when missing; user, password, server and port are not used. The file's journal mode is left
// as it is. Statements wait up to five seconds for a lock held by another connection.
#include <mutex>
#include <string>

#include "db/UDBConnection.h"
#include "platform/USqlite.h"

namespace quill {

// The field type of a declared column type, by SQLite's affinity words: INT... -> ftLargeint;
// REAL, FLOA, DOUB -> ftFloat; NUMERIC, DECIMAL -> ftBCD; DATETIME -> ftDateTime; TIMESTAMP ->
// ftTimeStamp; DATE -> ftDate; TIME -> ftTime; BOOL... -> ftBoolean; BLOB -> ftBlob; CHAR,
// VARCHAR(n) -> ftString; CLOB, TEXT, no declared type or any other word -> ftMemo.
TFieldType SqliteFieldTypeOfDeclType(const std::string& DeclType);

// A declared type split into name, length, precision and scale: "VARCHAR(20)" gives length 20,
// "DECIMAL(10,2)" precision 10 and scale 2.
void SplitSqliteDeclType(const std::string& DeclType, TDBColumnInfo& Column);

class TSqliteConnection : public TDBConnection {
public:
    TSqliteConnection();
    ~TSqliteConnection() override;

    void Open() override;
    void Close() override;
    bool Connected() const override { return FDb.IsOpen(); }
    std::string ServerVersion() override;
    // sqlite3_interrupt: the running statement fails with "interrupted".
    void Cancel() override;

    int64_t ExecSQL(const std::string& SQL) override;
    std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) override;
    std::unique_ptr<TDBQuery> OpenQuery(const std::string& SQL) override;

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FDb.InTransaction(); }

    std::vector<std::string> GetTableNames(const std::string& Schema, const std::string& TableType) override;
    std::vector<TDBColumnInfo> GetColumns(const std::string& Schema, const std::string& Table) override;
    std::vector<TDBIndexInfo> GetIndexes(const std::string& Schema, const std::string& Table) override;

    // The wrapped database, for what the interface does not cover; raises when closed.
    TSqliteDatabase& SqliteDatabase();

private:
    TSqliteDatabase FDb;
    // Keeps Close from freeing the handle while another thread interrupts through it.
    std::mutex FHandleLock;
};

} // namespace quill
