#pragma once
// One RDF file made ready for reading: its triple table, the loader of its format, the prefix,
// class and column lists, and the two row strategies between which it switches. Readers and the
// wizard's preview share one structure through TRdfFileStructCache.
//
// Files up to 20 MiB are loaded at once. Larger files are read in chunks in the S-P-O mode; the
// Relational mode needs every triple of a subject at once, so it loads the whole file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "rdf/URdfDataModeStrategy.h"

namespace quill {

class TRdfLoader;
class TRdfSkipCounter;
class TTripleTable;
class TSPOStrategy;
class TRelationalStrategy;

inline constexpr const char* RdfModeSPO = "S-P-O";
inline constexpr const char* RdfModeRelational = "Relational";

// A new loader for the format name; raises EQuillError "Not supported RDF format" for a format
// without one.
std::unique_ptr<TRdfLoader> CreateRdfLoader(const std::string& Format, const std::string& FileName);

class TRdfFileStruct {
public:
    TRdfFileStruct();
    ~TRdfFileStruct();
    TRdfFileStruct(const TRdfFileStruct&) = delete;
    TRdfFileStruct& operator=(const TRdfFileStruct&) = delete;

    // Parses the file (or its first chunk). Called once, by the cache.
    void Load(const std::string& FileName);

    // "S-P-O" (compared without regard to case) or the relational mode for any other text.
    void SetDataMode(const std::string& Mode);
    // The class filter of the relational mode ("" for none); prepares its columns.
    void SetClassType(const std::string& ClassValue);
    // Rows come chunk after chunk and the record count is an estimate.
    bool IsChunked() const;
    int32_t RecordCount();
    void LoadPreviewRows(int32_t Limit);

    void Open();
    // Open for at most Limit rows (the sample of a source): the next Seek opens in full.
    void OpenSample(int32_t Limit);
    void Close();
    // Back to the first row, then Count rows on (stopping at the end).
    void Seek(int64_t Count);
    // Whether the data query stands on a row.
    bool HasMore() const;
    // To the following row, loading the next chunk when the current one is used up.
    void Next();
    void ReadValues(std::vector<std::string>& Values) const;
    // Starts the loader over when it has moved past its first chunk, so that the next Open
    // reads from the first triple whatever an earlier reader left behind.
    void RewindChunks();

    const std::string& FileName() const { return FFileName; }
    const std::string& DataMode() const { return FDataMode; }
    const std::string& ClassType() const { return FClassType; }
    const std::string& Format() const { return FFormat; }
    // The file is at most 20 MiB and was loaded at once.
    bool LoadAll() const { return FLoadAll; }
    // The triple table holds every triple of the file.
    bool WholeFileLoaded() const { return FWholeLoaded; }
    const TNameValueList& Prefixes() const { return FPrefixes; }
    const std::vector<std::string>& Classes() const { return FClasses; }
    const std::vector<std::string>& Columns() const { return FColumns; }
    const std::vector<std::string>& DisplayColumns() const { return FDisplayColumns; }
    const TRdfRows& Rows() const { return FRows; }
    TTripleTable& Table() const { return *FTable; }
    // Times the file was parsed from its start (Load, a whole-file load for the relational mode,
    // a rewind of the chunks); for diagnostics and tests.
    int32_t ParseCount() const { return FParseCount; }
    // The statements the current pass of the loader skipped (null before Load).
    const TRdfSkipCounter* Skipped() const;

private:
    // Loads the whole file into the table when it holds only a chunk. Raises EQuillError when
    // the machine clearly lacks the memory for it.
    void EnsureWholeFileLoaded();
    void StartLoader(bool LoadAll);
    // Loads further chunks while the query has no row and the file has more.
    void SkipEmptyChunks();
    void BuildDisplayColumns();

    std::string FFileName;
    std::string FDataMode = RdfModeSPO;
    std::string FClassType;
    std::unique_ptr<TTripleTable> FTable;
    TRdfDataQuery FQuery;
    std::unique_ptr<TRdfLoader> FLoader;
    bool FLoadAll = false;
    bool FWholeLoaded = false;
    // The loader has loaded a chunk after its first one since its Load or last Reset.
    bool FPastFirstChunk = false;
    bool FLimited = false;  // the query was opened by OpenSample
    // Rows moved on since the data query's first row (across chunks).
    int64_t FPosition = 0;
    int32_t FParseCount = 0;
    TRdfDataModeStrategy* FStrategy = nullptr;
    std::unique_ptr<TSPOStrategy> FSPOStrategy;
    std::unique_ptr<TRelationalStrategy> FRelationalStrategy;
    std::string FFormat;
    TNameValueList FPrefixes;
    std::vector<std::string> FClasses;
    std::vector<std::string> FColumns;
    std::vector<std::string> FDisplayColumns;
    TRdfRows FRows;
};

} // namespace quill
