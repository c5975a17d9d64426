/*
 * Streams an HTTP GET into a uniquely named part file beside the target and renames it over the
 * target only after the whole body is written and flushed, reporting progress and idle calls as
 * blocks arrive. Download resets the per-run state and opens a TPartFile. The HTTP client then
 * calls WorkBegin with the announced length and the write callback for each block, and Commit
 * finally renames the part file. Each open part file is also listed in a fixed slot table that
 * RemovePartFiles reads from a signal handler. The rest derives a local file name and extension
 * from a URL.
 */
#include "rdf/UFileDownloader.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "engine/UProgressMonitor.h"
#include "logging/ULog.h"
#include "platform/UCurl.h"
#include "platform/UFolders.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "rdf/URdfUtil.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {

// The progress total used when the length is unknown or the body is chunked; Work then moves the
// bar by fake steps below it.
constexpr int64_t UnknownLengthMax = 100;
constexpr long ConnectTimeoutSeconds = 60;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The part files of the running downloads, where a signal handler can find them: fixed
// storage and lock-free states only. A slot is 0 free, 1 being filled, 2 naming a part file.
constexpr int PartSlotCount = 8;
constexpr std::size_t PartNameMax = 4096;
struct TPartSlot {
    std::atomic<int> State{0};
    char Name[PartNameMax];
};
TPartSlot PartSlots[PartSlotCount];

// Claims the first free slot by moving it from 0 to 1, so two threads never fill the same slot,
// and stores 2 only after the name is copied, so RemovePartFiles never reads half a name. Returns
// -1 when the name does not fit or all eight slots are taken; that part file is then still removed
// by its destructor, just not by RemovePartFiles.
int RegisterPartFile(const std::string& Name)
{
    if (Name.size() >= PartNameMax)
        return -1;
    for (int I = 0; I < PartSlotCount; ++I) {
        int Free = 0;
        if (!PartSlots[I].State.compare_exchange_strong(Free, 1))
            continue;
        std::memcpy(PartSlots[I].Name, Name.c_str(), Name.size() + 1);
        PartSlots[I].State.store(2);
        return I;
    }
    return -1;
}

void UnregisterPartFile(int Slot)
{
    if (Slot >= 0)
        PartSlots[Slot].State.store(0);
}

// The temporary file beside the target: same folder, so the final rename replaces the target
// in one step. Removed on destruction unless Commit moved it into place.
class TPartFile {
public:
    TPartFile(const std::string& Target, const TFileDownloader::TWriteFunction& WriteFn)
        : FTarget(Target), FWrite(WriteFn)
    {
        namespace fs = std::filesystem;
        const fs::path Folder = fs::path(Target).parent_path();
        std::error_code Ec;
        // Errors here are ignored; a folder that could not be created shows up as the open failure
        // below.
        if (!Folder.empty() && !fs::exists(Folder, Ec))
            fs::create_directories(Folder, Ec);
        static std::atomic<unsigned> Counter{0};
        // O_EXCL never opens an existing file: on EEXIST the next counter value gives a new name
        // such as "data.ttl.part4321-7", up to 100 tries; any other error stops at once. The
        // counter is shared by every download in the process.
        for (int Attempt = 0; Attempt < 100 && FFd < 0; ++Attempt) {
            FName = Target + ".part" + std::to_string(getpid()) + "-" + std::to_string(Counter++);
            FFd = open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FFd < 0 && errno != EEXIST)
                break;
        }
        if (FFd < 0)
            throw EInOutError("Can not create file: " + FName + " (" + std::strerror(errno) + ")");
        FSlot = RegisterPartFile(FName);
    }
    ~TPartFile()
    {
        if (FFd >= 0)
            close(FFd);
        if (!FCommitted)
            unlink(FName.c_str());
        UnregisterPartFile(FSlot);
    }
    // Loops until every byte is written, since one write may take only part of the block; an
    // interrupted write is retried.
    void Write(const char* Data, std::size_t Size)
    {
        while (Size > 0) {
            const long N = FWrite ? FWrite(FFd, Data, Size) : static_cast<long>(write(FFd, Data, Size));
            if (N < 0) {
                if (errno == EINTR)
                    continue;
                // A full disk ends the download like any other failure: the part file goes, the
                // previous target stays.
                throw EInOutError("Can not write file: " + FTarget + " (" + std::strerror(errno) +
                                  "); the partial download was removed.");
            }
            Data += N;
            Size -= static_cast<std::size_t>(N);
        }
    }
    // FFd is cleared first so the destructor never closes the descriptor a second time. fsync runs
    // before the rename so the target is not replaced by data still unwritten. If anything throws,
    // FCommitted stays false and the destructor unlinks the part file.
    void Commit()
    {
        const int Fd = FFd;
        FFd = -1;
        if (fsync(Fd) != 0 || close(Fd) != 0)
            throw EInOutError("Can not write file: " + FName + " (" + std::strerror(errno) + ")");
        if (std::rename(FName.c_str(), FTarget.c_str()) != 0)
            throw EInOutError("Can not create file: " + FTarget + " (" + std::strerror(errno) + ")");
        FCommitted = true;
    }

