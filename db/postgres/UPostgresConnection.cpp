/*
 * Implements the PostgreSQL connection over libpq: connecting, plain and parameterised commands,
 * prepared statements, streamed queries, COPY input and catalog lookups. A query opened by
 * OpenQuery or by a statement's Open is sent in single-row mode and registers with the connection
 * as its streaming query. Every later Handle call makes that query buffer its remaining results
 * first, so libpq is free for the next command. TPostgresStatement turns :name parameters into $n,
 * prepares the SQL under a name from NextStatementName, and deallocates it when destroyed. Results
 * are owned by Wrap or Share, so PQclear runs once per result on every path.
 */
#include "db/postgres/UPostgresConnection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <deque>
#include <optional>

#include "db/UDBKinds.h"
#include "logging/ULog.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

using TResult = std::unique_ptr<PGresult, void (*)(PGresult*)>;
using TSharedResult = std::shared_ptr<PGresult>;

// TResult owns one result with PQclear as its deleter, so a result is freed even when a later call
// raises.
TResult Wrap(PGresult* R)
{
    return TResult(R, PQclear);
}

// Shared ownership lets FMeta and FFirstRow hold the same first result of a query.
TSharedResult Share(PGresult* R)
{
    return TSharedResult(R, PQclear);
}

std::string TrimmedMessage(const char* Text)
{
    return Text == nullptr ? std::string() : Trim(Text);
}

// "COPY t, line 3, column b: ..." -> 3; 0 when the context names no line of COPY.
int64_t CopyLineOf(const PGresult* R)
{
    const char* Context = R != nullptr ? PQresultErrorField(R, PG_DIAG_CONTEXT) : nullptr;
    if (Context == nullptr)
        return 0;
    const std::string Text = Context;
    const std::size_t Copy = Text.find("COPY ");
    if (Copy == std::string::npos)
        return 0;
    // The search for ", line " starts at "COPY ", so a line number earlier in the context is not
    // taken.
    const std::size_t Line = Text.find(", line ", Copy);
    if (Line == std::string::npos)
        return 0;
    // Digits are read right after the seven characters of ", line "; if no digit follows, the
    // result is 0.
    std::size_t i = Line + 7;
    int64_t Value = 0;
    bool Any = false;
    while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') {
        Value = Value * 10 + (Text[i] - '0');
        Any = true;
        ++i;
    }
    return Any ? Value : 0;
}

[[noreturn]] void Raise(const char* Call, const PGresult* R, PGconn* Conn)
{
    const char* State = R != nullptr ? PQresultErrorField(R, PG_DIAG_SQLSTATE) : nullptr;
    // The SQLSTATE and the COPY line travel in the exception along with the text, so callers get
    // the error code and the failing input line.
    throw EPostgresError(PostgresErrorText(Call, R, Conn), State != nullptr ? State : "", CopyLineOf(R));
}

bool IsSuccess(const PGresult* R)
{
    const ExecStatusType S = PQresultStatus(R);
    // Single-row results count as success, so a streamed row is not taken for an error.
    return S == PGRES_COMMAND_OK || S == PGRES_TUPLES_OK || S == PGRES_SINGLE_TUPLE;
}

int64_t RowsOf(const PGresult* R)
{
    const char* Tuples = PQcmdTuples(const_cast<PGresult*>(R));
    // PQcmdTuples gives "" for commands without a row count, such as BEGIN; those read as 0 rows.
    return Tuples != nullptr && *Tuples != '\0' ? std::strtoll(Tuples, nullptr, 10) : 0;
}

// The server's notices ("table ... does not exist, skipping") go to the log, not to standard error.
void LogNotice(void* /*Arg*/, const char* Message)
{
    TLog::Logger().Debug("PostgreSQL: " + TrimmedMessage(Message));
}

// Reads and frees the results of a command until libpq has no more.
void Drain(PGconn* Conn)
{
    // libpq accepts no new command until PQgetResult returns null, so every path that abandons a
    // command calls this.
    while (PGresult* R = PQgetResult(Conn))
        PQclear(R);
}

std::string TypeNameOfOid(Oid Type)
{
    // Maps built-in type oids to their catalog names; an oid not listed gives "", which
    // PostgresFieldTypeOfTypeName turns into ftMemo.
    switch (Type) {
    case 16: return "bool";
    case 17: return "bytea";
    case 18: return "char";
    case 19: return "name";
    case 20: return "int8";
    case 21: return "int2";
    case 23: return "int4";
    case 25: return "text";
    case 26: return "oid";
    case 700: return "float4";
    case 701: return "float8";
    case 1042: return "bpchar";
    case 1043: return "varchar";
    case 1082: return "date";
    case 1083: return "time";
    case 1114: return "timestamp";
    case 1184: return "timestamptz";
    case 1266: return "timetz";
    case 1700: return "numeric";
    default: return std::string();
    }
}

} // namespace

