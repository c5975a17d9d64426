#pragma once
// The row-by-row strategy ("one_by_one", load types Update and Upsert, and every load type of a
// table with a binary large object): one prepared statement per row inside transactions of the
// helper's commit count (1000 rows). A kind whose upsert is spelled as several statements
// (Sqlite: UPDATE, then INSERT ... WHERE NOT EXISTS) has each of them prepared and run in turn.
// A failed row raises at once; the transaction stays open and the next rows continue in it.
#include <memory>
#include <string>
#include <vector>

#include "db/UWriteExecutor.h"

namespace quill {

class TDBHelper;
class TDBStatement;

class TOneByOneExecutor : public TDBWriteExecutor {
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;

    void Prepare() override;
    void Finish() override;
    void WriteRow(int32_t RowIndex) override;
    void SetValue(int32_t RowIndex, int32_t FieldIndex, const std::string& Text) override;
    void BeginRow() override;
    // Keeps the connection and creates the helper of its provider.
    void SetQuery(TDBConnection& Connection) override;

    std::string ClassName() const override { return "TOneByOneExecutor"; }

    const std::string& SQL() const { return FSQL; }

private:
    struct TBoundStatement {
        std::unique_ptr<TDBStatement> Statement;
        // Column index of each parameter of the statement, in the statement's order.
        std::vector<std::pair<std::string, std::size_t>> Params;
    };

    bool UseTransactions() const;

    std::string FProvider;
    bool FUseUnicode = false;
    std::unique_ptr<TDBHelper> FHelper;
    std::string FSQL;
    std::vector<TBoundStatement> FStatements;
    std::vector<std::string> FRow;
    std::vector<bool> FRowNull;
};

} // namespace quill
