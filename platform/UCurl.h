#pragma once
// The program's one wrapper of libcurl: HTTP(S) GET requests whose body is handed to the caller
// block by block. Every curl status code ends here: a failure raises EQuillError with curl's
// own text (for an HTTP error status, "The requested URL returned error: 404").
//
// Only http and https are spoken, also after a redirect. HTTPS needs TLS 1.2 or newer and a
// certificate that verifies against the system's trust store, with the host name checked.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quill {

class TCurlHttp {
public:
    // Called once the final response's headers are in (after redirects), before its first
    // block: ContentLength is -1 when the server did not announce one; Chunked tells whether
    // the transfer encoding names "chunked".
    using TBeginEvent = std::function<void(int64_t ContentLength, bool Chunked)>;
    // One block of the body. An exception thrown here ends the transfer and reaches the caller
    // of Get unchanged.
    using TDataEvent = std::function<void(const char* Data, std::size_t Size)>;

    TCurlHttp();
    ~TCurlHttp();
    TCurlHttp(const TCurlHttp&) = delete;
    TCurlHttp& operator=(const TCurlHttp&) = delete;

    void SetUserAgent(const std::string& UserAgent) { FUserAgent = UserAgent; }
    void SetFollowRedirects(bool Follow) { FFollowRedirects = Follow; }
    // A connection that cannot be made in this time fails (0: curl's default).
    void SetConnectTimeout(long Seconds) { FConnectTimeout = Seconds; }
    // A transfer whose speed stays below BytesPerSecond for Seconds in a row fails with curl's
    // "Operation too slow" (Seconds 0: never).
    void SetLowSpeedLimit(long BytesPerSecond, long Seconds)
    {
        FLowSpeedBytes = BytesPerSecond;
        FLowSpeedSeconds = Seconds;
    }

    // Runs one GET request to its end. Raises EQuillError with curl's message, also when the
    // server answers with an error status or Abort ended the transfer.
    void Get(const std::string& Url, const TBeginEvent& OnBegin, const TDataEvent& OnData);
    // Ends the running Get at its next block or progress tick; callable from any thread. The
    // next Get starts afresh.
    void Abort() { FAborted = true; }
    bool IsAborted() const { return FAborted; }

    // The final response's status code of the last Get (0 before any response).
    long ResponseCode() const { return FResponseCode; }

private:
    struct THandleDeleter {
        void operator()(void* Handle) const;
    };
    std::unique_ptr<void, THandleDeleter> FHandle;
    std::string FUserAgent;
    bool FFollowRedirects = true;
    long FConnectTimeout = 0;
    long FLowSpeedBytes = 1;
    long FLowSpeedSeconds = 0;
    long FResponseCode = 0;
    std::atomic<bool> FAborted{false};
};

} // namespace quill
