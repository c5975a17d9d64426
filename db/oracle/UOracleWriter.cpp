#include "db/oracle/UOracleWriter.h"

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"

namespace quill {

TWriteType TOracleWriter::ChooseWriteType()
{
    return ArrayOrRowWriteType();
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
