#pragma once
// Table creation for the embedded Sqlite destination. Column types are the storage classes
// TEXT, INTEGER, REAL and BLOB, plus the declared types DATE and TIMESTAMP: Sqlite keeps the
// declared type, so the dictionary can tell date columns (ISO text) back from plain text ones.
// Names keep their case and may be up to 128 characters long (Sqlite itself sets no limit;
// 128 keeps them readable in every tool and matches the longest Oracle identifiers).
#include "db/UTableCreator.h"

namespace quill {

class TSqliteTableCreator : public TTableCreator {
public:
    static constexpr int MaxNameLength = 128;

    TSqliteTableCreator();

    std::unique_ptr<TDBHelper> CreateDBHelper() const override;
    // DATE / TIMESTAMP: the current local time as ISO text; INTEGER: true/false as 1/0; number
    // types: the number as it is (anything else raises EQuillError); otherwise the default as a
    // text literal.
    std::string GetDefaultClause() const override;
    // INTEGER, REAL, NUMERIC and their common spellings (INT, BIGINT, DOUBLE, DECIMAL, ...).
    bool IsNumericColumnType(const std::string& Type) const override;
    // INTEGER, INT and BOOLEAN: truth values are stored as 1 and 0.
    bool IsTruthColumnType(const std::string& Type) const override;
    std::string GetAutoIncrementClause() const override { return std::string(); }
    // Sqlite index names are unique within the database, not the table.
    bool IndexNamesAreTableScoped() const override { return false; }
    void InitColumnTypes() override;
    void InitLargeObjectTypes() override;
    int MaxTableNameLength() const override { return MaxNameLength; }
    int MaxFieldNameLength() const override { return MaxNameLength; }
    std::string ClassName() const override { return "TSqliteTableCreator"; }
};

} // namespace quill