private:
    std::string FTarget;
    // Refers to the downloader's function, so that object must outlive this part file; an empty
    // function means plain write(2).
    const TFileDownloader::TWriteFunction& FWrite;
    std::string FName;
    int FFd = -1;
    int FSlot = -1;
    bool FCommitted = false;
};

// A whole non-negative number, or Default.
long ReadLimit(const TIniFile& Ini, const char* Key, long Default)
{
    // Anything that is not a number reads as -1, so "abc", "" and "-5" all keep Default, while "
    // 30 " gives 30.
    const long long Value = StrToIntDef(Trim(Ini.ReadString("Download", Key, "")), -1);
    return Value >= 0 ? static_cast<long>(Value) : Default;
}

} // namespace

TDownloadLimits TDownloadLimits::FromConfig()
{
    TDownloadLimits Limits;
    try {
        const TIniFile Ini(GetConfigIniPath());
        Limits.LowSpeedBytes = ReadLimit(Ini, "LowSpeedLimit", Limits.LowSpeedBytes);
        Limits.LowSpeedSeconds = ReadLimit(Ini, "LowSpeedTime", Limits.LowSpeedSeconds);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot read config.ini: ") + E.what());
    }
    return Limits;
}

TFileDownloader::TFileDownloader() : TFileDownloader(TDownloadLimits::FromConfig()) {}

TFileDownloader::TFileDownloader(const TDownloadLimits& Limits) : FLimits(Limits), FHttp(std::make_unique<TCurlHttp>())
{
    FHttp->SetUserAgent(UserAgent);
    FHttp->SetFollowRedirects(true);
    FHttp->SetConnectTimeout(ConnectTimeoutSeconds);
    FHttp->SetLowSpeedLimit(FLimits.LowSpeedBytes, FLimits.LowSpeedSeconds);
}

void TFileDownloader::RemovePartFiles()
{
    for (auto& Slot : PartSlots)
        if (Slot.State.load() == 2)
            unlink(Slot.Name);
}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::Download(const std::string& Url, const std::string& FileName)
{
    // Per-run state is reset here, so a Stop called before this Download has no effect on it.
    FStopped = false;
    FFakePosition = 0;
    FContentLength = 0;
    if (FMonitor != nullptr)
        FMonitor->Reset();
    int64_t Received = 0;
    try {
        // Declared inside the try so that its destructor removes the part file before the catch
        // updates the monitor and rethrows.
        TPartFile Part(FileName, FWrite);
        FHttp->Get(
            Url, [this](int64_t Length, bool Chunked) { WorkBegin(Length, Chunked); },
            [this, &Part, &Received](const char* Data, std::size_t Size) {
                Part.Write(Data, Size);
                Received += static_cast<int64_t>(Size);
                Work(Received);
            });
        Part.Commit();
    } catch (const std::exception& E) {
        if (FMonitor != nullptr) {
            FMonitor->SetPosition(0);
            FMonitor->SetStatus(FStopped ? "Download Stopped." : "Download Failed.");
        }
        throw EQuillError(E.what());
    }
    WorkEnd();
}