std::string PostgresErrorText(const char* Call, const pg_result* Result, pg_conn* Conn)
{
    const PGresult* R = Result;
    std::string Text = Call;
    Text += ": ";
    // The primary message, detail and hint are preferred; the whole error text is used only when
    // the result has no structured fields.
    const char* Primary = R != nullptr ? PQresultErrorField(R, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (Primary != nullptr) {
        Text += Primary;
        if (const char* Detail = PQresultErrorField(R, PG_DIAG_MESSAGE_DETAIL))
            Text += std::string("\nDETAIL: ") + Detail;
        if (const char* Hint = PQresultErrorField(R, PG_DIAG_MESSAGE_HINT))
            Text += std::string("\nHINT: ") + Hint;
        return Text;
    }
    std::string Message = R != nullptr ? TrimmedMessage(PQresultErrorMessage(R)) : std::string();
    // With no result, as after a failed send, the connection's last message is used.
    if (Message.empty() && Conn != nullptr)
        Message = TrimmedMessage(PQerrorMessage(Conn));
    return Text + (Message.empty() ? std::string("no answer from the server") : Message);
}

TFieldType PostgresFieldTypeOfTypeName(const std::string& TypeName)
{
    // Names are trimmed and lower-cased, so "INT4 " maps like "int4"; any name not listed, text
    // included, becomes ftMemo.
    const std::string T = LowerCase(Trim(TypeName));
    if (T == "int2")
        return ftSmallint;
    if (T == "int4")
        return ftInteger;
    if (T == "int8" || T == "oid")
        return ftLargeint;
    if (T == "numeric")
        return ftBCD;
    if (T == "float4" || T == "float8")
        return ftFloat;
    if (T == "bool")
        return ftBoolean;
    if (T == "date")
        return ftDate;
    if (T == "timestamp")
        return ftDateTime;
    if (T == "timestamptz")
        return ftTimeStamp;
    if (T == "time" || T == "timetz")
        return ftTime;
    if (T == "bytea")
        return ftBlob;
    if (T == "varchar" || T == "bpchar" || T == "char" || T == "name")
        return ftString;
    return ftMemo;
}

void AppendCopyText(std::string& Out, const std::string& Value)
{
    // Runs without a character to escape are appended whole.
    std::size_t Start = 0;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        const char C = Value[i];
        // Only backslash, tab, newline and carriage return are escaped, the characters that carry
        // meaning in COPY's text format; a tab becomes a backslash followed by t.
        const char* Escape = C == '\\' ? "\\\\" : C == '\t' ? "\\t" : C == '\n' ? "\\n" : C == '\r' ? "\\r" : nullptr;
        if (Escape == nullptr)
            continue;
        Out.append(Value, Start, i - Start);
        Out += Escape;
        Start = i + 1;
    }
    // This appends the text after the last escape, or the whole value when nothing was escaped.
    Out.append(Value, Start, std::string::npos);
}

// ---------------------------------------------------------------- TPostgresQuery

class TPostgresQuery : public TDBQuery {
public:
    // Reads the first result of a command sent in single-row mode, so that the fields are known.
    // OutsideTransaction: the command was sent outside any transaction, so that cancelling it
    // spoils nothing.
    TPostgresQuery(TPostgresConnection& Conn, bool OutsideTransaction)
        : FConn(Conn), FPg(Conn.Handle()), FCancelable(OutsideTransaction)
    {
        // Registering makes every later Handle call buffer this query's remaining results before
        // the connection is used for anything else.
        FConn.SetStreamingQuery(this);
        FStreaming = true;
        TSharedResult First = NextResult();
        if (!First) {
            Stop();
            throw EPostgresError("PQgetResult: no result", "");
        }
        const ExecStatusType S = PQresultStatus(First.get());
        // In single-row mode the first row arrives as PGRES_SINGLE_TUPLE; it supplies the field
        // metadata and is kept as the row the first Fetch returns.
        if (S == PGRES_SINGLE_TUPLE) {
            FMeta = First;
            FFirstRow = First;
        } else if (S == PGRES_TUPLES_OK || S == PGRES_COMMAND_OK) {
            // A result of TUPLES_OK or COMMAND_OK before any row means no rows at all; the
            // metadata comes from it and streaming ends at once.
            FMeta = First;
            Finish();
        } else {
            // Finish drains the connection before the raise, so the connection is usable after the
            // error.
            Finish();
            Raise("PQgetResult", First.get(), FPg);
        }
        // Type names are resolved once here; FieldType and FieldDBType read them by index.
        for (int i = 0; i < PQnfields(FMeta.get()); ++i)
            FTypeNames.push_back(TypeNameOfOid(PQftype(FMeta.get(), i)));
    }
    ~TPostgresQuery() override
    {
        if (FStreaming) {
            // The rest is of no use, yet libpq must have read it before the next command. Outside
            // a transaction the server is asked to stop sending it; inside one a cancel would
            // spoil the transaction, so the rest is read and dropped.
            if (FCancelable) {
                if (PGcancel* Cancel = PQgetCancel(FPg)) {
                    char Error[256];
                    // The text of a failed cancel is ignored; the drain below reads whatever still
                    // arrives.
                    PQcancel(Cancel, Error, sizeof Error);
                    PQfreeCancel(Cancel);
                }
            }
            Drain(FPg);
            Stop();
        }
    }

