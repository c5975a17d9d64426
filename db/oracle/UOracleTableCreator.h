#pragma once
// Table creation for Oracle: 30-character upper-case names, the Oracle column types, DEFAULT
// clauses by column type, and index names made unique within the schema.
#include "db/UTableCreator.h"

namespace quill {

class TOracleTableCreator : public TTableCreator {
public:
    TOracleTableCreator();

    std::unique_ptr<TDBHelper> CreateDBHelper() const override;
    // date: sysdate; timestamp: CURRENT_TIMESTAMP; number(1): true/false as 1/0; otherwise the
    // default as a text literal.
    std::string GetDefaultClause() const override;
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
