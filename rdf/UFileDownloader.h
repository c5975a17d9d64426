#pragma once
// Fetches a URL into a local file with HTTP(S) GET, following redirects, and reports the
// progress to a monitor. The body streams into a temporary file beside the target, which
// replaces the target only once the download is complete: a failed or stopped download leaves
// the previous file untouched, and a large download never needs its size in memory. The temporary
// file is removed on every failure, and by RemovePartFiles when the process is terminated.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quill {

class TCurlHttp;
class TProgressMonitor;

// When a download counts as stalled: its speed stays below LowSpeedBytes per second for
// LowSpeedSeconds in a row (0 seconds: never). Set in config.ini, section [Download], keys
// "LowSpeedLimit" and "LowSpeedTime".
struct TDownloadLimits {
    long LowSpeedBytes = 1024;
    long LowSpeedSeconds = 60;

    // The limits of config.ini as it is now; missing, empty or invalid keys keep the defaults.
    static TDownloadLimits FromConfig();
};

class TFileDownloader {
public:
    // The user agent the requests carry (it begins with a tab character).
    static constexpr const char* UserAgent =
        "\tMozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0";
    static constexpr double DefaultIdleIntervalMs = 50;

    // With the limits of config.ini.
    TFileDownloader();
    explicit TFileDownloader(const TDownloadLimits& Limits);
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
    const TDownloadLimits& Limits() const { return FLimits; }

    // Writes a block of the body like write(2): the bytes written, or -1 with errno set. The
    // default is write(2); tests hand in one that fails, to play a full disk.
    using TWriteFunction = std::function<long(int Fd, const char* Data, std::size_t Size)>;
    void SetWriteFunction(TWriteFunction Write) { FWrite = std::move(Write); }

    // Removes the temporary file of every download still running in this process. Safe inside a
    // signal handler (it only calls unlink), so that a terminated run leaves no partial file.
    static void RemovePartFiles();

private:
    void WorkBegin(int64_t ContentLength, bool Chunked);
    void Work(int64_t Received);
    void WorkEnd();
    void CallIdle();

    TDownloadLimits FLimits;
    TWriteFunction FWrite;
    std::unique_ptr<TCurlHttp> FHttp;
    TProgressMonitor* FMonitor = nullptr;
    int64_t FContentLength = 0; // 0 when unknown
    int32_t FFakePosition = 0;
    std::atomic<bool> FStopped{false};
    std::function<void()> FOnIdle;
    double FIdleIntervalMs = DefaultIdleIntervalMs;
    double FLastIdleTick = 0;
};

// The name part of a URL for its local copy: the text after the last "/", cut at the first "?"
// or "#", without its extension; "a" when nothing (or only dots) is left. Never holds a "/".
std::string UrlBaseName(const std::string& Url);
// The extension the local copy of Url gets: the URL's own (".ttl", ".nq", ".jsonld", ...) when
// the format detection reads a format this program loads by it, otherwise ".rdf". A Turtle
// file saved as ".rdf" would be read as RDF/XML.
std::string UrlFileExtension(const std::string& Url);
// Folder + UrlBaseName + UrlFileExtension: the save-to name proposed for a URL. Folder is used
// as it stands (GetAppDataFolder's names end with "/").
std::string SuggestUrlFileName(const std::string& Url, const std::string& Folder);

} // namespace quill
