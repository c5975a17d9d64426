/*
 * Starts a Postgres load. It resets the run state and checks the field names and the connection.
 * Then it builds and wires the COPY executor before the table is prepared, and drops the executor
 * again if any step of preparation fails.
 */
#include "db/postgres/UPostgresWriter.h"

#include "db/postgres/UPostgresCopyExecutor.h"
#include "platform/UQuillError.h"

namespace quill {

void TPostgresWriter::BeforeWork()
{
    FRowCount = 0;
    FAborted = false;
    DropExecutor();
    if (GetFieldNames().empty())
        throw EQuillError("FieldNames is not init.");
    if (FConnection == nullptr)
        throw EQuillError("TUniDBWriter: no database connection");
    CheckBeforeWork();
    if (FAborted)
        return;

    FSqlCreator.PrepareColumns();
    FWriteType = ChooseWriteType();
    // With no load type set, the executor appends.
    FExecutor = std::make_unique<TPostgresCopyExecutor>(GetLoadType().value_or(TLoadType::Append));
    FExecutor->SetSqlCreator(FSqlCreator);
    FExecutor->SetFieldNames(GetFieldNames());
    FExecutor->SetSourceColumnMap(FSourceColumnMap);
    FExecutor->SetRefusalsToAllow(FRefusalsToAllow);
    FExecutor->SetQuery(*FConnection);
    try {
        FExecutor->Prepare();
        PrepareTable();
        AfterPrepareTable();
    } catch (...) {
        try {
            DropExecutor();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

} // namespace quill
