#pragma once
// The database writer of the Postgres kind: every load type goes through
// TPostgresCopyExecutor (batches by COPY, one transaction each; Update and Upsert set-based
// through a staging table), so the record loop sees a batch writer ("batch_operate") whatever
// the load type.
#include "db/UUniDBWriter.h"

namespace quill {

class TPostgresWriter : public TUniDBWriter {
public:
    // As TUniDBWriter::BeforeWork, with the COPY strategy: the strategy is prepared (and the
    // staging table created) before "Replace" empties the table, so a run that cannot start
    // leaves the table as it was.
    void BeforeWork() override;
    TWriteType ChooseWriteType() override { return TWriteType::BatchOperate; }
    std::string ClassName() const override { return "TPostgresWriter"; }
};

} // namespace quill
