/*
 * Creates the loader for a file's format, loads the file once into a shared triple table (whole,
 * or its first chunk only) and moves each cursor through it. A cursor builds its strategy on first
 * use. S-P-O over a chunked file reads the cursor's own loader and chunk table, while Relational
 * makes the shared structure load the whole file. While FPrefetching, the chunk loader belongs to
 * a second thread, so each path that uses, resets or replaces it first waits for or drops that
 * thread.
 */
#include "rdf/URdfFileStruct.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include "logging/UDebugHelper.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "rdf/UJsonLdLoader.h"
#include "rdf/UNqLoader.h"
#include "rdf/UNtLoader.h"
#include "rdf/UTurtleLoader.h"
#include "rdf/UXmlLoader.h"
#include "rdf/URdfLoader.h"
#include "rdf/URdfUtil.h"
#include "rdf/URelationalStrategy.h"
#include "rdf/USPOStrategy.h"
#include "rdf/UTripleTable.h"
#include "text/UFileLineCountCache.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

// A whole file in the triple table (each distinct text once, five ids per triple) and its
// grouping by subject take at most about this many times the file's size: 0.6 for a 1 GB
// N-Triples file, more for Turtle, which writes the same triples in fewer bytes.
constexpr uint64_t WholeLoadMemoryFactor = 2;

// MemAvailable of /proc/meminfo in bytes; 0 when unknown.
uint64_t AvailableMemory()
{
    // The number after the 13 characters of "MemAvailable:" is in KiB, hence the factor 1024. With
    // no such file or line the result is 0, and EnsureWholeFileLoaded then loads without a check.
    std::ifstream In("/proc/meminfo");
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream Fields(Line.substr(13));
        uint64_t KiB = 0;
        Fields >> KiB;
        return KiB * 1024;
    }
    return 0;
}

void LogRdfFileInfo(const std::string& FileName)
{
    // A file is described once however many structures load it; the mark is set only after all
    // four lines are written.
    if (TDebugHelper::IsLogged(FileName))
        return;
    TLogger& Log = TLog::Logger();
    const int64_t Lines = TFileLineCountCache::GetLineCount(FileName);
    Log.Debug(FileName);
    Log.Debug(GetFileSizeText(FileName));
    Log.Debug(std::to_string(Lines) + " lines");
    // The line count is clamped to the int range the preview call takes.
    Log.Debug(GetFilePreviewText(FileName, static_cast<int>(std::min<int64_t>(Lines, INT32_MAX))));
    TDebugHelper::MarkLogged(FileName);
}

} // namespace

std::unique_ptr<TRdfLoader> CreateRdfLoader(const std::string& Format, const std::string& FileName)
{
    // Names match exactly, case included; "turtle" and "n3" share one loader, whose flag tells
    // which it reads.
    if (Format == "ntriples")
        return std::make_unique<TNtLoader>(FileName);
    if (Format == "nquads")
        return std::make_unique<TNqLoader>(FileName);
    if (Format == "turtle" || Format == "n3")
        return std::make_unique<TTurtleLoader>(FileName, Format == "n3");
    if (Format == "xml")
        return std::make_unique<TXmlLoader>(FileName);
    if (Format == "jsonld")
        return std::make_unique<TJsonLdLoader>(FileName);
    // "trix", "rdfa" and "trig" are not read.
    throw EQuillError("Not supported RDF format");
}

TRdfFileStruct::TRdfFileStruct() : FTable(std::make_unique<TTripleTable>()) {}

TRdfFileStruct::~TRdfFileStruct()
{
    // The loader holds pointers to FPrefixes, FClasses and FTable. FPrefixes and FClasses are
    // declared after FLoader and would otherwise be destroyed before it, so it is ended first.
    FLoader.reset();
}

void TRdfFileStruct::Load(const std::string& FileName)
{
    FFileName = FileName;
    LogRdfFileInfo(FileName);
    FLoadAll = GetFileSize(FileName) <= static_cast<uint64_t>(TRdfLoader::LoadAllMaxSize);
    FFormat = GetRdfFormat(FileName);
    StartLoader(FLoadAll);
}

std::unique_ptr<TRdfLoader> TRdfFileStruct::CreateLoader() const
{
    return CreateRdfLoader(FFormat, FFileName);
}

int32_t TRdfFileStruct::LoaderRecordCount() const
{
    return FLoader ? FLoader->RecordCount() : 0;
}

