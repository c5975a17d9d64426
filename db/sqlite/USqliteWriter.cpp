#include "db/sqlite/USqliteWriter.h"

#include "platform/UStrings.h"

namespace quill {

std::string TSqliteWriter::ChooseWriteType()
{
    if (FSqlCreator.HasBinaryLob())
        return "one_by_one";
    const std::string LoadType = LowerCase(GetLoadType());
    if (LoadType == "append" || LoadType == "replace")
        return "batch_operate";
    return "one_by_one";
}

} // namespace quill
