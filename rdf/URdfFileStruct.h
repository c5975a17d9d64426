#pragma once
// One RDF file made ready for reading, in two parts:
//
// TRdfFileStruct is the result of loading the file: its triple table, the loader of its format,
// the prefix and class lists. It is shared through TRdfFileStructCache between every reader of
// the file (the wizard's preview, the table proposal, the run) and does not change once loaded,
// except that a chunked file is loaded whole once when the Relational mode first needs it.
//
// TRdfCursor is one reader's way through it: its data mode, class, columns, data query,
// position and, for a file read in chunks, its own loader and chunk. Two cursors over one
// structure never move each other.
//
// Files up to 20 MiB are loaded at once. Larger files are read in chunks in the S-P-O mode; the
// Relational mode needs every triple of a subject at once, so it loads the whole file. While a
// cursor opened for a full read hands out the rows of one chunk, a second thread parses the next
// one into a table of its own: parsing runs beside whatever the caller does with the rows, and
// no more than two chunks are held.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/UNameValueList.h"
#include "rdf/URdfDataModeStrategy.h"
#include "rdf/URdfLoader.h"
#include "rdf/URelationalStrategy.h"

namespace quill {

class TRdfLoader;
class TRdfSkipCounter;
class TTripleTable;
class TSPOStrategy;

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
    // Loads the whole file into the table when it holds only the first chunk. Raises
    // EQuillError when the machine clearly lacks the memory for it.
    void EnsureWholeFileLoaded();
    // A new loader of this file's format, for a cursor that reads the file in chunks of its own.
    std::unique_ptr<TRdfLoader> CreateLoader() const;

    const std::string& FileName() const { return FFileName; }
    const std::string& Format() const { return FFormat; }
    // The file is at most 20 MiB and was loaded at once.
    bool LoadAll() const { return FLoadAll; }
    // The triple table holds every triple of the file.
    bool WholeFileLoaded() const { return FWholeLoaded; }
    // The number of records the loader takes the file to hold (the line count of a large
    // N-Triples file, an estimate for others).
    int32_t LoaderRecordCount() const;
    const TNameValueList& Prefixes() const { return FPrefixes; }
    const std::vector<std::string>& Classes() const { return FClasses; }
    // The loaded triples: the whole file, or the first chunk of a file read in chunks.
    TTripleTable& Table() const { return *FTable; }
    // The grouping of Table that every relational cursor shares.
    TRdfGroupState& GroupState() { return FGroupState; }
    // The loader of the last load, or null; it holds the skip counts of that pass.
    const TRdfLoader* Loader() const { return FLoader.get(); }
    // Times the file was parsed from its start (Load, a whole-file load for the relational
    // mode); for diagnostics and tests.
    int32_t ParseCount() const { return FParseCount; }

private:
    void StartLoader(bool LoadAll);

    std::string FFileName;
    std::string FFormat;
    std::unique_ptr<TTripleTable> FTable;
    std::unique_ptr<TRdfLoader> FLoader;
    bool FLoadAll = false;
    bool FWholeLoaded = false;
    int32_t FParseCount = 0;
    TNameValueList FPrefixes;
    std::vector<std::string> FClasses;
    TRdfGroupState FGroupState;
};

class TRdfCursor {
public:
    // The structure is shared with the cache and other cursors; the cursor keeps it alive.
    explicit TRdfCursor(std::shared_ptr<TRdfFileStruct> FileStruct);
    ~TRdfCursor();
    TRdfCursor(const TRdfCursor&) = delete;
    TRdfCursor& operator=(const TRdfCursor&) = delete;

    // Without a call, the cursor reads in the S-P-O mode.
    void SetDataMode(TRdfDataMode Mode);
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
    // Starts this cursor's loader over when it has moved past its first chunk, so that the
    // next Open reads from the first triple.
    void RewindChunks();

    TRdfFileStruct& FileStruct() const { return *FFileStruct; }
    TRdfDataMode DataMode() const { return FDataMode; }
    const std::string& ClassType() const { return FClassType; }
    const std::vector<std::string>& Columns() const { return FColumns; }
    const std::vector<std::string>& DisplayColumns() const { return FDisplayColumns; }
    const TRdfRows& Rows() const { return FRows; }
    // The table this cursor reads: its own chunk, or the structure's table.
    TTripleTable& Table() const;
    // What the loader this cursor reads from skipped in its current pass (its own chunk loader,
    // or the structure's); null before a load.
    const TRdfSkipCounter* Skipped() const;

private:
    TRdfDataModeStrategy& Strategy();
    // The loader and table of this cursor's chunks, loaded up to the first chunk.
    void StartChunks();
    // Loads further chunks while the query has no row and the file has more.
    void SkipEmptyChunks();
    // Starts parsing the next chunk into FNextTable on the second thread, when the file has more
    // and the query reads in full.
    void StartPrefetch();
    // Waits for the second thread to finish its chunk (which stays to be taken).
    void WaitPrefetch() const;
    // Waits for it and forgets its chunk: only before the loader starts over or goes.
    void DropPrefetch();
    void BuildDisplayColumns();

    std::shared_ptr<TRdfFileStruct> FFileStruct;
    TRdfDataMode FDataMode = TRdfDataMode::SPO;
    std::string FClassType;
    TRdfDataQuery FQuery;
    TRdfDataModeStrategy* FStrategy = nullptr;
    std::unique_ptr<TSPOStrategy> FSPOStrategy;
    std::unique_ptr<TRelationalStrategy> FRelationalStrategy;
    // Own chunks: the table and loader, and the lists the loader fills.
    std::unique_ptr<TTripleTable> FChunkTable;
    std::unique_ptr<TRdfLoader> FChunkLoader;
    TNameValueList FChunkPrefixes;
    std::vector<std::string> FChunkClasses;
    // The chunk after the current one, parsed by FPrefetch: while FPrefetching, the loader
    // belongs to that thread; FPrefetchError is what its LoadNext raised.
    std::unique_ptr<TTripleTable> FNextTable;
    mutable std::thread FPrefetch;
    // What the loader logged on that thread, written here once it is joined.
    mutable TRdfDeferredLog FPrefetchLog;
    bool FPrefetching = false;
    std::exception_ptr FPrefetchError;
    // The loader has loaded a chunk after its first one since its Load or last Reset.
    bool FPastFirstChunk = false;
    bool FLimited = false; // the query was opened by OpenSample
    // Rows moved on since the data query's first row (across chunks).
    int64_t FPosition = 0;
    // The class list as the strategies take it: a copy of the structure's.
    std::vector<std::string> FClasses;
    std::vector<std::string> FColumns;
    std::vector<std::string> FDisplayColumns;
    TRdfRows FRows;
};

} // namespace quill
