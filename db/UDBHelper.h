#pragma once
// The SQL dialect of a database kind: how names and texts are quoted, how parameters are
// written, which functions turn texts into dates, how a single-row upsert is spelled, how a
// select is limited to its first rows. The base holds portable defaults; each kind overrides
// what differs (TOracleDBHelper, TSqliteDBHelper). A helper has no state, so any part of the
// program may create its own (CreateDBHelper in UDBKinds.h; the caller owns it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "tables/UFieldType.h"

namespace quill {

class TDBHelper {
public:
    virtual ~TDBHelper() = default;

    // --- virtual operations ---
    // A name that is already one well-formed quoted identifier ("a""b") is kept; any other is
    // enclosed in double quotes with its inner quotes doubled, so no name can end the identifier
    // early and leak into the statement.
    virtual std::string QuoteName(const std::string& Name) const { return QuoteIdentifier(Name); }
    // Every "'" doubled; the enclosing quotes are the caller's.
    virtual std::string QuoteString(const std::string& Text) const;
    virtual bool SupportsTransactions() const { return true; }
    // Rows per transaction of the row-by-row strategy.
    virtual int GetCommitCount() const { return 1000; }
    // Rows per array execution of the batched strategy, from the size its column weights give
    // (CalcBatchSize). A kind that runs an array row by row inside one transaction may take more
    // rows, since what a batch costs there is its commit.
    virtual int32_t GetArrayBatchSize(int32_t Calculated) const { return Calculated; }
    // Bytes of values after which a batch is executed before it is full; 0 for no limit.
    virtual int64_t GetArrayBatchBytes() const { return 0; }
    // Whether the batched strategy may write a full batch on a second thread while the next
    // one is filled: the connection is then used from that thread, one batch at a time.
    virtual bool WritesBatchesBeside() const { return false; }
    // A statement that inserts one row or, when a row with the key's value exists, updates it.
    // Values holds one value expression (parameter reference or literal) per entry of
    // FieldNames, in the same order. Raises EQuillError when KeyField is not among FieldNames.
    virtual void GetMergeSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                             const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                             const std::string& KeyField) const = 0;
    virtual std::string GetParamExpr(const std::string& ParamName, const std::string& DBType) const;
    virtual std::string GetLobParamExpr(const std::string& ParamName, const std::string& DBType) const;
    // The text that stands for the current date and time in a value ("sysdate"); empty when the
    // kind has none.
    virtual std::string GetCurrentDateFunction() const { return std::string(); }
    virtual bool NeedStringToDateFunction() const = 0;
    // The function that turns a text and a format model into a value of FieldType ("to_date").
    // Raises EQuillError when the kind needs one (NeedStringToDateFunction) but has none.
    virtual std::string GetStringToDateFunction(TFieldType FieldType) const;
    // What an SQL script for this kind begins with, so that its client runs the statements as
    // written (each line ends with a line break); empty when nothing is needed.
    virtual std::string GetScriptPrologue() const { return std::string(); }
    // The literal of a truth value (the number a value of a truth column reads as) in a script;
    // the number itself where truth columns are numbers.
    virtual std::string GetTruthLiteral(long long Value) const { return std::to_string(Value); }
    // A cheap statement that proves a connection works.
    virtual std::string GetTestSQL() const { return std::string(); }
    // SQL limited to its first Count rows.
    virtual std::string AddRowLimit(const std::string& SQL, int Count) const;
    virtual std::string GetDateToCharExpr(const std::string& Field, const std::string& Format) const;
    virtual std::string GetNumberToCharExpr(const std::string& Field, const std::string& Format) const;
    virtual std::string GetBlobTypeName() const { return "BLOB"; }
    virtual std::string GetClobTypeName() const { return "CLOB"; }
    // Whether the kind's bulk loader may be used over a connection with these specific options
    // (name=value, as the connection layer keeps them).
    virtual bool IsLoaderUsable(const TNameValueList& ConnectionOptions) const;
    // Whether a result set of SQL may be counted with a count(*) around it.
    virtual bool CanCountRecords(const std::string& SQL) const;
    // Capabilities without a caller yet; kept so that a kind states them in one place.
    virtual bool SupportsReturning() const { return false; }
    virtual bool SupportsSequences() const { return false; }
    // Adds the kind's own field types to a list of column types (a hook; nothing here).
    virtual void AddFieldTypes(TNameValueList& /*List*/) const {}
    // Whether tables live in schemas; a kind without them ignores the schema of a table name.
    virtual bool UsesSchemas() const { return true; }

    virtual std::string ClassName() const { return "TDBHelper"; }

    // --- non-virtual ---
    // QuoteName(trimmed Table), prefixed by QuoteName(trimmed Schema) + "." when there is a schema
    // and the kind uses schemas.
    std::string QuoteTableName(const std::string& Schema, const std::string& Table) const;
    // The quoting every kind shares (see QuoteName).
    static std::string QuoteIdentifier(const std::string& Name);
    // Whether Name is exactly one double-quoted identifier: it begins and ends with '"', is not
    // empty between them, and every quote inside is doubled.
    static bool IsQuotedIdentifier(const std::string& Name);
    // QuoteName of every entry, joined by ",".
    std::string QuoteNameList(const std::vector<std::string>& List) const;

protected:
    // An upsert without MERGE and without a unique index on the key: an UPDATE of the key's row,
    // then an INSERT ... SELECT ... WHERE NOT EXISTS of it, as two statements.
    void GetUpdateThenInsertSQL(const std::string& Schema, const std::string& Table, std::string& SQL,
                                const std::vector<std::string>& Values, const std::vector<std::string>& FieldNames,
                                const std::string& KeyField) const;
    // Index of KeyField in FieldNames (without regard to case); raises EQuillError when it is
    // not there, since an upsert without its key would touch the wrong rows.
    static std::size_t KeyIndex(const std::vector<std::string>& FieldNames, const std::string& KeyField,
                                const std::string& Table);
};

} // namespace quill
