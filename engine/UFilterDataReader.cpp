/*
 * Describes the wrapper by its own class name, followed by the wrapped reader's description.
 */
#include "engine/UFilterDataReader.h"

namespace quill {

void TFilterDataReader::GetDescription(std::string& Text)
{
    std::string Inner;
    FReader->GetDescription(Inner);
    Text = "FilterDataReader class " + ClassName() + "\n " + Inner;
}

} // namespace quill