void TRdfFileStruct::StartLoader(bool LoadAll)
{
    // The old loader goes before the lists and table it was wired to are cleared; the new one is
    // wired to the same members.
    FLoader.reset();
    FPrefixes.Clear();
    FClasses.clear();
    FTable->Clear();
    FWholeLoaded = false;
    FLoader = CreateLoader();
    FLoader->SetPrefixes(&FPrefixes);
    FLoader->SetClasses(&FClasses);
    FLoader->SetTable(FTable.get());
    FLoader->SetLoadAll(LoadAll);
    ++FParseCount;
    FLoader->Load();
    FTable->Flush();
    // A file over the size limit whose content fits in its first chunk has no next chunk, so it
    // counts as whole and Relational never parses it again.
    FWholeLoaded = LoadAll || !FLoader->HasNext();
}

void TRdfFileStruct::EnsureWholeFileLoaded()
{
    if (FWholeLoaded)
        return;
    const uint64_t Size = GetFileSize(FFileName);
    const uint64_t Available = AvailableMemory();
    // Example: a 3000 MB file needs about 6000 MB; with 4000 MB available this throws, and with
    // 8000 MB it loads. Unknown memory (0) lets the load go ahead.
    if (Available > 0 && Size * WholeLoadMemoryFactor > Available)
        throw EQuillError("Not enough memory to read " + FFileName + " in the Relational mode: it needs about " +
                          std::to_string(Size * WholeLoadMemoryFactor / 1048576) + " MB, " +
                          std::to_string(Available / 1048576) + " MB are available");
    TLog::Logger().Debug("Loading the whole file for the Relational mode: " + FFileName);
    // No cursor reads this table while it holds the first chunk only: a chunked S-P-O cursor
    // reads chunks of its own.
    StartLoader(true);
}

// ---------------------------------------------------------------- TRdfCursor

TRdfCursor::TRdfCursor(std::shared_ptr<TRdfFileStruct> FileStruct)
    : FFileStruct(std::move(FileStruct)), FClasses(FFileStruct->Classes())
{
}

TRdfDataModeStrategy& TRdfCursor::Strategy()
{
    // The mode is set on first use, so that a relational reader never loads chunks first.
    if (!FStrategy)
        SetDataMode(FDataMode);
    return *FStrategy;
}

TRdfCursor::~TRdfCursor()
{
    // The query reads a table: end it before a chunk table goes.
    FQuery.Close();
    // The prefetch thread works on this cursor's loader and members, so it is joined before any of
    // them goes; nothing may leave a destructor as an exception.
    try {
        DropPrefetch();
    } catch (...) {
        // A log line that could not be written: the cursor goes anyway.
    }
    // The S-P-O strategy may point to FChunkTable, and the chunk loader points to FChunkTable,
    // FChunkPrefixes and FChunkClasses. Those members are declared later and would be destroyed
    // first by default, so these are ended here.
    FSPOStrategy.reset();
    FRelationalStrategy.reset();
    FChunkLoader.reset();
}

TTripleTable& TRdfCursor::Table() const
{
    return FChunkTable ? *FChunkTable : FFileStruct->Table();
}

const TRdfSkipCounter* TRdfCursor::Skipped() const
{
    // The second thread counts into the loader's counter while it parses.
    WaitPrefetch();
    const TRdfLoader* Loader = FChunkLoader ? FChunkLoader.get() : FFileStruct->Loader();
    return Loader != nullptr ? &Loader->Skipped() : nullptr;
}

void TRdfCursor::StartChunks()
{
    // The running prefetch is joined before its loader is replaced. The new loader fills this
    // cursor's own lists, so the shared structure's prefixes and classes never change.
    DropPrefetch();
    FChunkLoader.reset();
    FChunkTable = std::make_unique<TTripleTable>();
    FChunkPrefixes.Clear();
    FChunkClasses.clear();
    FChunkLoader = FFileStruct->CreateLoader();
    FChunkLoader->SetPrefixes(&FChunkPrefixes);
    FChunkLoader->SetClasses(&FChunkClasses);
    FChunkLoader->SetTable(FChunkTable.get());
    FChunkLoader->SetLoadAll(false);
    FChunkLoader->Load();
    FChunkTable->Flush();
    // Tells RewindChunks that the loader still stands at its first chunk.
    FPastFirstChunk = false;
    FPosition = 0;
}

