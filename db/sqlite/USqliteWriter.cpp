#include "db/sqlite/USqliteWriter.h"

#include "platform/UStrings.h"

namespace quill {

std::string TSqliteWriter::ChooseWriteType()
{
    return ArrayOrRowWriteType();
}

} // namespace quill
