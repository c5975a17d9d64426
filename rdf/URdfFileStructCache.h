#pragma once
// The parsed RDF files of the process, so that the wizard's preview and the later run do not
// parse the same file twice. At most 21 are kept; the oldest goes first. A file whose
// modification time (full resolution) or size has changed is parsed again.
//
// The cache may be asked from several threads at once (the window parses on a worker thread): a
// file asked for while it is being parsed is parsed once, and the others wait for that parse.
// A structure itself is not guarded: one structure is used by one thread at a time.
#include <cstddef>
#include <memory>
#include <string>

namespace quill {

class TRdfFileStruct;

class TRdfFileStructCache {
public:
    static constexpr std::size_t MaxEntries = 21;

    // The parsed structure of the file, parsing it when it is not cached or has changed since.
    // A failing parse caches nothing and raises its error. The structure is shared: an entry
    // evicted or replaced while a reader still holds it lives on until that reader lets go.
    static std::shared_ptr<TRdfFileStruct> GetFileStruct(const std::string& FileName);
    // Whether the file is cached (under its exact path).
    static bool Contains(const std::string& FileName);
    static std::size_t Count();
    // Drops every entry.
    static void Clear();
};

} // namespace quill
