/*
 * Writes the INI content back through UpdateSessionIniFile.
 */
#include "sessions/UMyIniFile.h"

#include "engine/UDataConvertModel.h"

namespace quill {

void TMyIniFile::UpdateFile()
{
    UpdateSessionIniFile(*this);
}

} // namespace quill
