#pragma once
// Replacing a file's whole content safely.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quill {

// Writes Bytes to a new file beside Target and renames it over Target, so a reader never sees
// half a file and a failed write leaves the old file whole. The new file gets Mode when given;
// otherwise the mode of the existing Target, or 0666 less the umask for a new one. With Sync the
// data reaches the disk before the rename. Returns 0, or the errno of the step that failed (the
// temporary file is then removed); callers turn it into their own message.
int ReplaceFileContents(const std::string& Target, std::string_view Bytes, std::optional<mode_t> Mode, bool Sync);

} // namespace quill