void TFileDownloader::Stop()
{
    // The flag is set before Abort so that the catch in Download already sees it and reports
    // "Download Stopped.".
    FStopped = true;
    FHttp->Abort();
}

void TFileDownloader::WorkBegin(int64_t ContentLength, bool Chunked)
{
    FContentLength = (!Chunked && ContentLength > 0) ? ContentLength : 0;
    if (FMonitor != nullptr) {
        FMonitor->SetTotal(FContentLength > 0 ? FContentLength : UnknownLengthMax);
        FMonitor->StartClock();
    }
    // Starts the idle interval here, so the first idle call comes one interval after the response
    // begins.
    FLastIdleTick = NowMs();
}

void TFileDownloader::Work(int64_t Received)
{
    if (FMonitor != nullptr) {
        if (FContentLength > 0) {
            FMonitor->SetPosition(Received);
        } else {
            // The end is not known: step between 85 and 95 so the bar moves without arriving.
            if (FFakePosition > 90)
                FFakePosition = 80;
            // From 0 the position runs 5, 10, ..., 95 over the first 19 blocks, then 85, 90, 95
            // repeating, always below the total of 100.
            FFakePosition += 5;
            FMonitor->SetPosition(FFakePosition);
        }
    }
    CallIdle();
}

void TFileDownloader::WorkEnd()
{
    if (FMonitor == nullptr)
        return;
    FMonitor->Finish(FContentLength > 0 ? FContentLength : UnknownLengthMax);
    FMonitor->SetStatus("Download Complete.");
}

void TFileDownloader::CallIdle()
{
    if (!FOnIdle)
        return;
    const double Now = NowMs();
    // With an interval of 50 and the last call at 1000 ms, a block at 1030 ms is skipped, and a
    // block at 1060 ms calls OnIdle.
    if (Now - FLastIdleTick < FIdleIntervalMs)
        return;
    FLastIdleTick = Now;
    FOnIdle();
}

namespace {

// The last path segment of a URL, without query and fragment.
std::string UrlLastSegment(const std::string& Url)
{
    std::string Text = Url.substr(0, Url.find_first_of("?#"));
    const std::size_t Slash = Text.rfind('/');
    if (Slash != std::string::npos)
        Text.erase(0, Slash + 1);
    // A backslash is a folder separator to some file dialogs; keep the name one plain word.
    const std::size_t Back = Text.rfind('\\');
    if (Back != std::string::npos)
        Text.erase(0, Back + 1);
    return Text;
}

} // namespace

std::string UrlBaseName(const std::string& Url)
{
    std::string Name = ExtractFileNameNoExt(UrlLastSegment(Trim(Url)));
    if (Name.find_first_not_of('.') == std::string::npos)
        return "a";
    return Name;
}

std::string UrlFileExtension(const std::string& Url)
{
    const std::string Segment = UrlLastSegment(Trim(Url));
    const std::string Ext = ExtractFileExt(Segment);
    if (Ext.size() < 2)
        return ".rdf";
    // The format detection reads any extension it does not know as RDF/XML; of those only
    // ".xml" says so on purpose.
    const std::string Format = GetRdfFormat(Segment);
    const std::string Lower = LowerCase(Ext);
    const bool Known = Format == "xml" ? Lower == ".xml" || Lower == ".rdf" || Lower == ".rdfs" || Lower == ".owl"
                                       : Format == "turtle" || Format == "n3" || Format == "ntriples" ||
                                             Format == "nquads" || Format == "jsonld";
    return Known ? Ext : ".rdf";
}

std::string SuggestUrlFileName(const std::string& Url, const std::string& Folder)
{
    return Folder + UrlBaseName(Url) + UrlFileExtension(Url);
}

} // namespace quill
