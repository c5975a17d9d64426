#include "rdf/UJsonNodeCache.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "rdf/UJsonObjectReader.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

struct TEntry {
    std::string FileName;
    int64_t ModifiedNs;
    uint64_t Size;
    std::shared_ptr<const TJsonObjectReader> Reader;
};

struct TCache {
    std::mutex Lock;
    // In insertion order; a handful of entries, so a search is cheaper than a hash.
    std::vector<TEntry> Entries;
};

TCache& Cache()
{
    static TCache Instance;
    return Instance;
}

} // namespace

std::shared_ptr<const TJsonObjectReader> TJsonNodeCache::GetReader(const std::string& FileName)
{
    TCache& C = Cache();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    // Stamped before reading, so that a change while parsing shows on the next call.
    const int64_t ModifiedNs = GetFileModifiedTimeNs(FileName);
    const uint64_t Size = GetFileSize(FileName);
    auto It = std::find_if(C.Entries.begin(), C.Entries.end(), [&](const TEntry& E) { return E.FileName == FileName; });
    if (It != C.Entries.end() && It->ModifiedNs == ModifiedNs && It->Size == Size)
        return It->Reader;
    std::shared_ptr<const TJsonObjectReader> Reader;
    try {
        Reader = TJsonObjectReader::CreateJsonObjectReader(FileName);
    } catch (...) {
        // The old parse no longer matches the file: keep nothing of it.
        if (It != C.Entries.end())
            C.Entries.erase(It);
        throw;
    }
    if (It != C.Entries.end()) {
        *It = TEntry{FileName, ModifiedNs, Size, Reader};
        return Reader;
    }
    if (static_cast<int>(C.Entries.size()) >= MaxEntries)
        C.Entries.erase(C.Entries.begin());
    C.Entries.push_back(TEntry{FileName, ModifiedNs, Size, Reader});
    return Reader;
}

int TJsonNodeCache::Count()
{
    TCache& C = Cache();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    return static_cast<int>(C.Entries.size());
}

void TJsonNodeCache::Clear()
{
    TCache& C = Cache();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    C.Entries.clear();
}

} // namespace quill
