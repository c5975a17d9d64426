/*
 * Wraps SQLite's C interface in owning handles and turns every status other than success into
 * ESqliteError. TSqliteDatabase owns the connection. Prepare hands out a TSqliteStatement that
 * owns the compiled statement and keeps a raw, unowned pointer to that connection plus the SQL
 * text, both used only to build error messages. Open switches the connection to extended result
 * codes, so the codes raised are the specific ones, and IsRowError masks them back to their
 * primary code.
 */
#include "platform/USqlite.h"

#include <sqlite3.h>

#include <utility>

namespace quill {

namespace {

// Code may be the extended or the primary form of the connection's last error, so both are
// compared before trusting sqlite3_errmsg.
std::string ErrorText(sqlite3* Db, int Code)
{
    // sqlite3_errmsg describes the last failure of the connection, which may be a newer one
    // than Code (or none at all for a handle that failed to open): prefer it only when it
    // belongs to Code.
    if (Db && (sqlite3_extended_errcode(Db) == Code || sqlite3_errcode(Db) == Code))
        return sqlite3_errmsg(Db);
    // sqlite3_errstr gives only the generic text of the code, without details such as the
    // constraint or column that failed.
    return sqlite3_errstr(Code);
}

// Once, before SQLite initialises itself: the global memory statistics cost a mutex on every
// allocation and nothing here reads them. Too late when some other code initialised SQLite first,
// which only costs speed.
void ConfigureLibrary()
{
    // A function-local static runs its initialiser once, even with several threads calling.
    // sqlite3_config refuses to act once SQLite is initialised, and that refusal is ignored here.
    static const bool Done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)Done;
}

} // namespace

