#pragma once
// Fetches a URL into a local file with HTTP(S) GET, following redirects, and reports the
// progress to a monitor. The body streams into a temporary file beside the target, which
// replaces the target only once the download is complete: a failed or stopped download leaves
// the previous file untouched, and a large download never needs its size in memory.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quill {

class TCurlHttp;
class TProgressMonitor;

class TFileDownloader {
public:
    // The user agent the requests carry (it begins with a tab character).
    static constexpr const char* UserAgent =
        "\tMozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0";
    static constexpr double DefaultIdleIntervalMs = 50;

    TFileDownloader();
    ~TFileDownloader();
    TFileDownloader(const TFileDownloader&) = delete;
    TFileDownloader& operator=(const TFileDownloader&) = delete;

    // The monitor to report to (lent; null reports nowhere).
    void SetMonitor(TProgressMonitor* Monitor) { FMonitor = Monitor; }
    // The window's message processing, called after progress reports at most every IntervalMs,
    // so that a Stop button can be pressed during the download.
    void SetIdleCallback(std::function<void()> OnIdle, double IntervalMs = DefaultIdleIntervalMs)
    {
        FOnIdle = std::move(OnIdle);
        FIdleIntervalMs = IntervalMs;
    }

    // Fetches Url into FileName (created or replaced; its folder is created when missing).
    // Raises EQuillError with the client's message on any failure, Stop included.
    void Download(const std::string& Url, const std::string& FileName);
    // Ends the running download; callable from the idle callback or another thread.
    void Stop();
    bool IsStopped() const { return FStopped; }

    int64_t ContentLength() const { return FContentLength; }

private:
    void WorkBegin(int64_t ContentLength, bool Chunked);
    void Work(int64_t Received);
    void WorkEnd();
    void CallIdle();

    std::unique_ptr<TCurlHttp> FHttp;
    TProgressMonitor* FMonitor = nullptr;
    int64_t FContentLength = 0;  // 0 when unknown
    int32_t FFakePosition = 0;
    std::atomic<bool> FStopped{false};
    std::function<void()> FOnIdle;
    double FIdleIntervalMs = DefaultIdleIntervalMs;
    double FLastIdleTick = 0;
};

} // namespace quill
