#pragma once
// The program's one wrapper of the SQLite library: the in-memory engine over the triple table
// and the embedded destination database both go through it. Every SQLite status code ends here:
// a failure raises ESqliteError, whose message names the call that failed, then SQLite's own
// text and the statement, where there is one ("sqlite3_step: UNIQUE constraint failed: t.a (SQL:
// insert into t values (?1))").
//
//   TSqliteDatabase Db;  Db.OpenMemory();  Db.Exec("create table t (a text)");
//   TSqliteStatement Ins = Db.Prepare("insert into t values (?1)");
//   Ins.BindText(1, "x"); Ins.Step(); Ins.Reset();
//   TSqliteStatement Sel = Db.Prepare("select a from t");
//   while (Sel.Step()) use(Sel.ColumnText(0));
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UQuillError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quill {

class ESqliteError : public EQuillError {
public:
    ESqliteError(const std::string& Message, int Code) : EQuillError(Message), FCode(Code) {}
    // SQLite's primary or extended result code.
    int Code() const { return FCode; }
    // Whether the failure concerns the row being written (a constraint, a value of the wrong type
    // or size), as against the connection or the file (I/O, full disk, lock, corruption).
    bool IsRowError() const;

private:
    int FCode;
};

// The storage class of a column value in the current row.
enum class TSqliteType : uint8_t { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

class TSqliteStatement {
public:
    TSqliteStatement() = default;
    TSqliteStatement(TSqliteStatement&&) noexcept = default;
    TSqliteStatement& operator=(TSqliteStatement&&) noexcept = default;
    ~TSqliteStatement() = default;

    bool IsPrepared() const { return FStmt != nullptr; }
    const std::string& Sql() const { return FSql; }

    // Runs to the next row: true when a row is there to read, false when the statement is done.
    bool Step();
    // Steps until done, ignoring rows (for statements that return none).
    void Execute();
    // Back to the start, keeping the bindings (a done statement also needs this before reuse).
    void Reset();
    void ClearBindings();

    // Parameters are 1-based ("?1", "?", ":name" counted in order of appearance). Texts are
    // copied by SQLite unless the *Static variant is used, in which case the caller keeps the
    // bytes alive and unchanged until the next Step, Reset or rebinding of that parameter.
    void BindText(int Index, std::string_view Value);
    void BindTextStatic(int Index, std::string_view Value);
    void BindInt64(int Index, int64_t Value);
    void BindDouble(int Index, double Value);
    void BindBlob(int Index, const void* Data, std::size_t Size);
    void BindNull(int Index);
    int ParameterCount() const;
    // The index of ":name", "@name" or "$name" (the prefix character included in Name); raises
    // ESqliteError when the statement has no such parameter.
    int ParameterIndex(const std::string& Name) const;
    void BindText(const std::string& Name, std::string_view Value) { BindText(ParameterIndex(Name), Value); }
    void BindInt64(const std::string& Name, int64_t Value) { BindInt64(ParameterIndex(Name), Value); }
    void BindDouble(const std::string& Name, double Value) { BindDouble(ParameterIndex(Name), Value); }
    void BindNull(const std::string& Name) { BindNull(ParameterIndex(Name)); }

    // Columns of the current row, 0-based.
    int ColumnCount() const;
    std::string ColumnName(int Index) const;
    // The type a result column was declared with in its table ("VARCHAR(20)"); empty for an
    // expression or a column declared without one. Valid once the statement is prepared.
    std::string ColumnDeclType(int Index) const;
    TSqliteType ColumnType(int Index) const;
    bool ColumnIsNull(int Index) const { return ColumnType(Index) == TSqliteType::Null; }
    // The value as text; empty for NULL.
    std::string ColumnText(int Index) const;
    // The same without a copy; valid until the next Step, Reset or column conversion.
    std::string_view ColumnTextView(int Index) const;
    int64_t ColumnInt64(int Index) const;
    double ColumnDouble(int Index) const;
    // Every column of the current row as text (NULL as empty text).
    std::vector<std::string> RowTexts() const;

private:
    friend class TSqliteDatabase;
    struct TStmtDeleter {
        void operator()(sqlite3_stmt* Stmt) const;
    };
    // Raises ESqliteError naming Call (the SQLite function), the parameter when Index > 0,
    // SQLite's text and the statement.
    [[noreturn]] void Fail(int Code, const char* Call, int Index = 0) const;
    void CheckBind(int Code, const char* Call, int Index) const;
    std::unique_ptr<sqlite3_stmt, TStmtDeleter> FStmt;
    sqlite3* FDb = nullptr;
    std::string FSql;
};

// A connection and its statements must be used by one thread at a time.
class TSqliteDatabase {
public:
    TSqliteDatabase();
    ~TSqliteDatabase();
    TSqliteDatabase(TSqliteDatabase&&) noexcept;
    TSqliteDatabase& operator=(TSqliteDatabase&&) noexcept;
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    // Opens (creating when missing unless ReadOnly) a database file. Raises ESqliteError with
    // the file name and SQLite's text when it cannot be opened.
    void Open(const std::string& FileName, bool ReadOnly = false);
    // A private database in memory, gone when closed.
    void OpenMemory();
    // Statements prepared from this database must be gone before it is closed.
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    const std::string& FileName() const { return FFileName; }

    // Runs one or more statements separated by ";" (no parameters, rows ignored).
    void Exec(const std::string& Sql);
    // Raises ESqliteError for a statement that does not compile. Only the first statement of
    // Sql is prepared.
    TSqliteStatement Prepare(const std::string& Sql);
    // The first column of the first row as text; Default when there is no row or it is NULL.
    std::string QueryValue(const std::string& Sql, const std::string& Default = std::string());
    // Every row as texts (NULL as empty text), at most MaxRows rows when MaxRows >= 0.
    std::vector<std::vector<std::string>> QueryRows(const std::string& Sql, int64_t MaxRows = -1);
    bool TableExists(const std::string& Name);

    void BeginTransaction();
    void Commit();
    void Rollback();
    // Whether a transaction is open (false in autocommit mode).
    bool InTransaction() const;

    int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int64_t Changes() const;
    // Rows changed by every statement since the database was opened (triggers' changes included).
    int64_t TotalChanges() const;
    // SQLite's text for the last failure of this connection.
    std::string LastErrorMessage() const;
    int LastErrorCode() const;
    // Makes the statement running on this database (in any thread) fail with SQLITE_INTERRUPT
    // at its next step boundary; nothing when none runs.
    void Interrupt();

    // The raw connection for what this wrapper does not cover (functions, collations); any
    // status code read from it must still be turned into ESqliteError by the caller.
    sqlite3* Handle() const { return FDb.get(); }

private:
    struct TDbDeleter {
        void operator()(sqlite3* Db) const;
    };
    void CheckOpen() const;
    std::unique_ptr<sqlite3, TDbDeleter> FDb;
    std::string FFileName;
};

// The SQL text literal of Value: enclosed in apostrophes, an apostrophe doubled.
std::string SqliteQuote(std::string_view Value);

} // namespace quill
