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
#include "platform/UCurl.h"
#include "platform/UQuillError.h"

namespace quill {

namespace {

constexpr int64_t UnknownLengthMax = 100;
constexpr long ConnectTimeoutSeconds = 60;
constexpr long StallTimeoutSeconds = 300;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The temporary file beside the target: same folder, so the final rename replaces the target
// in one step. Removed on destruction unless Commit moved it into place.
class TPartFile {
public:
    explicit TPartFile(const std::string& Target) : FTarget(Target)
    {
        namespace fs = std::filesystem;
        const fs::path Folder = fs::path(Target).parent_path();
        std::error_code Ec;
        if (!Folder.empty() && !fs::exists(Folder, Ec))
            fs::create_directories(Folder, Ec);
        static std::atomic<unsigned> Counter{0};
        for (int Attempt = 0; Attempt < 100 && FFd < 0; ++Attempt) {
            FName = Target + ".part" + std::to_string(getpid()) + "-" + std::to_string(Counter++);
            FFd = open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FFd < 0 && errno != EEXIST)
                break;
        }
        if (FFd < 0)
            throw EInOutError("Can not create file: " + FName + " (" + std::strerror(errno) + ")");
    }
    ~TPartFile()
    {
        if (FFd >= 0)
            close(FFd);
        if (!FCommitted)
            unlink(FName.c_str());
    }
    void Write(const char* Data, std::size_t Size)
    {
        while (Size > 0) {
            const ssize_t N = write(FFd, Data, Size);
            if (N < 0) {
                if (errno == EINTR)
                    continue;
                throw EInOutError("Can not write file: " + FName + " (" + std::strerror(errno) + ")");
            }
            Data += N;
            Size -= static_cast<std::size_t>(N);
        }
    }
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
    std::string FName;
    int FFd = -1;
    bool FCommitted = false;
};

} // namespace

TFileDownloader::TFileDownloader() : FHttp(std::make_unique<TCurlHttp>())
{
    FHttp->SetUserAgent(UserAgent);
    FHttp->SetFollowRedirects(true);
    FHttp->SetConnectTimeout(ConnectTimeoutSeconds);
    FHttp->SetStallTimeout(StallTimeoutSeconds);
}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::Download(const std::string& Url, const std::string& FileName)
{
    FStopped = false;
    FFakePosition = 0;
    FContentLength = 0;
    if (FMonitor != nullptr)
        FMonitor->Reset();
    int64_t Received = 0;
    try {
        TPartFile Part(FileName);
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
    if (Now - FLastIdleTick < FIdleIntervalMs)
        return;
    FLastIdleTick = Now;
    FOnIdle();
}

} // namespace quill
