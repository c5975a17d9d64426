/*
 * Writes Sqlite tables through the shared array-or-row choice and prepares key look-ups. It asks
 * the query plan whether the update key is indexed, creates a run index when it is not, and drops
 * that index on release or destruction. FRunIndex links these steps: it is set only after the
 * CREATE INDEX succeeds, and it is cleared before the drop, so the drop is tried at most once.
 */
#include "db/sqlite/USqliteWriter.h"

#include "db/UDBConnection.h"
#include "db/UDBHelper.h"
#include "logging/ULog.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

TSqliteWriter::~TSqliteWriter()
{
    try {
        DropExecutor();
        ReleaseKeyLookup();
    } catch (...) {
        // Nothing to report to at destruction.
    }
}

TWriteType TSqliteWriter::ChooseWriteType()
{
    return ArrayOrRowWriteType();
}

bool TSqliteWriter::KeyHasIndex()
{
    const std::string Key = Trim(FTableStruct->UpdateKey());
    // The plan of a look-up by the key says SEARCH when an index (or the row id) serves it and
    // SCAN when every row is read.
    auto Plan = FConnection->OpenQuery("EXPLAIN QUERY PLAN SELECT 1 FROM " + FSqlCreator.GetQuotedTableName() +
                                       " WHERE " + FSqlCreator.Helper().QuoteName(Key) + " = ''");
    const int Detail = Plan->FieldIndex("detail");
    bool Search = false;
    while (Plan->Fetch())
        if (UpperCase(Plan->AsText(Detail < 0 ? Plan->FieldCount() - 1 : Detail)).rfind("SEARCH", 0) == 0)
            Search = true;
    return Search;
}

void TSqliteWriter::PrepareKeyLookup()
{
    // Nothing is done without a table, a connection or a non-blank update key.
    if (FTableStruct == nullptr || FConnection == nullptr || Trim(FTableStruct->UpdateKey()).empty())
        return;
    if (KeyHasIndex())
        return;
    const TDBHelper& Helper = FSqlCreator.Helper();
    const std::string Key = Trim(FTableStruct->UpdateKey());
    const std::string Index = "quill_run_key_" + FTableStruct->TableName();
    FConnection->ExecSQL("CREATE INDEX " + Helper.QuoteName(Index) + " ON " + FSqlCreator.GetQuotedTableName() + " (" +
                         Helper.QuoteName(Key) + ")");
    // Recorded only once the CREATE has succeeded, so a failed create leaves nothing to drop.
    FRunIndex = Index;
    TLog::Logger().Info(std::string(LoadTypeName(FTableStruct->LoadType())) + " into " +
                        FSqlCreator.GetQuotedTableName() + ": no index on " + Key + "; created the index " + Index +
                        " for this run.");
}

void TSqliteWriter::ReleaseKeyLookup()
{
    if (FRunIndex.empty() || FConnection == nullptr || !FConnection->Connected())
        return;
    const std::string Index = FRunIndex;
    // Cleared before the drop, so a drop that raises is not tried again by the destructor.
    FRunIndex.clear();
    // Rolled back first so that the drop is not part of the failed run's open transaction.
    if (FConnection->InTransaction())
        FConnection->Rollback(); // what is left open belongs to a failed run
    FConnection->ExecSQL("DROP INDEX IF EXISTS " + FSqlCreator.Helper().QuoteName(Index));
    TLog::Logger().Info("Dropped the index " + Index + " created for the run.");
}

} // namespace quill