    int FieldCount() const override { return PQnfields(FMeta.get()); }
    std::string FieldName(int Index) const override
    {
        CheckIndex(Index);
        return PQfname(FMeta.get(), Index);
    }
    TFieldType FieldType(int Index) const override { return PostgresFieldTypeOfTypeName(FieldDBType(Index)); }
    std::string FieldDBType(int Index) const override
    {
        CheckIndex(Index);
        return FTypeNames[static_cast<std::size_t>(Index)];
    }

    bool Fetch() override
    {
        // The row read by the constructor is handed out by the first Fetch.
        if (FFirstRow) {
            FCurrent = std::move(FFirstRow);
            FFirstRow.reset();
            return true;
        }
        FCurrent.reset();
        // Once the query has ended, Fetch keeps returning false without calling libpq.
        if (FEnded)
            return false;
        TSharedResult R = NextResult();
        // A null result means libpq has nothing more for this command.
        if (!R) {
            Finish();
            return false;
        }
        const ExecStatusType S = PQresultStatus(R.get());
        if (S == PGRES_SINGLE_TUPLE) {
            FCurrent = std::move(R);
            return true;
        }
        Finish();
        // The closing TUPLES_OK after the single-row results marks the end of the rows.
        if (S == PGRES_TUPLES_OK || S == PGRES_COMMAND_OK)
            return false;
        // Any other status is an error in mid-stream; Finish has already drained, so the
        // connection is ready for the next command.
        Raise("PQgetResult", R.get(), FPg);
    }
    bool IsNull(int Index) const override
    {
        CheckRow(Index);
        // Row 0 is the only row, since each single-row result holds exactly one.
        return PQgetisnull(FCurrent.get(), 0, Index) != 0;
    }
    std::string AsText(int Index) const override
    {
        CheckRow(Index);
        // The length comes from PQgetlength, so bytes after an embedded NUL are kept.
        return std::string(PQgetvalue(FCurrent.get(), 0, Index),
                           static_cast<std::size_t>(PQgetlength(FCurrent.get(), 0, Index)));
    }

    // Moves what the server has still to send into this query, freeing the connection.
    void BufferRest()
    {
        // Called from the connection's Handle and Close; afterwards the query reads only from
        // FBuffered.
        if (!FStreaming)
            return;
        while (PGresult* R = PQgetResult(FPg))
            FBuffered.push_back(Share(R));
        Stop();
    }

private:
    TSharedResult NextResult()
    {
        // Buffered results are served first and in order, so Fetch behaves the same whether or not
        // the rest was buffered.
        if (!FBuffered.empty()) {
            TSharedResult R = FBuffered.front();
            FBuffered.pop_front();
            return R;
        }
        if (!FStreaming)
            return nullptr;
        return Share(PQgetResult(FPg));
    }
    // The last result was read: whatever follows (nothing, or an error's end) is dropped.
    void Finish()
    {
        FEnded = true;
        // Results left after the end or after an error are of no use and are dropped.
        FBuffered.clear();
        if (FStreaming) {
            Drain(FPg);
            Stop();
        }
    }
    void Stop()
    {
        FStreaming = false;
        // Unregistering stops the connection from calling into this query; the destructor does it
        // too when the query is still streaming.
        FConn.SetStreamingQuery(nullptr);
    }
    void CheckIndex(int Index) const
    {
        if (Index < 0 || Index >= FieldCount())
            throw EQuillError("Field index out of range: " + IntToStr(Index));
    }
    void CheckRow(int Index) const
    {
        CheckIndex(Index);
        if (!FCurrent)
            throw EQuillError("No current row");
    }

    TPostgresConnection& FConn;
    PGconn* FPg;
    bool FCancelable = false;
    bool FStreaming = false;
    bool FEnded = false;
    TSharedResult FMeta;
    TSharedResult FFirstRow;
    TSharedResult FCurrent;
    std::deque<TSharedResult> FBuffered;
    std::vector<std::string> FTypeNames;
};