void TRdfCursor::SetDataMode(TRdfDataMode Mode)
{
    FQuery.Close();
    FDataMode = Mode;
    // A prefetch keeps running only when the mode stays S-P-O over a chunked file, the one case
    // where its loader is kept.
    if (Mode != TRdfDataMode::SPO || FFileStruct->WholeFileLoaded())
        DropPrefetch();
    if (Mode == TRdfDataMode::SPO) {
        FRelationalStrategy.reset();
        FSPOStrategy.reset();
        if (!FFileStruct->WholeFileLoaded()) {
            // Chunks of its own, kept (with their position) while the mode stays S-P-O.
            if (!FChunkTable)
                StartChunks();
        } else {
            // The file was loaded whole meanwhile, by another cursor's Relational read say, so
            // this cursor reads the shared table.
            FChunkLoader.reset();
            FChunkTable.reset();
        }
        FSPOStrategy = std::make_unique<TSPOStrategy>(FClasses, FColumns, FRows, Table(), FQuery);
        FStrategy = FSPOStrategy.get();
        FSPOStrategy->SetFormat(FFileStruct->Format());
        FSPOStrategy->Prepare();
        FDisplayColumns = FColumns;
    } else {
        FSPOStrategy.reset();
        FChunkLoader.reset();
        FChunkTable.reset();
        FFileStruct->EnsureWholeFileLoaded();
        // Copied again after the whole-file load, which can find classes the first chunk lacked.
        FClasses = FFileStruct->Classes();
        // Kept across mode switches; its grouping is shared with every relational cursor of this
        // structure.
        if (!FRelationalStrategy) {
            FRelationalStrategy = std::make_unique<TRelationalStrategy>(FClasses, FColumns, FRows, FFileStruct->Table(),
                                                                        FQuery, &FFileStruct->GroupState());
            FRelationalStrategy->SetFormat(FFileStruct->Format());
        }
        FStrategy = FRelationalStrategy.get();
    }
}

void TRdfCursor::SetClassType(const std::string& ClassValue)
{
    FQuery.Close();
    FClassType = ClassValue;
    if (!FRelationalStrategy)
        SetDataMode(TRdfDataMode::Relational);
    FRelationalStrategy->SetClassType(ClassValue);
    FRelationalStrategy->Prepare();
    BuildDisplayColumns();
}

bool TRdfCursor::IsChunked() const
{
    return FChunkTable != nullptr;
}

int32_t TRdfCursor::RecordCount()
{
    // Strategy() comes first, since its first use may start the chunks that decide IsChunked. A
    // chunked count is the loader's estimate, read once any prefetch is done with it.
    TRdfDataModeStrategy& Current = Strategy();
    if (IsChunked()) {
        WaitPrefetch();
        return FChunkLoader ? FChunkLoader->RecordCount() : 0;
    }
    return Current.RecordCount();
}

void TRdfCursor::LoadPreviewRows(int32_t Limit)
{
    Strategy().LoadRows(Limit);
}

void TRdfCursor::Open()
{
    Strategy().Open();
    // Cleared before SkipEmptyChunks and StartPrefetch, which start a second thread only for a
    // full read.
    FLimited = false;
    FPosition = 0;
    SkipEmptyChunks();
    StartPrefetch();
}

void TRdfCursor::OpenSample(int32_t Limit)
{
    Strategy().OpenLimited(Limit);
    // No prefetch starts for a sample: further chunks load on this thread when rows run out.
    FLimited = true;
    FPosition = 0;
    SkipEmptyChunks();
}

void TRdfCursor::Close()
{
    if (FStrategy)
        FStrategy->Close();
    else
        FQuery.Close();
}

void TRdfCursor::SkipEmptyChunks()
{
    // Example: chunk 1 is used up and the thread has parsed chunk 2 into FNextTable. The thread is
    // joined and the loader gets FChunkTable back. The swap then puts chunk 2 into FChunkTable,
    // which the strategy already reads, and leaves chunk 1 in FNextTable for reuse. The query
    // reopens and chunk 3 starts parsing, and a chunk without rows repeats the loop.
    while (!FQuery.HasRow() && FChunkLoader && (FPrefetching || FChunkLoader->HasNext())) {
        FStrategy->Close();
        if (FPrefetching) {
            WaitPrefetch();
            FPrefetching = false;
            // The table is given back before any rethrow, so the loader never stays on FNextTable.
            FChunkLoader->SetTable(FChunkTable.get());
            if (FPrefetchError) {
                // Raised where the chunk would have been loaded here: after every row before it.
                std::exception_ptr Error = FPrefetchError;
                FPrefetchError = nullptr;
                std::rethrow_exception(Error);
            }
            FChunkTable->Swap(*FNextTable);
        } else {
            FChunkLoader->LoadNext();
        }
        FPastFirstChunk = true;
        FStrategy->Open();
        // Follows Open because StartPrefetch needs an open query.
        StartPrefetch();
    }
}

