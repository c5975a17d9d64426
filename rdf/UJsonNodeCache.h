#pragma once
// The parsed JSON files of the process, so that a file read for the preview is not parsed again
// for the run. An entry is keyed by the exact path and stamped with the file's modification time
// (full resolution) and size; a changed file is parsed again.
#include <memory>
#include <string>

namespace quill {

class TJsonObjectReader;

class TJsonNodeCache {
public:
    // Beyond this many entries the first-inserted one is dropped.
    static constexpr int MaxEntries = 21;

    // The cached reader of the file while its stamp is unchanged; otherwise a new one from
    // CreateJsonObjectReader, which replaces the outdated entry or is added. A file that
    // cannot be read or parsed raises its error and has no entry afterwards. The reader is shared:
    // it stays valid for the holder after its entry is replaced or dropped.
    static std::shared_ptr<const TJsonObjectReader> GetReader(const std::string& FileName);
    static int Count();
    static void Clear();
};

} // namespace quill