namespace {

// ---------------------------------------------------------------- TPostgresStatement

struct TPgParam {
    TFieldType Type = ftString;
    // An empty optional means the parameter was never set, and Bind then sends it as NULL.
    std::optional<std::string> Value;
};

// ":name" -> "$n" by the distinct names of Names (compared without regard to case), with the
// rules of ParseSqlParamNames for quotes, comments, "::" and ":=".
std::string NumberParams(const std::string& SQL, const std::vector<std::string>& Names)
{
    std::string Out;
    const std::size_t n = SQL.size();
    std::size_t i = 0;
    auto IsNameChar = [](char C) {
        return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '$' || C == '#' ||
               static_cast<unsigned char>(C) >= 0x80;
    };
    while (i < n) {
        const char C = SQL[i];
        std::size_t Next = i + 1;
        // Quoted text and quoted identifiers are copied untouched; an unclosed quote runs to the
        // end of the SQL.
        if (C == '\'' || C == '"') {
            const std::size_t End = SQL.find(C, i + 1);
            Next = End == std::string::npos ? n : End + 1;
        } else if (C == '-' && i + 1 < n && SQL[i + 1] == '-') {
            const std::size_t End = SQL.find('\n', i);
            Next = End == std::string::npos ? n : End + 1;
        } else if (C == '/' && i + 1 < n && SQL[i + 1] == '*') {
            const std::size_t End = SQL.find("*/", i + 2);
            Next = End == std::string::npos ? n : End + 2;
        } else if (C == ':') {
            // "::" casts and ":=" are copied as two characters, so neither colon starts a
            // parameter name.
            if (i + 1 < n && (SQL[i + 1] == ':' || SQL[i + 1] == '=')) {
                Next = i + 2;
            } else {
                std::size_t j = i + 1;
                while (j < n && IsNameChar(SQL[j]))
                    ++j;
                if (j > i + 1) {
                    const std::string Name = SQL.substr(i + 1, j - i - 1);
                    for (std::size_t p = 0; p < Names.size(); ++p) {
                        if (SameText(Names[p], Name)) {
                            // The number is the name's position in Names, so a name used twice
                            // gets the same $n: ":a + :a" with Names {a} becomes "$1 + $1".
                            Out += "$" + std::to_string(p + 1);
                            break;
                        }
                    }
                    i = j;
                    continue;
                }
            }
        }
        Out.append(SQL, i, Next - i);
        i = Next;
    }
    return Out;
}

bool IsBinaryType(TFieldType Type)
{
    return Type == ftBlob || Type == ftOraBlob || Type == ftGraphic;
}

class TPostgresStatement : public TNamedParamStatement<TPgParam> {
public:
    TPostgresStatement(TPostgresConnection& Conn, const std::string& SQL)
        : TNamedParamStatement(SQL), FConn(Conn), FName(Conn.NextStatementName())
    {
        // FNames comes from the TNamedParamStatement base; passing nullptr for the types lets the
        // server infer each parameter's type.
        const std::string Numbered = NumberParams(SQL, FNames);
        TResult R = Wrap(
            PQprepare(FConn.Handle(), FName.c_str(), Numbered.c_str(), static_cast<int>(FNames.size()), nullptr));
        FConn.Check("PQprepare", R.get());
    }
    ~TPostgresStatement() override
    {
        try {
            if (FConn.Connected()) {
                // The name is quoted so DEALLOCATE finds it in the exact case it was prepared
                // with.
                const std::string Sql = "DEALLOCATE \"" + FName + "\"";
                PQclear(PQexec(FConn.Handle(), Sql.c_str()));
            }
        } catch (...) {
            // A statement left behind ends with the session.
        }
    }

    int64_t Execute() override
    {
        std::vector<const char*> Values;
        std::vector<int> Lengths, Formats;
        Bind(nullptr, nullptr, Values, Lengths, Formats);
        return Run(Values, Lengths, Formats);
    }

    std::unique_ptr<TDBQuery> Open() override
    {
        std::vector<const char*> Values;
        std::vector<int> Lengths, Formats;
        Bind(nullptr, nullptr, Values, Lengths, Formats);
        PGconn* Pg = FConn.Handle();
        // The status is read before sending, since it changes once the query is under way; it
        // decides whether the query may later be cancelled.
        const bool Idle = PQtransactionStatus(Pg) == PQTRANS_IDLE;
        if (PQsendQueryPrepared(Pg, FName.c_str(), static_cast<int>(Values.size()), Values.data(), Lengths.data(),
                                Formats.data(), 0) != 1)
            Raise("PQsendQueryPrepared", nullptr, Pg);
        // Single-row mode must be set right after sending; if it fails, the sent command's results
        // are drained before the raise.
        if (PQsetSingleRowMode(Pg) != 1) {
            Drain(Pg);
            Raise("PQsetSingleRowMode", nullptr, Pg);
        }
        return std::make_unique<TPostgresQuery>(FConn, Idle);
    }