bool ESqliteError::IsRowError() const
{
    // Masking with 0xFF takes the primary code out of an extended one, so SQLITE_CONSTRAINT_UNIQUE
    // counts as SQLITE_CONSTRAINT.
    switch (FCode & 0xFF) {
    case SQLITE_ERROR:
    case SQLITE_TOOBIG:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- TSqliteStatement

void TSqliteStatement::TStmtDeleter::operator()(sqlite3_stmt* Stmt) const
{
    sqlite3_finalize(Stmt);
}

// The message reads "Call (parameter N): SQLite text (SQL: statement)". The parameter part appears
// only for Index > 0, and the SQL part only when the statement kept its text.
void TSqliteStatement::Fail(int Code, const char* Call, int Index) const
{
    std::string Message = std::string(Call);
    if (Index > 0)
        Message += " (parameter " + std::to_string(Index) + ")";
    Message += ": " + ErrorText(FDb, Code);
    if (!FSql.empty())
        Message += " (SQL: " + FSql + ")";
    throw ESqliteError(Message, Code);
}

void TSqliteStatement::CheckBind(int Code, const char* Call, int Index) const
{
    if (Code != SQLITE_OK)
        Fail(Code, Call, Index);
}

bool TSqliteStatement::Step()
{
    // A default-constructed or moved-from statement has no handle, so it raises SQLITE_MISUSE
    // instead of passing null to sqlite3_step.
    if (!FStmt)
        throw ESqliteError("The statement is not prepared", SQLITE_MISUSE);
    int Code = sqlite3_step(FStmt.get());
    if (Code == SQLITE_ROW)
        return true;
    if (Code == SQLITE_DONE)
        return false;
    // With the v2 interface the step code is already the specific error; reset so the
    // statement can be reused after the caller has dealt with the error.
    std::string Message = "sqlite3_step: " + ErrorText(FDb, Code);
    // The text is taken before the reset, so it still describes this failure. After the reset the
    // statement can be stepped again without the caller calling Reset.
    sqlite3_reset(FStmt.get());
    if (!FSql.empty())
        Message += " (SQL: " + FSql + ")";
    throw ESqliteError(Message, Code);
}

void TSqliteStatement::Execute()
{
    // Rows are stepped through and dropped. A failure propagates from Step with the statement
    // already reset.
    while (Step()) {
    }
}

void TSqliteStatement::Reset()
{
    // The code returned repeats the last Step's error, which was raised already.
    if (FStmt)
        sqlite3_reset(FStmt.get());
}

void TSqliteStatement::ClearBindings()
{
    if (FStmt)
        sqlite3_clear_bindings(FStmt.get());
}

void TSqliteStatement::BindText(int Index, std::string_view Value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so Value may go away right
    // after the call.
    CheckBind(sqlite3_bind_text64(FStmt.get(), Index, Value.data(), Value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
              "sqlite3_bind_text64", Index);
}

void TSqliteStatement::BindTextStatic(int Index, std::string_view Value)
{
    // A null data pointer would bind NULL; an empty text must stay an empty text.
    const char* Data = Value.data() ? Value.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy; that is why the lifetime rule
    // in the header applies.
    CheckBind(sqlite3_bind_text64(FStmt.get(), Index, Data, Value.size(), SQLITE_STATIC, SQLITE_UTF8),
              "sqlite3_bind_text64", Index);
}

void TSqliteStatement::BindInt64(int Index, int64_t Value)
{
    CheckBind(sqlite3_bind_int64(FStmt.get(), Index, Value), "sqlite3_bind_int64", Index);
}

void TSqliteStatement::BindDouble(int Index, double Value)
{
    CheckBind(sqlite3_bind_double(FStmt.get(), Index, Value), "sqlite3_bind_double", Index);
}

void TSqliteStatement::BindBlob(int Index, const void* Data, std::size_t Size)
{
    // A null Data with Size 0 binds an empty blob, not NULL.
    CheckBind(sqlite3_bind_blob64(FStmt.get(), Index, Data ? Data : "", Size, SQLITE_TRANSIENT), "sqlite3_bind_blob64",
              Index);
}

void TSqliteStatement::BindNull(int Index)
{
    CheckBind(sqlite3_bind_null(FStmt.get(), Index), "sqlite3_bind_null", Index);
}

int TSqliteStatement::ParameterCount() const
{
    return FStmt ? sqlite3_bind_parameter_count(FStmt.get()) : 0;
}

int TSqliteStatement::ParameterIndex(const std::string& Name) const
{
    // sqlite3_bind_parameter_index returns 0 both for an unknown name and here for an unprepared
    // statement. Both raise SQLITE_RANGE, so a misspelt name never binds to some other index.
    int Index = FStmt ? sqlite3_bind_parameter_index(FStmt.get(), Name.c_str()) : 0;
    if (Index == 0)
        throw ESqliteError("sqlite3_bind_parameter_index: no parameter named " + Name +
                               (FSql.empty() ? "" : " (SQL: " + FSql + ")"),
                           SQLITE_RANGE);
    return Index;
}

int TSqliteStatement::ColumnCount() const
{
    return FStmt ? sqlite3_column_count(FStmt.get()) : 0;
}

std::string TSqliteStatement::ColumnName(int Index) const
{
    // sqlite3_column_name returns null for an index out of range, which becomes an empty name.
    const char* Name = FStmt ? sqlite3_column_name(FStmt.get(), Index) : nullptr;
    return Name ? Name : "";
}

std::string TSqliteStatement::ColumnDeclType(int Index) const
{
    const char* Type = FStmt ? sqlite3_column_decltype(FStmt.get(), Index) : nullptr;
    return Type ? Type : "";
}

TSqliteType TSqliteStatement::ColumnType(int Index) const
{
    // Only meaningful while a row is current, that is after Step returned true.
    return static_cast<TSqliteType>(sqlite3_column_type(FStmt.get(), Index));
}

std::string_view TSqliteStatement::ColumnTextView(int Index) const
{
    // A NULL value gives a null pointer, hence an empty view. The text is fetched before the byte
    // count so the count is that of the text form.
    const unsigned char* Text = sqlite3_column_text(FStmt.get(), Index);
    if (!Text)
        return {};
    return {reinterpret_cast<const char*>(Text), static_cast<std::size_t>(sqlite3_column_bytes(FStmt.get(), Index))};
}

std::string TSqliteStatement::ColumnText(int Index) const
{
    return std::string(ColumnTextView(Index));
}

int64_t TSqliteStatement::ColumnInt64(int Index) const
{
    return sqlite3_column_int64(FStmt.get(), Index);
}

double TSqliteStatement::ColumnDouble(int Index) const
{
    return sqlite3_column_double(FStmt.get(), Index);
}

std::vector<std::string> TSqliteStatement::RowTexts() const
{
    std::vector<std::string> Row;
    // ColumnCount is the number of result columns of the statement, the same for every row.
    int Count = ColumnCount();
    Row.reserve(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i)
        Row.push_back(ColumnText(i));
    return Row;
}

// ---------------------------------------------------------------- TSqliteDatabase

void TSqliteDatabase::TDbDeleter::operator()(sqlite3* Db) const
{
    // v2 closes lazily should a statement still be alive, instead of failing with SQLITE_BUSY.
    sqlite3_close_v2(Db);
}

TSqliteDatabase::TSqliteDatabase() = default;
TSqliteDatabase::~TSqliteDatabase() = default;
TSqliteDatabase::TSqliteDatabase(TSqliteDatabase&&) noexcept = default;
TSqliteDatabase& TSqliteDatabase::operator=(TSqliteDatabase&&) noexcept = default;

void TSqliteDatabase::Open(const std::string& FileName, bool ReadOnly)
{
    // Closing first means a failed Open leaves the object closed rather than still on the earlier
    // file.
    Close();
    ConfigureLibrary();
    sqlite3* Db = nullptr;
    int Flags = ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A connection is used by one thread at a time, so its own mutex is pure cost.
    Flags |= SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    int Code = sqlite3_open_v2(FileName.c_str(), &Db, Flags, nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails. Holder closes it when the throw
    // below leaves this scope.
    std::unique_ptr<sqlite3, TDbDeleter> Holder(Db);
    if (Code != SQLITE_OK) {
        std::string Message = Db ? std::string(sqlite3_errmsg(Db)) : std::string(sqlite3_errstr(Code));
        throw ESqliteError("Can not open database " + FileName + ": sqlite3_open_v2: " + Message, Code);
    }
    // From here on, error codes from this connection are extended ones, both in ESqliteError and
    // in LastErrorCode.
    sqlite3_extended_result_codes(Db, 1);
    // The connection and the name are stored only after a successful open.
    FDb = std::move(Holder);
    FFileName = FileName;
}

void TSqliteDatabase::OpenMemory()
{
    Open(":memory:");
}

void TSqliteDatabase::Close()
{
    FDb.reset();
    FFileName.clear();
}

void TSqliteDatabase::CheckOpen() const
{
    if (!FDb)
        throw ESqliteError("The database is not open", SQLITE_MISUSE);
}

void TSqliteDatabase::Exec(const std::string& Sql)
{
    CheckOpen();
    char* Error = nullptr;
    // sqlite3_exec runs the statements of Sql one after another and stops at the first failure;
    // statements before it stay done. The error text it allocates is freed before the throw.
    int Code = sqlite3_exec(FDb.get(), Sql.c_str(), nullptr, nullptr, &Error);
    if (Code != SQLITE_OK) {
        std::string Message = Error ? Error : ErrorText(FDb.get(), Code);
        sqlite3_free(Error);
        throw ESqliteError("sqlite3_exec: " + Message + " (SQL: " + Sql + ")", Code);
    }
}

TSqliteStatement TSqliteDatabase::Prepare(const std::string& Sql)
{
    CheckOpen();
    sqlite3_stmt* Stmt = nullptr;
    // Passing the size spares SQLite a scan for the terminator. The tail pointer is null, so
    // anything after the first statement is ignored.
    int Code = sqlite3_prepare_v2(FDb.get(), Sql.data(), static_cast<int>(Sql.size()), &Stmt, nullptr);
    TSqliteStatement Result;
    // The handle is placed in Result before the check, so Fail can name the SQL and Result's
    // destructor finalizes whatever was compiled.
    Result.FStmt.reset(Stmt);
    Result.FDb = FDb.get();
    Result.FSql = Sql;
    if (Code != SQLITE_OK)
        Result.Fail(Code, "sqlite3_prepare_v2");
    // SQL that is empty or holds only a comment compiles successfully but yields no statement.
    if (!Stmt)
        throw ESqliteError("No SQL statement in: " + Sql, SQLITE_MISUSE);
    return Result;
}

std::string TSqliteDatabase::QueryValue(const std::string& Sql, const std::string& Default)
{
    TSqliteStatement St = Prepare(Sql);
    // Default is returned for no row, no column or NULL, but an empty text returns "" rather than
    // Default.
    if (!St.Step() || St.ColumnCount() == 0 || St.ColumnIsNull(0))
        return Default;
    return St.ColumnText(0);
}

std::vector<std::vector<std::string>> TSqliteDatabase::QueryRows(const std::string& Sql, int64_t MaxRows)
{
    std::vector<std::vector<std::string>> Rows;
    TSqliteStatement St = Prepare(Sql);
    // MaxRows is tested before Step, so with MaxRows 0 nothing is stepped, and with MaxRows 2 over
    // five rows Step runs twice.
    while ((MaxRows < 0 || static_cast<int64_t>(Rows.size()) < MaxRows) && St.Step())
        Rows.push_back(St.RowTexts());
    return Rows;
}

bool TSqliteDatabase::TableExists(const std::string& Name)
{
    // Both "?1" share the one binding, and the union also finds temporary tables and views. "="
    // compares names case-sensitively.
    TSqliteStatement St = Prepare("select 1 from sqlite_master where type in ('table','view') and name=?1 "
                                  "union all select 1 from sqlite_temp_master where type in ('table','view') "
                                  "and name=?1");
    St.BindText(1, Name);
    return St.Step();
}

void TSqliteDatabase::BeginTransaction()
{
    Exec("BEGIN");
}

void TSqliteDatabase::Commit()
{
    Exec("COMMIT");
}

void TSqliteDatabase::Rollback()
{
    Exec("ROLLBACK");
}

bool TSqliteDatabase::InTransaction() const
{
    // sqlite3_get_autocommit returns 0 exactly while a BEGIN is open.
    return FDb && sqlite3_get_autocommit(FDb.get()) == 0;
}

int64_t TSqliteDatabase::LastInsertRowId() const
{
    CheckOpen();
    return sqlite3_last_insert_rowid(FDb.get());
}

int64_t TSqliteDatabase::Changes() const
{
    CheckOpen();
    return sqlite3_changes64(FDb.get());
}

int64_t TSqliteDatabase::TotalChanges() const
{
    CheckOpen();
    return sqlite3_total_changes64(FDb.get());
}

std::string TSqliteDatabase::LastErrorMessage() const
{
    return FDb ? sqlite3_errmsg(FDb.get()) : "";
}

void TSqliteDatabase::Interrupt()
{
    if (FDb)
        sqlite3_interrupt(FDb.get());
}

int TSqliteDatabase::LastErrorCode() const
{
    return FDb ? sqlite3_extended_errcode(FDb.get()) : SQLITE_OK;
}

// O'Brien becomes 'O''Brien', and an empty value becomes ''.
std::string SqliteQuote(std::string_view Value)
{
    std::string Result;
    Result.reserve(Value.size() + 2);
    Result += '\'';
    for (char C : Value) {
        if (C == '\'')
            Result += '\'';
        Result += C;
    }
    Result += '\'';
    return Result;
}

} // namespace quill
