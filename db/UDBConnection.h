#pragma once
// The connection to a destination database, one implementation per database kind
// (TSqliteConnection, TOracleConnection). It is what the rest of the database layer asks of its
// data-access component and no more: open and close, statements, forward-only queries whose
// values travel as text, prepared statements with named parameters, array execution that
// reports its failing rows, transactions, and the catalog lists the dictionary reads.
//
// Settings (user, password, server, port, database, kind-specific options) are plain values set
// before Open; the logon options write them (TDBLogonOption::WriteToConnection). Every failure
// raises EQuillError carrying the database's own message.
//
//   auto Conn = TDBObjectFactory::CreateConnection("Sqlite");
//   Conn->SetDatabase("/tmp/x.db");  Conn->Open();
//   Conn->ExecSQL("create table t (id integer, name varchar(20))");
//   auto Ins = Conn->Prepare("insert into t values (:id, :name)");
//   Ins->SetParam("id", "1");  Ins->SetParam("name", "x");  Ins->Execute();
//   auto Q = Conn->OpenQuery("select * from t");
//   while (Q->Fetch()) use(Q->AsText(0), Q->IsNull(1));
//
// Objects made by a connection (statements, queries) must be gone before it is closed or freed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/UNameValueList.h"
#include "platform/UStrings.h"
#include "tables/UFieldType.h"

namespace quill {

// A result set read forward only, one row at a time. Field facts are known before the first
// Fetch. Values are texts; a NULL reads as "" with IsNull true.
class TDBQuery {
public:
    virtual ~TDBQuery() = default;

    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int Index) const = 0;
    // The field type the value belongs to (from the column's declared or described type).
    virtual TFieldType FieldType(int Index) const = 0;
    // The server's type text of the field ("VARCHAR2", "INTEGER"); empty when it has none.
    virtual std::string FieldDBType(int Index) const = 0;

    // Moves to the next row: true when a row is there to read, false at the end (and after).
    virtual bool Fetch() = 0;
    virtual bool IsNull(int Index) const = 0;
    virtual std::string AsText(int Index) const = 0;

    // --- non-virtual ---
    std::vector<std::string> FieldNames() const;
    // Index of a field by name (without regard to case), or -1.
    int FieldIndex(const std::string& Name) const;
    // AsText of the named field; raises EQuillError "Field '<name>' not found" when it is missing.
    std::string FieldText(const std::string& Name) const;
};

// One failing row of an array execution.
struct TDBRowError {
    std::size_t Row = 0; // 0-based index into the rows given to ExecuteArray
    std::string Message; // the database's message for that row
};

struct TDBArrayResult {
    int64_t RowsAffected = 0;        // rows the statement changed, over all rows that succeeded
    std::vector<TDBRowError> Errors; // in row order; a failing row changes nothing
};

// A statement prepared once and run many times. Parameters are written ":name" in the SQL and
// addressed by name without the colon, compared without regard to case. Values are texts; an
// empty text is bound as NULL (as Oracle stores it), so a missing value never satisfies NOT NULL.
class TDBStatement {
public:
    virtual ~TDBStatement() = default;

    virtual const std::string& SQL() const = 0;
    // The distinct parameter names in order of first appearance, without the colon.
    virtual std::vector<std::string> ParamNames() const = 0;
    // The field type a parameter is bound as. Large-object types (ftBlob, ftMemo, ftOraBlob,
    // ftOraClob, ftWideMemo) bind as LOB data on kinds that distinguish it; anything else binds
    // as text. Raises EQuillError for an unknown name.
    virtual void SetParamType(const std::string& Name, TFieldType Type) = 0;
    // Raises EQuillError for an unknown name.
    virtual void SetParam(const std::string& Name, const std::string& Value) = 0;
    virtual void SetParamNull(const std::string& Name) = 0;
    virtual void ClearParams() = 0;

    // Runs the statement with the current parameters; the rows changed (0 for other statements).
    // Outside a transaction the change is committed at once.
    virtual int64_t Execute() = 0;
    // Runs a query with the current parameters. The query must be freed before its statement;
    // the statement stays usable afterwards. Only one query of a statement is open at a time.
    virtual std::unique_ptr<TDBQuery> Open() = 0;
    // Runs the statement once per row. Names gives the parameters a row holds, in the order of
    // its values; each row has exactly Names.size() values (EQuillError otherwise). A row that
    // fails is reported in the result and the others still run. Outside a transaction the rows
    // that succeeded are committed together at the end; inside one they stay in it. An error
    // that concerns no single row (a lost connection) raises EQuillError.
    virtual TDBArrayResult ExecuteArray(const std::vector<std::string>& Names,
                                        const std::vector<std::vector<std::string>>& Rows) = 0;
};

// The named parameters of a statement as every kind keeps them: one record per distinct name
// (found without regard to case) with at least the members Type (TFieldType) and Value
// (std::optional<std::string>, empty for NULL); the kind adds what its binding needs.
template <class TParam>
class TNamedParamStatement : public TDBStatement {
public:
    const std::string& SQL() const override { return FSql; }
    std::vector<std::string> ParamNames() const override { return FNames; }
    void SetParamType(const std::string& Name, TFieldType Type) override { Param(Name).Type = Type; }
    void SetParam(const std::string& Name, const std::string& Value) override { Param(Name).Value = Value; }
    void SetParamNull(const std::string& Name) override { Param(Name).Value.reset(); }
    void ClearParams() override
    {
        for (auto& P : FParams)
            P.Value.reset();
    }

protected:
    explicit TNamedParamStatement(const std::string& SQL);
    // Raises EQuillError for a name the statement does not have.
    std::size_t ParamIndex(const std::string& Name) const;
    TParam& Param(const std::string& Name) { return FParams[ParamIndex(Name)]; }

