#include "text/UFileLineCountCache.h"

#include "text/UTxtFileLineCounter.h"

#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace quill {

namespace {

// What tells that a file changed: a rewrite within the same second keeps a seconds stamp, so
// the nanoseconds and the size both count.
struct TFileStamp {
    int64_t ModifiedNs = 0;
    int64_t Size = -1;
    bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const std::string& FileName)
{
    struct stat St;
    if (::stat(FileName.c_str(), &St) != 0)
        return {};
    return {static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec,
            static_cast<int64_t>(St.st_size)};
}

struct TEntry {
    int64_t Count = 0;
    TFileStamp Stamp;
};

struct TCache {
    std::mutex Lock;
    // Paths are compared exactly: Data.nt and data.nt are two files.
    std::unordered_map<std::string, TEntry> Entries;
};

TCache& Cache()
{
    static TCache Instance;
    return Instance;
}

} // namespace

int64_t TFileLineCountCache::GetLineCount(const std::string& FileName)
{
    TCache& C = Cache();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    const TFileStamp Stamp = StampOf(FileName);
    auto It = C.Entries.find(FileName);
    if (It != C.Entries.end() && It->second.Stamp == Stamp)
        return It->second.Count;
    const int64_t Count = TTxtFileLineCounter::CountLines(FileName);
    C.Entries[FileName] = TEntry{Count, Stamp};
    return Count;
}

void TFileLineCountCache::Clear()
{
    TCache& C = Cache();
    const std::lock_guard<std::mutex> Guard(C.Lock);
    C.Entries.clear();
}

} // namespace quill
