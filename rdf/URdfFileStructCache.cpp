#include "rdf/URdfFileStructCache.h"

#include <filesystem>
#include <iterator>
#include <list>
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

// Insertion order (oldest first) with a look-up by key.
struct TCacheState {
    std::list<TEntry> Entries;
    std::unordered_map<std::string, std::list<TEntry>::iterator> Index;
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

} // namespace

std::shared_ptr<TRdfFileStruct> TRdfFileStructCache::GetFileStruct(const std::string& FileName)
{
    TCacheState& S = State();
    const std::string Key = CacheKey(FileName);
    const std::string Stamp = FileStamp(FileName);
    auto Found = S.Index.find(Key);
    if (Found != S.Index.end()) {
        TEntry& Entry = *Found->second;
        if (Entry.Stamp == Stamp)
            return Entry.FileStruct;
        // Changed on disk: parse again into the same place of the order. A failed parse leaves
        // no stale entry behind.
        const auto Pos = Found->second;
        try {
            Entry.FileStruct = LoadNew(FileName);
            Entry.Stamp = Stamp;
            return Entry.FileStruct;
        } catch (...) {
            S.Entries.erase(Pos);
            S.Index.erase(Key);
            throw;
        }
    }
    auto FileStruct = LoadNew(FileName);
    while (S.Entries.size() >= MaxEntries) {
        S.Index.erase(S.Entries.front().Key);
        S.Entries.pop_front();
    }
    S.Entries.push_back(TEntry{Key, Stamp, FileStruct});
    S.Index[Key] = std::prev(S.Entries.end());
    return FileStruct;
}

bool TRdfFileStructCache::Contains(const std::string& FileName)
{
    return State().Index.count(CacheKey(FileName)) != 0;
}

std::size_t TRdfFileStructCache::Count()
{
    return State().Entries.size();
}

void TRdfFileStructCache::Clear()
{
    TCacheState& S = State();
    S.Index.clear();
    S.Entries.clear();
}

} // namespace quill