    TDBArrayResult ExecuteArray(const std::vector<std::string>& Names,
                                const std::vector<std::vector<std::string>>& Rows) override
    {
        std::vector<std::size_t> Targets;
        // ParamIndex gives each array column the position of its statement parameter.
        for (const auto& Name : Names)
            Targets.push_back(ParamIndex(Name));
        for (const auto& Row : Rows)
            if (Row.size() != Names.size())
                throw EQuillError("Array execution: a row has " + IntToStr(static_cast<long long>(Row.size())) +
                                  " values for " + IntToStr(static_cast<long long>(Names.size())) + " parameters");
        // A refused statement spoils the whole transaction on this server, so every row runs
        // behind a savepoint of its own and a refused one is undone alone.
        const bool Own = !FConn.InTransaction();
        if (Own)
            FConn.StartTransaction();
        TDBArrayResult Result;
        try {
            std::vector<const char*> Values;
            std::vector<int> Lengths, Formats;
            for (std::size_t r = 0; r < Rows.size(); ++r) {
                Bind(&Targets, &Rows[r], Values, Lengths, Formats);
                // One savepoint name serves every row; each is released or rolled back before the
                // next row sets it again.
                FConn.ExecSQL("SAVEPOINT quill_row");
                try {
                    Result.RowsAffected += Run(Values, Lengths, Formats);
                    FConn.ExecSQL("RELEASE SAVEPOINT quill_row");
                } catch (const EPostgresError& E) {
                    // A broken connection cannot roll back to the savepoint, so the error goes to
                    // the caller instead of being recorded.
                    if (!FConn.Connected() || PQstatus(FConn.Handle()) != CONNECTION_OK)
                        throw;
                    FConn.ExecSQL("ROLLBACK TO SAVEPOINT quill_row");
                    // The recorded index is the row's position in Rows.
                    Result.Errors.push_back({r, E.what()});
                }
            }
            if (Own)
                FConn.Commit();
        } catch (...) {
            if (Own && FConn.Connected() && FConn.InTransaction()) {
                try {
                    FConn.Rollback();
                } catch (...) {
                    // The first error is the one worth reporting.
                }
            }
            throw;
        }
        return Result;
    }

private:
    // The values of every parameter: those of Targets from Row, the others as set.
    void Bind(const std::vector<std::size_t>* Targets, const std::vector<std::string>* Row,
              std::vector<const char*>& Values, std::vector<int>& Lengths, std::vector<int>& Formats) const
    {
        // Unset parameters start as null pointers, which libpq sends as SQL NULL.
        Values.assign(FParams.size(), nullptr);
        Lengths.assign(FParams.size(), 0);
        Formats.assign(FParams.size(), 0);
        for (std::size_t p = 0; p < FParams.size(); ++p) {
            const std::string* Value = FParams[p].Value ? &*FParams[p].Value : nullptr;
            // A row value for a targeted parameter overrides any value set on the statement.
            if (Targets != nullptr)
                for (std::size_t t = 0; t < Targets->size(); ++t)
                    if ((*Targets)[t] == p)
                        Value = &(*Row)[t];
            // Values travel as text, so a missing value arrives as "": it is stored as NULL, as
            // the other kinds do, and never satisfies NOT NULL.
            if (Value == nullptr || Value->empty())
                continue;
            Values[p] = Value->data();
            Lengths[p] = static_cast<int>(Value->size());
            // Binary types are sent in libpq's binary format (1), so their bytes arrive unchanged;
            // all others are sent as text (0).
            Formats[p] = IsBinaryType(FParams[p].Type) ? 1 : 0;
            // A binary value may hold NUL bytes, but a text one is refused, since PostgreSQL text
            // cannot store them.
            if (Formats[p] == 0 && Value->find('\0') != std::string::npos)
                throw EQuillError("A text holds a NUL character, which this database cannot store");
        }
    }
    // Text parameters are read up to their terminating NUL by libpq, so they are copied once
    // into NUL-terminated buffers.
    int64_t Run(const std::vector<const char*>& Values, const std::vector<int>& Lengths,
                const std::vector<int>& Formats)
    {
        std::vector<std::string> Texts(Values.size());
        // Pointers starts as a copy, so binary and null entries keep their original pointers.
        std::vector<const char*> Pointers(Values);
        for (std::size_t p = 0; p < Values.size(); ++p) {
            if (Values[p] != nullptr && Formats[p] == 0) {
                Texts[p].assign(Values[p], static_cast<std::size_t>(Lengths[p]));
                Pointers[p] = Texts[p].c_str();
            }
        }
        TResult R = Wrap(PQexecPrepared(FConn.Handle(), FName.c_str(), static_cast<int>(Pointers.size()),
                                        Pointers.data(), Lengths.data(), Formats.data(), 0));
        FConn.Check("PQexecPrepared", R.get());
        return RowsOf(R.get());
    }

    TPostgresConnection& FConn;
    std::string FName;
};

} // namespace

// ---------------------------------------------------------------- TPostgresConnection

TPostgresConnection::TPostgresConnection() : TDBConnection(DBProviderName("Postgres")) {}

TPostgresConnection::~TPostgresConnection()
{
    try {
        Close();
    } catch (...) {
        // Closing never raises; the server rolls back what the session left open.
    }
}

bool TPostgresConnection::Connected() const
{
    // A handle that exists counts as connected, even if the session behind it has broken.
    return FConn != nullptr;
}

pg_conn* TPostgresConnection::Handle()
{
    if (FConn == nullptr)
        throw EQuillError("The database is not connected");
    // Any streaming query buffers its rest here, so every command that goes through Handle finds
    // libpq idle.
    if (FStreaming != nullptr)
        FStreaming->BufferRest();
    return FConn;
}

void TPostgresConnection::Check(const char* Call, pg_result* Result)
{
    // A null result, as after a lost connection or lack of memory, is raised with the connection's
    // message.
    if (Result == nullptr || !IsSuccess(Result))
        Raise(Call, Result, FConn);
}

