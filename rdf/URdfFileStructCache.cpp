#include "rdf/URdfFileStructCache.h"

#include <filesystem>
#include <iterator>
#include <future>
#include <list>
#include <mutex>
#include <unordered_map>

#include "rdf/URdfFileStruct.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

struct TEntry {
    std::string Key;
    std::string Stamp;
    std::shared_ptr<TRdfFileStruct> FileStruct;
};

// A parse under way: whoever asks for the same file and stamp meanwhile waits for it instead of
// parsing the file a second time.
struct TPending {
    std::string Stamp;
    std::shared_future<std::shared_ptr<TRdfFileStruct>> Result;
};

// Insertion order (oldest first) with a look-up by key. The window parses on a worker thread
// while the window thread may ask for other files: Lock guards the lists, never a parse.
struct TCacheState {
    std::mutex Lock;
    std::list<TEntry> Entries;
    std::unordered_map<std::string, std::list<TEntry>::iterator> Index;
    std::unordered_map<std::string, TPending> Pending;
};

TCacheState& State()
{
    static TCacheState S;
    return S;
}

// Paths are compared exactly (case matters on this file system); a relative name is made
// absolute so that a change of the working folder cannot mix two files up.
std::string CacheKey(const std::string& FileName)
{
    std::error_code Ec;
    const std::filesystem::path Abs = std::filesystem::absolute(FileName, Ec);
    return Ec ? FileName : Abs.lexically_normal().string();
}

// A modification time of one-second resolution misses a file rewritten within the same second;
// nanoseconds plus the size do not.
std::string FileStamp(const std::string& FileName)
{
    return std::to_string(GetFileModifiedTimeNs(FileName)) + ":" + std::to_string(GetFileSize(FileName));
}

std::shared_ptr<TRdfFileStruct> LoadNew(const std::string& FileName)
{
    auto FileStruct = std::make_shared<TRdfFileStruct>();
    FileStruct->Load(FileName);
    return FileStruct;
}

// Puts a parsed structure in place of the key's entry, or appends it (evicting the oldest).
void Store(TCacheState& S, const std::string& Key, const std::string& Stamp,
           const std::shared_ptr<TRdfFileStruct>& FileStruct)
{
    auto Found = S.Index.find(Key);
    if (Found != S.Index.end()) {
        Found->second->Stamp = Stamp;
        Found->second->FileStruct = FileStruct;
        return;
    }
    while (S.Entries.size() >= TRdfFileStructCache::MaxEntries) {
        S.Index.erase(S.Entries.front().Key);
        S.Entries.pop_front();
    }
    S.Entries.push_back(TEntry{Key, Stamp, FileStruct});
    S.Index[Key] = std::prev(S.Entries.end());
}

} // namespace

std::shared_ptr<TRdfFileStruct> TRdfFileStructCache::GetFileStruct(const std::string& FileName)
{
    TCacheState& S = State();
    const std::string Key = CacheKey(FileName);
    const std::string Stamp = FileStamp(FileName);
    std::promise<std::shared_ptr<TRdfFileStruct>> Promise;
    {
        std::unique_lock<std::mutex> Guard(S.Lock);
        auto Found = S.Index.find(Key);
        if (Found != S.Index.end() && Found->second->Stamp == Stamp)
            return Found->second->FileStruct;
        auto Busy = S.Pending.find(Key);
        if (Busy != S.Pending.end() && Busy->second.Stamp == Stamp) {
            auto Result = Busy->second.Result;
            Guard.unlock();
            return Result.get(); // raises what that parse raised
        }
        S.Pending[Key] = TPending{Stamp, Promise.get_future().share()};
    }
    std::shared_ptr<TRdfFileStruct> FileStruct;
    try {
        FileStruct = LoadNew(FileName);
    } catch (...) {
        // A failed parse leaves no entry behind, not even a stale one of the file's old content.
        const std::lock_guard<std::mutex> Guard(S.Lock);
        auto Found = S.Index.find(Key);
        if (Found != S.Index.end()) {
            S.Entries.erase(Found->second);
            S.Index.erase(Found);
        }
        Promise.set_exception(std::current_exception());
        S.Pending.erase(Key);
        throw;
    }
    const std::lock_guard<std::mutex> Guard(S.Lock);
    Store(S, Key, Stamp, FileStruct);
    Promise.set_value(FileStruct);
    S.Pending.erase(Key);
    return FileStruct;
}

bool TRdfFileStructCache::Contains(const std::string& FileName)
{
    TCacheState& S = State();
    const std::lock_guard<std::mutex> Guard(S.Lock);
    return S.Index.count(CacheKey(FileName)) != 0;
}

std::size_t TRdfFileStructCache::Count()
{
    TCacheState& S = State();
    const std::lock_guard<std::mutex> Guard(S.Lock);
    return S.Entries.size();
}

void TRdfFileStructCache::Clear()
{
    TCacheState& S = State();
    const std::lock_guard<std::mutex> Guard(S.Lock);
    S.Index.clear();
    S.Entries.clear();
}

} // namespace quill
