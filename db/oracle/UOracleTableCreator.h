#pragma once
// Table creation for Oracle: 30-character upper-case names, the Oracle column types, DEFAULT
// clauses by column type, and index names made unique within the schema.
#include "db/UTableCreator.h"

namespace quill {

class TOracleTableCreator : public TTableCreator {
public:
    TOracleTableCreator();

    std::unique_ptr<TDBHelper> CreateDBHelper() const override;
    // date: sysdate; timestamp: CURRENT_TIMESTAMP; number(1): true/false as 1/0; number types:
    // the number as it is (anything else raises EQuillError); otherwise the default as a text
    // literal.
    std::string GetDefaultClause() const override;
    // number, number(p[,s]), integer, float, binary_double and the other ANSI number types.
    bool IsNumericColumnType(const std::string& Type) const override;
    // number(1), the type of truth values.
    bool IsTruthColumnType(const std::string& Type) const override;
    std::string GetAutoIncrementClause() const override { return std::string(); }
    bool IndexNamesAreTableScoped() const override { return false; }
    void InitColumnTypes() override;
    void InitLargeObjectTypes() override;
    int MaxTableNameLength() const override { return 30; }
    int MaxFieldNameLength() const override { return 30; }
    std::string NormalizeNameCase(const std::string& Name) const override;
    std::string ClassName() const override { return "TOracleTableCreator"; }
};

} // namespace quill