void TRdfCursor::StartPrefetch()
{
    if (FPrefetching || FLimited || !FChunkLoader || !FChunkTable || !FQuery.IsOpen() || !FChunkLoader->HasNext())
        return;
    if (!FNextTable)
        FNextTable = std::make_unique<TTripleTable>();
    // Until the join, the loader fills FNextTable while the query reads FChunkTable.
    FChunkLoader->SetTable(FNextTable.get());
    try {
        FPrefetch = std::thread([this] {
            // Log lines go to FPrefetchLog and are written after the join. An exception waits in
            // FPrefetchError until SkipEmptyChunks takes the chunk.
            TRdfDeferredLog::SetCurrent(&FPrefetchLog);
            try {
                FChunkLoader->LoadNext();
            } catch (...) {
                FPrefetchError = std::current_exception();
            }
            TRdfDeferredLog::SetCurrent(nullptr);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the next chunk is loaded when it is needed, as without one.
        FChunkLoader->SetTable(FChunkTable.get());
        return;
    }
    // Set only once the thread exists, so a failed start leaves nothing to wait for.
    FPrefetching = true;
}

void TRdfCursor::WaitPrefetch() const
{
    if (!FPrefetch.joinable())
        return;
    FPrefetch.join();
    FPrefetchLog.WriteOut();
}

void TRdfCursor::DropPrefetch()
{
    WaitPrefetch();
    FPrefetching = false;
    // The error belonged to a chunk that is never taken, so it is forgotten with it.
    FPrefetchError = nullptr;
    if (FChunkLoader)
        FChunkLoader->SetTable(FChunkTable.get());
}

void TRdfCursor::RewindChunks()
{
    // At its first chunk the cursor has nothing to rewind: the table still holds that chunk.
    if (!FPastFirstChunk || !FChunkLoader)
        return;
    Close();
    DropPrefetch();
    FChunkLoader->Reset();
    FPastFirstChunk = false;
    FPosition = 0;
}

void TRdfCursor::Seek(int64_t Count)
{
    if (Count < 0)
        Count = 0;
    // Going back means starting over; going forward from where the query stands does not (the
    // record loop's first GotoIndex(1) then costs nothing, even for the relational pivot).
    if (!FQuery.IsOpen() || Count < FPosition || FLimited) {
        RewindChunks();
        Close();
        Open();
    }
    while (FPosition < Count && HasMore())
        Next();
}

bool TRdfCursor::HasMore() const
{
    return FQuery.HasRow();
}

void TRdfCursor::Next()
{
    if (!FQuery.HasRow())
        return;
    FQuery.Next();
    ++FPosition;
    SkipEmptyChunks();
}

void TRdfCursor::ReadValues(std::vector<std::string>& Values) const
{
    FQuery.ReadValues(Values);
}

void TRdfCursor::BuildDisplayColumns()
{
    FDisplayColumns.clear();
    const std::string& Format = FFileStruct->Format();
    const bool Prefixed = Format == "turtle" || Format == "n3";
    for (const std::string& Column : FColumns) {
        std::string Name;
        bool Found = false;
        if (Prefixed) {
            for (const auto& [Prefix, Namespace] : FFileStruct->Prefixes().Items()) {
                // The first prefix whose non-empty namespace occurs anywhere in the column wins.
                // With namespace N, column N + "name" and prefix "ex", the name is "ex:name"; a
                // column that matches no prefix keeps its full text.
                const std::size_t At = Namespace.empty() ? std::string::npos : Column.find(Namespace);
                if (At == std::string::npos)
                    continue;
                Name = Prefix + ":" + Column.substr(At + Namespace.size());
                Found = true;
                break;
            }
            if (!Found)
                Name = Column;
        } else {
            Name = GetLocalName(Column);
        }
        // Source column names must be unique: a repeated name gets the first free "_<n>".
        std::string Unique = Name;
        // Example: three columns mapping to "name" give "name", "name_1", "name_2"; if "name_1" is
        // already taken, the next "name" skips to "name_2".
        for (int N = 1; std::find(FDisplayColumns.begin(), FDisplayColumns.end(), Unique) != FDisplayColumns.end(); ++N)
            Unique = Name + "_" + std::to_string(N);
        FDisplayColumns.push_back(Unique);
    }
}

} // namespace quill