std::string TPostgresConnection::NextStatementName()
{
    // The counter makes every name unique within the connection, so prepared statements never
    // clash in one session.
    return "quill_stmt_" + std::to_string(++FStatementCounter);
}

void TPostgresConnection::Open()
{
    Close();
    // A port of 0 selects DefaultPort; negative values and values above 65535 are refused.
    if (Port() < 0 || Port() > 65535)
        throw EPostgresError("PQconnectdbParams: the port is not a number from 1 to 65535", "");
    const std::string PortText = std::to_string(Port() > 0 ? Port() : DefaultPort);
    // libpq reads the values while connecting; they live in Texts until then.
    std::deque<std::string> Texts;
    std::vector<const char*> Keys, Values;
    // Empty values are not passed, which leaves libpq's own defaults, including those from the
    // environment, in force.
    auto Add = [&Keys, &Values, &Texts](const char* Key, std::string Value) {
        if (!Value.empty()) {
            Texts.push_back(std::move(Value));
            Keys.push_back(Key);
            // A deque never moves its elements on push_back, so the c_str() pointers taken earlier
            // stay valid.
            Values.push_back(Texts.back().c_str());
        }
    };
    Add("host", Trim(Server()));
    Add("port", PortText);
    Add("dbname", Database());
    Add("user", Username());
    Add("password", Password());
    // TLS whenever the server offers it; a server without it is still reached.
    Add("sslmode", "prefer");
    Add("client_encoding", "UTF8");
    Add("application_name", "quillmore");
    Add("connect_timeout", "15");
    // Dates and times are read back in the ISO layout the writers produce.
    Add("options", "-c DateStyle=ISO,YMD");
    // Both arrays end with a null entry, the terminator PQconnectdbParams expects.
    Keys.push_back(nullptr);
    Values.push_back(nullptr);
    PGconn* Conn = PQconnectdbParams(Keys.data(), Values.data(), 0);
    if (Conn == nullptr)
        throw EPostgresError("PQconnectdbParams: out of memory", "");
    if (PQstatus(Conn) != CONNECTION_OK) {
        const std::string Message = "PQconnectdbParams: " + TrimmedMessage(PQerrorMessage(Conn));
        // A failed connection object still needs PQfinish, so the message is copied out first.
        PQfinish(Conn);
        throw EPostgresError(Message, "");
    }
    PQsetNoticeProcessor(Conn, LogNotice, nullptr);
    FConn = Conn;
    // FCancel is set under the same lock Cancel takes before it uses FCancel.
    std::lock_guard<std::mutex> Guard(FCancelLock);
    FCancel = PQgetCancel(Conn);
}

void TPostgresConnection::Cancel()
{
    std::lock_guard<std::mutex> Guard(FCancelLock);
    if (FCancel == nullptr)
        return;
    char Error[256];
    // PQcancel returns 0 on failure; the error text is only logged.
    if (PQcancel(FCancel, Error, sizeof Error) == 0)
        TLog::Logger().Debug(std::string("PQcancel: ") + Error);
}

void TPostgresConnection::Close()
{
    if (FConn == nullptr)
        return;
    // A query still streaming moves its rows into memory, so they can be read after the session
    // ends.
    if (FStreaming != nullptr)
        FStreaming->BufferRest();
    {
        std::lock_guard<std::mutex> Guard(FCancelLock);
        PQfreeCancel(FCancel);
        FCancel = nullptr;
    }
    // Ending the session rolls back what it left open.
    PQfinish(FConn);
    FConn = nullptr;
}

std::string TPostgresConnection::ServerVersion()
{
    auto Q = OpenQuery("select version()");
    // With no row, the version reads as "".
    return Q->Fetch() ? Q->AsText(0) : std::string();
}

int64_t TPostgresConnection::ExecSQL(const std::string& SQL)
{
    PGconn* Conn = Handle();
    TResult R = Wrap(PQexec(Conn, SQL.c_str()));
    Check("PQexec", R.get());
    return RowsOf(R.get());
}

std::unique_ptr<pg_result, void (*)(pg_result*)> TPostgresConnection::ExecParams(const std::string& SQL,
                                                                                 const std::vector<const char*>& Params)
{
    PGconn* Conn = Handle();
    // Parameters are sent as text and their types are inferred by the server; a null pointer in
    // Params sends NULL.
    TResult R = Wrap(
        PQexecParams(Conn, SQL.c_str(), static_cast<int>(Params.size()), nullptr, Params.data(), nullptr, nullptr, 0));
    Check("PQexecParams", R.get());
    return R;
}

std::unique_ptr<TDBStatement> TPostgresConnection::Prepare(const std::string& SQL)
{
    // Handle is called so that Prepare raises when disconnected and any streaming query is
    // buffered before PQprepare.
    Handle();
    return std::make_unique<TPostgresStatement>(*this, SQL);
}

