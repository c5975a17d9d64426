#pragma once
// The database writer over a connection: prepares the table for the load type, chooses a write
// strategy and hands it every row. The connection is lent (the destination factory's) and must
// outlive the writer's runs; the strategy exists from BeforeWork to AfterWork.
//
// BeforeWork builds the statement and prepares the strategy before it empties a table for
// "Replace", so a run that cannot start (a key column missing from the map, a statement the
// database refuses) leaves the table as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "db/UDBWriter.h"
#include "db/UWriteExecutor.h"

namespace quill {

class TDBConnection;

// How the rows reach the table: as batches of one array execution each (TBatchOperateExecutor)
// or one statement per row (TOneByOneExecutor).
enum class TWriteType { OneByOne, BatchOperate };
// "one_by_one", "batch_operate": the names in messages and the log.
const char* WriteTypeName(TWriteType Type);

class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    void BeforeWork() override;
    void AfterWork() override;
    void BeginRecord() override;
    void SetValue(int32_t Index, const std::string& Value) override;
    void Write() override;
    void Flush() override;
    TRefusedRows Refused() override;
    void SetRefusalsToAllow(int32_t Count) override;
    void SetSourceColumnMap(const std::vector<int32_t>& Map) override;
    void GetDesc(std::string& Text) override;

    // --- virtual operations this class adds ---
    // The base writes row by row.
    virtual TWriteType ChooseWriteType() { return TWriteType::OneByOne; }
    // Refuses a run before anything is written: sets FAborted and raises.
    virtual void CheckBeforeWork() {}
    virtual void AfterPrepareTable() {}
    virtual void AfterFinish() {}
    // For "Update" and "Upsert", before the statements are prepared: makes looking rows up by
    // the key cheap when the table has no index on it (each row would otherwise scan the
    // table). Whatever it creates, ReleaseKeyLookup removes, also after a failed run.
    virtual void PrepareKeyLookup() {}
    virtual void ReleaseKeyLookup() {}

    std::string ClassName() const override { return "TUniDBWriter"; }

protected:
    // What the kinds with array execution choose: batches for "Append" and "Replace", row by
    // row for the other load types and for tables with a binary large object (whose array
    // binding is not done).
    TWriteType ArrayOrRowWriteType();

public:
    void SetConnection(TDBConnection* Connection) { FConnection = Connection; }
    TDBConnection* Connection() const { return FConnection; }
    TWriteType WriteType() const { return FWriteType; }
    int32_t RowCount() const { return FRowCount; }
    bool Aborted() const { return FAborted; }
    // The strategy of the current run; null outside BeforeWork .. AfterWork.
    TDBWriteExecutor* Executor() const { return FExecutor.get(); }

protected:
    // Empties the table for "Replace": TRUNCATE, or DELETE when that is refused.
    void PrepareTable();
    // The strategy of a write type; a kind may bring its own.
    virtual std::unique_ptr<TDBWriteExecutor> CreateExecutor(TWriteType WriteType) const;
    TDBWriteExecutor& RequireExecutor();
    // Frees the strategy of a run that ends early, rolling back what it left open.
    void DropExecutor();

    std::unique_ptr<TDBWriteExecutor> FExecutor;
    TDBConnection* FConnection = nullptr;
    int32_t FRowCount = 0;
    bool FAborted = false;
    TWriteType FWriteType = TWriteType::OneByOne;
    std::vector<int32_t> FSourceColumnMap;
    int32_t FRefusalsToAllow = -1;
};

} // namespace quill
