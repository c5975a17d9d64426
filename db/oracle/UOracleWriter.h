#pragma once
// The database writer of the Oracle kind: array inserts for "Append" and "Replace", row by row
// for "Update" and "Upsert" by an indexed key and for tables with a binary large object; BFILE
// columns are refused.
//
// "Update" and "Upsert" look every row up by the key. When no index leads with the key column,
// one statement per row would read the whole table for every row; the rows are then merged a
// batch at a time instead (TOracleKeyedBatchExecutor). Oracle commits before and after any DDL,
// so no index or staging table is created for the run: nothing is left behind when it fails.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/UBatchOperateExecutor.h"
#include "db/UUniDBWriter.h"

namespace quill {

class TOracleWriter : public TUniDBWriter {
public:
    TWriteType ChooseWriteType() override;
    void CheckBeforeWork() override;
    std::string ClassName() const override { return "TOracleWriter"; }

    // Whether some index of the table leads with the key column; false when the dictionary
    // cannot say.
    bool KeyHasIndex();
    // Whether this run merges its keyed rows a batch at a time.
    bool MergesBatches() const { return FMergeBatches; }

protected:
    std::unique_ptr<TDBWriteExecutor> CreateExecutor(TWriteType WriteType) const override;

private:
    bool FMergeBatches = false;
};

// "Update" and "Upsert" by a key without an index: the rows of a batch go to the table as one
// MERGE whose source is the rows themselves, bound as parameters
//   MERGE INTO t USING (SELECT :b1 c1,:b2 c2 FROM dual UNION ALL SELECT :b3,:b4 FROM dual) s
//   ON (t.key=s.c1) WHEN MATCHED THEN UPDATE SET ... WHEN NOT MATCHED THEN INSERT ...
// so the table is read once per statement instead of once per row ("Update" has no insert
// branch). A statement never holds two rows of one key (a MERGE may not change a row twice,
// and would insert both when the key is new): a repeated key starts the next statement, so the
// last row of a key wins as it does row by row. Keys are compared coarsely (texts without
// regard to case or trailing blanks, numbers by value): a false match only starts a statement
// early. A statement the server refuses is replaced by the run's one-row statement for each
// of its rows, so every refused row is reported with its own message.
class TOracleKeyedBatchExecutor : public TBatchOperateExecutor {
public:
    // Parameters per MERGE: rows per statement = this / columns (at least 1, at most a batch).
    static constexpr std::size_t MaxBinds = 4000;

    void Prepare() override;
    void Finish() override;
    std::string ClassName() const override { return "TOracleKeyedBatchExecutor"; }

    // Whether keys of this field type can be compared here as the server compares them (text
    // and number keys).
    static bool CanCompareKeys(TFieldType KeyType);
    // What decides whether two key values are the same key; empty for NULL, which matches no
    // row and no other key.
    static std::string KeyIdentity(TFieldType KeyType, const std::string& Value);
    // The lengths of the statements rows with these key identities are cut into: at most
    // MaxRows rows each, a new one wherever a key repeats one of the statement's.
    static std::vector<std::size_t> CutAtRepeatedKeys(const std::vector<std::string>& Identities, std::size_t MaxRows);
    // The MERGE of Rows rows for the builder's prepared columns, and its parameter names:
    // "b" + (row * columns + column + 1), row by row in column order.
    static std::string MergeSQL(TSqlCreator& Creator, std::size_t Rows);
    static std::string BindName(std::size_t Row, std::size_t Column, std::size_t Columns);

    std::size_t RowsPerStatement() const { return FRowsPerStatement; }
    int64_t MergeCount() const { return FMerges; }
    int64_t RefusedMergeCount() const { return FRefusedMerges; }

protected:
    TDBArrayResult ExecuteRows(const std::vector<std::vector<std::string>>& Rows) override;

private:
    // Runs Count rows from First as one MERGE; raises what the server raises.
    void MergeRows(const std::vector<std::vector<std::string>>& Rows, std::size_t First, std::size_t Count);
    // Runs them with the one-row statement, each refusal noted in Result.
    void WriteRowByRow(const std::vector<std::vector<std::string>>& Rows, std::size_t First, std::size_t Count,
                       TDBArrayResult& Result);
    TDBStatement& MergeStatement(std::size_t Rows);

    std::size_t FKey = 0;
    TFieldType FKeyType = ftString;
    std::size_t FRowsPerStatement = 1;
    // Prepared MERGE statements by their number of rows.
    std::map<std::size_t, std::unique_ptr<TDBStatement>> FMergeStatements;
    int64_t FMerges = 0;
    int64_t FRefusedMerges = 0;
};

} // namespace quill