std::unique_ptr<TDBQuery> TPostgresConnection::OpenQuery(const std::string& SQL)
{
    PGconn* Conn = Handle();
    // Taken before sending, as in a statement's Open, to tell the query whether a cancel is
    // allowed.
    const bool Idle = PQtransactionStatus(Conn) == PQTRANS_IDLE;
    if (PQsendQueryParams(Conn, SQL.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        Raise("PQsendQueryParams", nullptr, Conn);
    // Single-row mode must follow the send directly; if it fails, the pending results are drained
    // before the raise.
    if (PQsetSingleRowMode(Conn) != 1) {
        Drain(Conn);
        Raise("PQsetSingleRowMode", nullptr, Conn);
    }
    return std::make_unique<TPostgresQuery>(*this, Idle);
}

void TPostgresConnection::StartTransaction()
{
    ExecSQL("BEGIN");
}

void TPostgresConnection::Commit()
{
    PGconn* Conn = Handle();
    TResult R = Wrap(PQexec(Conn, "COMMIT"));
    Check("PQexec", R.get());
    // The server answers COMMIT of a transaction that an error spoilt with ROLLBACK.
    if (std::string(PQcmdStatus(R.get())) == "ROLLBACK")
        throw EPostgresError("PQexec: COMMIT was refused and the transaction rolled back, since a statement of it "
                             "failed",
                             "25P02");
}

void TPostgresConnection::Rollback()
{
    ExecSQL("ROLLBACK");
}

bool TPostgresConnection::InTransaction() const
{
    if (FConn == nullptr)
        return false;
    const PGTransactionStatusType S = PQtransactionStatus(FConn);
    // A failed transaction (INERROR) still counts as open, because it must be rolled back before
    // anything else can run.
    return S == PQTRANS_INTRANS || S == PQTRANS_INERROR || S == PQTRANS_ACTIVE;
}

int64_t TPostgresConnection::CopyIn(const std::string& CopySql, const char* Data, std::size_t Size)
{
    PGconn* Conn = Handle();
    TResult Start = Wrap(PQexec(Conn, CopySql.c_str()));
    // Any status other than COPY_IN means the server refused the COPY statement itself.
    if (PQresultStatus(Start.get()) != PGRES_COPY_IN)
        Raise("PQexec", Start.get(), Conn);
    Start.reset();
    // libpq keeps large blocks in its own buffer; pieces of 1 MiB keep that buffer small.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    for (std::size_t At = 0; At < Size; At += Piece) {
        // Example: 2.5 MiB of data goes as pieces of 1, 1 and 0.5 MiB.
        const std::size_t Part = std::min(Piece, Size - At);
        // On a blocking connection PQputCopyData returns 1 on success; any other value ends the
        // copy with the connection's message.
        if (PQputCopyData(Conn, Data + At, static_cast<int>(Part)) != 1) {
            const std::string Message = PostgresErrorText("PQputCopyData", nullptr, Conn);
            Drain(Conn);
            throw EPostgresError(Message, "");
        }
    }
    if (PQputCopyEnd(Conn, nullptr) != 1) {
        const std::string Message = PostgresErrorText("PQputCopyEnd", nullptr, Conn);
        Drain(Conn);
        throw EPostgresError(Message, "");
    }
    TResult End = Wrap(PQgetResult(Conn));
    // The server reports bad data only after PQputCopyEnd, so a refused row shows up here, with
    // its line taken by CopyLineOf.
    if (!End || PQresultStatus(End.get()) != PGRES_COMMAND_OK) {
        const char* State = End ? PQresultErrorField(End.get(), PG_DIAG_SQLSTATE) : nullptr;
        const std::string Message = PostgresErrorText("PQgetResult", End.get(), Conn);
        const int64_t Line = CopyLineOf(End.get());
        const std::string SqlState = State != nullptr ? State : "";
        // The state and message are copied out before the result is freed and the connection
        // drained.
        End.reset();
        Drain(Conn);
        throw EPostgresError(Message, SqlState, Line);
    }
    const int64_t Rows = RowsOf(End.get());
    End.reset();
    // Draining reads the closing null result, so the connection is ready for the next command.
    Drain(Conn);
    return Rows;
}

namespace {

// An empty schema parameter falls back to the session's current schema.
const char* const SchemaCondition = "n.nspname = coalesce(nullif($1, ''), current_schema())";

} // namespace

std::vector<std::string> TPostgresConnection::GetTableNames(const std::string& Schema, const std::string& TableType)
{
    const std::string Type = UpperCase(Trim(TableType));
    // Tables include partitioned ones ('r','p') and views include materialized ones ('v','m'); any
    // other type gives no names.
    const char* Kinds = Type == "TABLE" ? "('r','p')" : Type == "VIEW" ? "('v','m')" : nullptr;
    if (Kinds == nullptr)
        return {};
    auto R = ExecParams(std::string("select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on "
                                    "n.oid = c.relnamespace where ") +
                            SchemaCondition + " and c.relkind in " + Kinds + " order by c.relname",
                        {Schema.c_str()});
    std::vector<std::string> Names;
    for (int i = 0; i < PQntuples(R.get()); ++i)
        Names.emplace_back(PQgetvalue(R.get(), i, 0));
    return Names;
}

std::vector<TDBColumnInfo> TPostgresConnection::GetColumns(const std::string& Schema, const std::string& Table)
{
    // atttypmod holds the declared length plus 4, so varchar(20) stores 24 and reads as 20; for
    // numeric(10,2) the value less 4 packs precision 10 in its high 16 bits and scale 2 in its low
    // ones.
    auto R = ExecParams(
        std::string("select a.attname, t.typname, "
                    "case when t.typname in ('varchar','bpchar') and a.atttypmod > 4 then a.atttypmod - 4 end, "
                    "case when t.typname = 'numeric' and a.atttypmod > 4 then ((a.atttypmod - 4) >> 16) & 65535 end, "
                    "case when t.typname = 'numeric' and a.atttypmod > 4 then (a.atttypmod - 4) & 65535 end, "
                    "a.attnotnull, pg_catalog.pg_get_expr(d.adbin, d.adrelid), "
                    "exists (select 1 from pg_catalog.pg_index i where i.indrelid = c.oid and i.indisprimary "
                    "and a.attnum = any (i.indkey)) "
                    "from pg_catalog.pg_attribute a join pg_catalog.pg_class c on c.oid = a.attrelid "
                    "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                    "join pg_catalog.pg_type t on t.oid = a.atttypid "
                    "left join pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum where ") +
            SchemaCondition + " and c.relname = $2 and a.attnum > 0 and not a.attisdropped order by a.attnum",
        {Schema.c_str(), Table.c_str()});
    std::vector<TDBColumnInfo> Columns;
    auto Number = [&R](int Row, int Col) -> int64_t {
        // A NULL number, meaning no declared length, precision or scale, reads as -1.
        return PQgetisnull(R.get(), Row, Col) ? -1 : std::strtoll(PQgetvalue(R.get(), Row, Col), nullptr, 10);
    };
    for (int i = 0; i < PQntuples(R.get()); ++i) {
        TDBColumnInfo C;
        C.Name = PQgetvalue(R.get(), i, 0);
        C.DataType = PQgetvalue(R.get(), i, 1);
        C.DataLength = Number(i, 2);
        C.DataPrecision = Number(i, 3);
        C.DataScale = Number(i, 4);
        // Booleans come back in text form as "t" or "f".
        C.Nullable = std::string(PQgetvalue(R.get(), i, 5)) != "t";
        // A column without a default reads as "", since PQgetvalue gives an empty text for NULL.
        C.Default = PQgetvalue(R.get(), i, 6);
        C.PrimaryKey = std::string(PQgetvalue(R.get(), i, 7)) == "t";
        Columns.push_back(std::move(C));
    }
    return Columns;
}

std::vector<TDBIndexInfo> TPostgresConnection::GetIndexes(const std::string& Schema, const std::string& Table)
{
    // unnest with ordinality yields one row per index column in key order; expression columns
    // (attnum 0) match no attribute and drop out.
    auto R = ExecParams(std::string("select ic.relname, i.indisunique, a.attname "
                                    "from pg_catalog.pg_index i join pg_catalog.pg_class c on c.oid = i.indrelid "
                                    "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                                    "join pg_catalog.pg_class ic on ic.oid = i.indexrelid "
                                    "cross join lateral unnest(i.indkey) with ordinality as k(attnum, ord) "
                                    "join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum = k.attnum "
                                    "where ") +
                            SchemaCondition + " and c.relname = $2 order by i.indisprimary desc, ic.relname, k.ord",
                        {Schema.c_str(), Table.c_str()});
    std::vector<TDBIndexInfo> Indexes;
    for (int i = 0; i < PQntuples(R.get()); ++i) {
        const std::string Name = PQgetvalue(R.get(), i, 0);
        // Rows arrive grouped by index name with the primary key first, so consecutive rows with
        // the same name build one index.
        if (Indexes.empty() || Indexes.back().Name != Name) {
            TDBIndexInfo Index;
            Index.Name = Name;
            Index.Unique = std::string(PQgetvalue(R.get(), i, 1)) == "t";
            Indexes.push_back(std::move(Index));
        }
        Indexes.back().Columns.emplace_back(PQgetvalue(R.get(), i, 2));
    }
    return Indexes;
}

std::vector<std::string> TPostgresConnection::GetSchemaNames()
{
    // Schemas starting with "pg_" and information_schema are hidden, and only schemas the user may
    // use are listed.
    auto R = ExecParams("select nspname from pg_catalog.pg_namespace where nspname not like 'pg\\_%' and "
                        "nspname <> 'information_schema' and has_schema_privilege(oid, 'USAGE') order by nspname",
                        {});
    std::vector<std::string> Names;
    for (int i = 0; i < PQntuples(R.get()); ++i)
        Names.emplace_back(PQgetvalue(R.get(), i, 0));
    return Names;
}

} // namespace quill
