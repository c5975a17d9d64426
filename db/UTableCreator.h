#pragma once
// Turns a table definition (TTableInfo) into a CREATE TABLE statement and CREATE INDEX
// statements, and offers the rules with which the Create Table dialog cleans and checks table,
// column and index names. A database kind supplies its dialect by overriding the virtual
// operations (TOracleTableCreator, TSqliteTableCreator). Running the statements is the executor's
// (GetCreateSql and GetIndexSqls, or GetSqlText as one text to show).
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/UDBHelper.h"
#include "db/UTableInfo.h"

namespace quill {

class TSqlExecutor;

// The column being written.
struct TFieldInfo {
    std::string Name;
    std::string FieldType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    std::string DefaultValue;
};

class TTableCreator {
public:
    virtual ~TTableCreator() = default;
    TTableCreator(const TTableCreator&) = delete;
    TTableCreator& operator=(const TTableCreator&) = delete;

    // --- virtual operations ---
    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual std::unique_ptr<TDBHelper> CreateDBHelper() const = 0;
    virtual std::string GetQualifiedTableName() const;
    virtual std::string MapColumnType(const std::string& Type) const { return Type; }
    // The DEFAULT clause of FFieldInfo (with blanks around it).
    virtual std::string GetDefaultClause() const = 0;
    virtual std::string GetAutoIncrementClause() const = 0;
    virtual std::string GetTableOptions() const { return std::string(); }
    // Whether index names need only be unique within their table (false: within the schema,
    // so the table name is appended).
    virtual bool IndexNamesAreTableScoped() const { return true; }
    virtual void InitColumnTypes() = 0;
    virtual void InitLargeObjectTypes() = 0;
    // The executor is lent; it must outlive its use here.
    virtual void SetExecutor(TSqlExecutor* Executor) { FExecutor = Executor; }
    virtual int MaxTableNameLength() const { return 255; }
    virtual int MaxFieldNameLength() const { return 255; }
    virtual std::string NormalizeNameCase(const std::string& Name) const { return Name; }
    virtual bool ShowAutoIncrement() const { return false; }
    virtual bool ShowDefaultValue() const { return true; }
    virtual bool ShowNotNull() const { return true; }
    virtual bool ShowIndexes() const { return true; }
    // Whether a default of a column of Type must be a number literal.
    virtual bool IsNumericColumnType(const std::string& /*Type*/) const { return false; }
    // Whether a default of a column of Type may be written true or false.
    virtual bool IsTruthColumnType(const std::string& /*Type*/) const { return false; }

    virtual std::string ClassName() const { return "TTableCreator"; }

    // The definition is lent; BuildSql rewrites its NotNulls list.
    void SetTableInfo(TTableInfo* Info) { FTableInfo = Info; }
    TTableInfo* TableInfo() const { return FTableInfo; }
    TSqlExecutor* Executor() const { return FExecutor; }

    // Derives the NOT NULL flags and builds the CREATE TABLE and CREATE INDEX statements.
    // Raises EQuillError without a definition, and for a column type or a default that
    // CheckColumnType or CheckDefaultValue refuses (naming the column). Index and constraint
    // names are quoted by the helper, like every other name of the statements.
    void BuildSql();
    // The CREATE TABLE statement, a line break, then the index statements one per line.
    std::string GetSqlText() const;
    const std::string& GetCreateSql() const { return FCreateSql; }
    const std::vector<std::string>& GetIndexSqls() const { return FIndexSqls; }
    const std::vector<std::string>& GetUniqueFieldNames() const { return FUniqueFieldNames; }

    std::string NormalizeTableName(const std::string& Name) const;
    std::string NormalizeFieldName(const std::string& Name) const;
    // An error message, or an empty text for a valid name.
    std::string CheckTableName(const std::string& Name) const;
    std::string CheckFieldName(const std::string& Name) const;
    std::string CheckIndexName(const std::string& Name) const;
    // An error message when Default cannot be the default of a column of Type: a number column
    // takes a number literal only (a truth column also true or false), since anything else would
    // be pasted into the statement as SQL. Empty for a valid or an empty default.
    std::string CheckDefaultValue(const std::string& Type, const std::string& Default) const;
    // An error message when Type is not a column type text: letters, digits, blanks, "_", ",",
    // "[", "]" and balanced parentheses only, so that no type can carry a second statement.
    std::string CheckColumnType(const std::string& Type) const;
    // A plain decimal literal: optional sign, digits with an optional fraction (or a fraction
    // alone), optional exponent. No blanks, hexadecimal, inf or nan. Independent of the locale.
    static bool IsNumberLiteral(const std::string& Text);

    const std::string& DefaultColumnType() const { return FDefaultColumnType; }
    const std::vector<std::string>& ColumnTypes() const { return FColumnTypes; }
    const std::vector<std::string>& FieldTypeModes() const { return FFieldTypeModes; }
    const std::vector<std::string>& LargeObjectTypes() const { return FLargeObjectTypes; }
    bool IsLargeObjectType(const std::string& Type) const;
    const TDBHelper& Helper() const { return *FHelper; }

protected:
    TTableCreator() = default;
    // Runs the construction steps through the kind's overrides; every kind's constructor calls
    // it once.
    void Initialise();

    // "books.book.title" -> "book.title", "order-item.itemId" -> "order.itemId".
    static std::string StripDottedPrefixes(const std::string& Name);
    std::string NormalizeName(const std::string& Name, int MaxLength, bool StripPrefixes) const;
    std::string CheckName(const std::string& Kind, const std::string& Name, int MaxLength) const;
    std::string MakeIndexName(const std::string& IndexName, std::vector<std::string>& Used);

    std::string FCreateSql;
    std::vector<std::string> FIndexSqls;
    std::vector<std::string> FQuoteChars;
    std::vector<std::string> FRemovedChars;
    std::vector<std::string> FReplacedChars;
    std::vector<std::string> FWideParens;
    TTableInfo* FTableInfo = nullptr;
    TFieldInfo FFieldInfo;
    TSqlExecutor* FExecutor = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    std::vector<std::string> FUniqueFieldNames;
    std::string FDefaultColumnType;
    std::vector<std::string> FColumnTypes;
    std::vector<std::string> FFieldTypeModes;
    std::vector<std::string> FLargeObjectTypes;
    // Suffixes of colliding index names; seeded, so that a definition always gives the same text.
    std::minstd_rand FRandom{20240601u};
};

} // namespace quill
