#include "db/oracle/UOracleWriter.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

std::string TOracleWriter::ChooseWriteType()
{
    // Array binding of binary large objects is not done: such tables go row by row.
    if (FSqlCreator.HasBinaryLob())
        return "one_by_one";
    const std::string LoadType = LowerCase(GetLoadType());
    if (LoadType == "append" || LoadType == "replace")
        return "batch_operate";
    return "one_by_one";
}

void TOracleWriter::CheckBeforeWork()
{
    if (FTableStruct == nullptr)
        return;
    for (const auto& [Name, Type] : FTableStruct->FieldDBTypes().Items()) {
        if (Type == "BFILE") {
            FAborted = true;
            throw EQuillError("BFILE is not supported now.");
        }
    }
}

} // namespace quill
