#include "rdf/URdfFileStruct.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "logging/UDebugHelper.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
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

// A whole file in the triple table, its grouped copy and the index take about this many times
// the file's size.
constexpr uint64_t WholeLoadMemoryFactor = 4;

// MemAvailable of /proc/meminfo in bytes; 0 when unknown.
uint64_t AvailableMemory()
{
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
    if (TDebugHelper::IsLogged(FileName))
        return;
    TLogger& Log = TLog::Logger();
    const int64_t Lines = TFileLineCountCache::GetLineCount(FileName);
    Log.Debug(FileName);
    Log.Debug(GetFileSizeText(FileName));
    Log.Debug(std::to_string(Lines) + " lines");
    Log.Debug(GetFilePreviewText(FileName, static_cast<int>(std::min<int64_t>(Lines, INT32_MAX))));
    TDebugHelper::MarkLogged(FileName);
}

bool IsSPOMode(const std::string& Mode)
{
    return SameText(Mode, RdfModeSPO);
}

} // namespace

std::unique_ptr<TRdfLoader> CreateRdfLoader(const std::string& Format, const std::string& FileName)
{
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

TRdfFileStruct::TRdfFileStruct()
    : FTable(std::make_unique<TTripleTable>())
{
    FSPOStrategy = std::make_unique<TSPOStrategy>(FClasses, FColumns, FRows, *FTable, FQuery);
    FRelationalStrategy = std::make_unique<TRelationalStrategy>(FClasses, FColumns, FRows, *FTable, FQuery);
    FStrategy = FSPOStrategy.get();
}

TRdfFileStruct::~TRdfFileStruct()
{
    // The query reads the table's database: finalise it before the database closes.
    FQuery.Close();
    FLoader.reset();
}

void TRdfFileStruct::Load(const std::string& FileName)
{
    FFileName = FileName;
    LogRdfFileInfo(FileName);
    FLoadAll = GetFileSize(FileName) <= static_cast<uint64_t>(TRdfLoader::LoadAllMaxSize);
    FFormat = GetRdfFormat(FileName);
    StartLoader(FLoadAll);
    FSPOStrategy->SetFormat(FFormat);
    FRelationalStrategy->SetFormat(FFormat);
    SetDataMode(FDataMode);
}

const TRdfSkipCounter* TRdfFileStruct::Skipped() const { return FLoader ? &FLoader->Skipped() : nullptr; }

void TRdfFileStruct::StartLoader(bool LoadAll)
{
    FQuery.Close();
    FLoader.reset();
    FPrefixes.Clear();
    FClasses.clear();
    FTable->Clear();
    FWholeLoaded = false;
    FPastFirstChunk = false;
    FPosition = 0;
    FLoader = CreateRdfLoader(FFormat, FFileName);
    FLoader->SetPrefixes(&FPrefixes);
    FLoader->SetClasses(&FClasses);
    FLoader->SetTable(FTable.get());
    FLoader->SetLoadAll(LoadAll);
    ++FParseCount;
    FLoader->Load();
    FTable->Flush();
    FWholeLoaded = LoadAll || !FLoader->HasNext();
}

void TRdfFileStruct::EnsureWholeFileLoaded()
{
    if (FWholeLoaded)
        return;
    const uint64_t Size = GetFileSize(FFileName);
    const uint64_t Available = AvailableMemory();
    if (Available > 0 && Size * WholeLoadMemoryFactor > Available)
        throw EQuillError("Not enough memory to read " + FFileName + " in the Relational mode: it needs about " +
                          std::to_string(Size * WholeLoadMemoryFactor / 1048576) + " MB, " +
                          std::to_string(Available / 1048576) + " MB are available");
    TLog::Logger().Debug("Loading the whole file for the Relational mode: " + FFileName);
    StartLoader(true);
}

void TRdfFileStruct::SetDataMode(const std::string& Mode)
{
    FQuery.Close();
    FDataMode = Mode;
    if (IsSPOMode(Mode)) {
        FStrategy = FSPOStrategy.get();
        FSPOStrategy->SetFormat(FFormat);
        FSPOStrategy->Prepare();
        FDisplayColumns = FColumns;
    } else {
        EnsureWholeFileLoaded();
        FStrategy = FRelationalStrategy.get();
    }
}

void TRdfFileStruct::SetClassType(const std::string& ClassValue)
{
    FQuery.Close();
    FClassType = ClassValue;
    EnsureWholeFileLoaded();
    FRelationalStrategy->SetClassType(ClassValue);
    FRelationalStrategy->Prepare();
    BuildDisplayColumns();
}

bool TRdfFileStruct::IsChunked() const
{
    return IsSPOMode(FDataMode) && !FWholeLoaded;
}

int32_t TRdfFileStruct::RecordCount()
{
    if (IsChunked())
        return FLoader ? FLoader->RecordCount() : 0;
    return FStrategy->RecordCount();
}

void TRdfFileStruct::LoadPreviewRows(int32_t Limit)
{
    FStrategy->LoadRows(Limit);
}

void TRdfFileStruct::Open()
{
    FStrategy->Open();
    FLimited = false;
    FPosition = 0;
    SkipEmptyChunks();
}

void TRdfFileStruct::OpenSample(int32_t Limit)
{
    FStrategy->OpenLimited(Limit);
    FLimited = true;
    FPosition = 0;
    SkipEmptyChunks();
}

void TRdfFileStruct::Close()
{
    FStrategy->Close();
}

void TRdfFileStruct::SkipEmptyChunks()
{
    while (!FQuery.HasRow() && IsChunked() && FLoader && FLoader->HasNext()) {
        FStrategy->Close();
        FLoader->LoadNext();
        FPastFirstChunk = true;
        FStrategy->Open();
    }
}

void TRdfFileStruct::RewindChunks()
{
    if (!FPastFirstChunk || !FLoader || FWholeLoaded)
        return;
    FStrategy->Close();
    FLoader->Reset();
    FPastFirstChunk = false;
    FPosition = 0;
}

void TRdfFileStruct::Seek(int64_t Count)
{
    if (Count < 0)
        Count = 0;
    // Going back means starting over; going forward from where the query stands does not (the
    // record loop's first GotoIndex(1) then costs nothing, even for the relational pivot).
    if (!FQuery.IsOpen() || Count < FPosition || FLimited) {
        if (IsChunked())
            RewindChunks();
        Close();
        Open();
    }
    while (FPosition < Count && HasMore())
        Next();
}

bool TRdfFileStruct::HasMore() const
{
    return FQuery.HasRow();
}

void TRdfFileStruct::Next()
{
    if (!FQuery.HasRow())
        return;
    FQuery.Next();
    ++FPosition;
    SkipEmptyChunks();
}

void TRdfFileStruct::ReadValues(std::vector<std::string>& Values) const
{
    FQuery.ReadValues(Values);
}

void TRdfFileStruct::BuildDisplayColumns()
{
    FDisplayColumns.clear();
    const bool Prefixed = FFormat == "turtle" || FFormat == "n3";
    for (const std::string& Column : FColumns) {
        std::string Name;
        bool Found = false;
        if (Prefixed) {
            for (const auto& [Prefix, Namespace] : FPrefixes.Items()) {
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
        for (int N = 1; std::find(FDisplayColumns.begin(), FDisplayColumns.end(), Unique) != FDisplayColumns.end(); ++N)
            Unique = Name + "_" + std::to_string(N);
        FDisplayColumns.push_back(Unique);
    }
}

} // namespace quill