    std::string FSql;
    std::vector<std::string> FNames; // distinct, in order of first appearance
    std::vector<TParam> FParams;     // one per name
    // Lower-cased name -> index: a statement may have thousands of parameters, each bound by
    // name for every execution.
    std::unordered_map<std::string, std::size_t> FIndexes;
};

// A column of a table as the catalog describes it.
struct TDBColumnInfo {
    std::string Name;
    std::string DataType;       // the type name without length ("VARCHAR2", "INTEGER")
    int64_t DataLength = -1;    // character or byte length; -1 when the type has none
    int64_t DataPrecision = -1; // -1 when not given
    int64_t DataScale = -1;     // -1 when not given
    bool Nullable = true;
    std::string Default; // default expression text, empty when none
    bool PrimaryKey = false;
};

// An index of a table.
struct TDBIndexInfo {
    std::string Name;
    bool Unique = false;
    std::vector<std::string> Columns; // in index order
};

// The distinct ":name" parameters of SQL in order of first appearance, without the colon.
// Colons inside quotes or comments, "::" and ":=" are not parameters. With Distinct false every
// occurrence is listed as spelled.
std::vector<std::string> ParseSqlParamNames(const std::string& SQL, bool Distinct = true);
// A character of a parameter's name after its colon.
bool IsSqlParamNameChar(char C);
// Where a scan of SQL text goes on from position I: past the quoted run ('…' or "…") or the
// comment (-- to the line's end, /* … */) that starts there, else one character on.
std::size_t SkipSqlQuoteOrComment(const std::string& SQL, std::size_t I);

[[noreturn]] void RaiseParamNotFound(const std::string& Name);

template <class TParam>
TNamedParamStatement<TParam>::TNamedParamStatement(const std::string& SQL)
    : FSql(SQL), FNames(ParseSqlParamNames(SQL)), FParams(FNames.size())
{
    for (std::size_t i = 0; i < FNames.size(); ++i)
        FIndexes.emplace(LowerCase(FNames[i]), i);
}

template <class TParam>
std::size_t TNamedParamStatement<TParam>::ParamIndex(const std::string& Name) const
{
    const auto Found = FIndexes.find(LowerCase(Name));
    if (Found != FIndexes.end())
        return Found->second;
    RaiseParamNotFound(Name);
}

// A query that owns the statement it came from (what OpenQuery returns).
std::unique_ptr<TDBQuery> MakeOwningQuery(std::unique_ptr<TDBStatement> Statement, std::unique_ptr<TDBQuery> Query);

// Whether a field type is bound and read as large-object data.
bool IsLobFieldType(TFieldType Type);

class TDBConnection {
public:
    virtual ~TDBConnection() = default;
    TDBConnection(const TDBConnection&) = delete;
    TDBConnection& operator=(const TDBConnection&) = delete;

    // "Oracle", "SQLite" (see DBProviderName in UDBKinds.h).
    const std::string& ProviderName() const { return FProviderName; }

    // --- settings, read by Open ---
    const std::string& Username() const { return FUsername; }
    void SetUsername(const std::string& Value) { FUsername = Value; }
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& Value) { FPassword = Value; }
    // Oracle: a TNS alias, or host:port:SID. Unused by Sqlite.
    const std::string& Server() const { return FServer; }
    void SetServer(const std::string& Value) { FServer = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    // Sqlite: the database file (created when missing).
    const std::string& Database() const { return FDatabase; }
    void SetDatabase(const std::string& Value) { FDatabase = Value; }
    // Kind-specific options as name=value ("Direct", "UseUnicode", "CharLength", "ConnectMode").
    TNameValueList& SpecificOptions() { return FSpecificOptions; }
    const TNameValueList& SpecificOptions() const { return FSpecificOptions; }

    // --- life ---
    // Opens with the current settings; a connection already open is closed first.
    virtual void Open() = 0;
    // Closes; an open transaction is rolled back. Harmless when closed.
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // The server's version text ("3.40.1", "Oracle Database 19c ... 19.3.0.0.0"); raises when closed.
    virtual std::string ServerVersion() = 0;
    // Asks the statement or fetch that runs on this connection in another thread to stop; that
    // call then fails with the kind's error for a cancelled call. Callable from any thread, also
    // while the connection is closed or idle (then nothing happens). A kind that cannot interrupt
    // a call lets it run to its end.
    virtual void Cancel() {}

    // --- statements ---
    // Runs one statement without parameters; the rows changed.
    virtual int64_t ExecSQL(const std::string& SQL) = 0;
    virtual std::unique_ptr<TDBStatement> Prepare(const std::string& SQL) = 0;
    // Prepare(SQL)->Open(), the query keeping its statement.
    virtual std::unique_ptr<TDBQuery> OpenQuery(const std::string& SQL) = 0;

    // --- transactions (without one, every statement commits at once) ---
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // --- catalog (names are used as given; Schema "" means the current schema) ---
    // TableType "TABLE" or "VIEW"; names in the catalog's order.
    virtual std::vector<std::string> GetTableNames(const std::string& Schema, const std::string& TableType) = 0;
    // Columns in column order; empty when the table does not exist.
    virtual std::vector<TDBColumnInfo> GetColumns(const std::string& Schema, const std::string& Table) = 0;
    virtual std::vector<TDBIndexInfo> GetIndexes(const std::string& Schema, const std::string& Table) = 0;

protected:
    explicit TDBConnection(std::string ProviderName) : FProviderName(std::move(ProviderName)) {}

private:
    std::string FProviderName;
    std::string FUsername;
    std::string FPassword;
    std::string FServer;
    int FPort = 0;
    std::string FDatabase;
    TNameValueList FSpecificOptions;
};

} // namespace quill
