/*
 * Wraps one libcurl easy handle for streaming HTTP(S) GET requests. Get resets the handle, sets
 * its options and hands a stack TTransfer to three callbacks. Header lines record whether the
 * final response is chunked; body blocks fire the begin event once, then the data event; progress
 * ends the transfer once IsAborted is true. Event exceptions are stored and rethrown after
 * curl_easy_perform returns.
 */
#include "platform/UCurl.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "platform/UUrlText.h"

namespace quill {

namespace {

void GlobalInit()
{
    static std::once_flag Once;
    // The stored result makes every later constructor raise the same failure, not only the first.
    static CURLcode Result = CURLE_OK;
    std::call_once(Once, [] { Result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (Result != CURLE_OK)
        throw EQuillError(curl_easy_strerror(Result));
}

CURL* Easy(void* Handle)
{
    return static_cast<CURL*>(Handle);
}

template <typename T>
void SetOpt(CURL* Handle, CURLoption Option, T Value)
{
    const CURLcode Code = curl_easy_setopt(Handle, Option, Value);
    if (Code != CURLE_OK)
        throw EQuillError(curl_easy_strerror(Code));
}

struct TTransfer {
    TCurlHttp* Owner = nullptr;
    CURL* Handle = nullptr;
    const TCurlHttp::TBeginEvent* OnBegin = nullptr;
    const TCurlHttp::TDataEvent* OnData = nullptr;
    bool Chunked = false;
    bool Begun = false;
    std::exception_ptr Failure;

    void Begin()
    {
        if (Begun)
            return;
        Begun = true;
        // -1 stands for an unknown length, also when libcurl cannot report one.
        curl_off_t Length = -1;
        if (curl_easy_getinfo(Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Length) != CURLE_OK)
            Length = -1;
        // An empty begin event is skipped, but Begun is still set.
        if (*OnBegin)
            (*OnBegin)(static_cast<int64_t>(Length), Chunked);
    }
};

std::size_t HeaderCallback(char* Data, std::size_t Size, std::size_t Count, void* User)
{
    auto* T = static_cast<TTransfer*>(User);
    const std::string Line(Data, Size * Count);
    // Each response of a redirect chain starts with its status line; only the last one counts.
    if (StartsText("HTTP/", Line))
        T->Chunked = false;
    else if (StartsText("Transfer-Encoding:", Line) && LowerCase(Line).find("chunked") != std::string::npos)
        T->Chunked = true;
    return Size * Count;
}

std::size_t WriteCallback(char* Data, std::size_t Size, std::size_t Count, void* User)
{
    auto* T = static_cast<TTransfer*>(User);
    if (T->Owner->IsAborted())
        return 0;
    // An exception must not cross libcurl's C frames: it is stored, and returning 0 makes libcurl
    // fail the transfer so Get can rethrow it.
    try {
        T->Begin();
        (*T->OnData)(Data, Size * Count);
    } catch (...) {
        T->Failure = std::current_exception();
        return 0;
    }
    return Size * Count;
}

// Lets Abort end a transfer that is waiting for data.
int ProgressCallback(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TTransfer*>(User)->Owner->IsAborted() ? 1 : 0;
}

} // namespace

void TCurlHttp::THandleDeleter::operator()(void* Handle) const
{
    curl_easy_cleanup(Easy(Handle));
}

TCurlHttp::TCurlHttp()
{
    GlobalInit();
    FHandle.reset(curl_easy_init());
    if (!FHandle)
        throw EQuillError("Can not create the HTTP client (curl_easy_init failed).");
}

TCurlHttp::~TCurlHttp() = default;

void TCurlHttp::Get(const std::string& Url, const TBeginEvent& OnBegin, const TDataEvent& OnData)
{
    CURL* H = Easy(FHandle.get());
    // Clears options left by an earlier Get, so each call starts from libcurl defaults.
    curl_easy_reset(H);
    FAborted = false;
    FResponseCode = 0;

    TTransfer T;
    T.Owner = this;
    T.Handle = H;
    T.OnBegin = &OnBegin;
    T.OnData = &OnData;
    char ErrorBuffer[CURL_ERROR_SIZE] = {0};

    SetOpt(H, CURLOPT_URL, Url.c_str());
    SetOpt(H, CURLOPT_HTTPGET, 1L);
    SetOpt(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
    SetOpt(H, CURLOPT_NOSIGNAL, 1L);
    // An HTTP status of 400 or above fails the transfer instead of delivering the error body.
    SetOpt(H, CURLOPT_FAILONERROR, 1L);
    SetOpt(H, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOpt(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOpt(H, CURLOPT_FOLLOWLOCATION, FFollowRedirects ? 1L : 0L);
    SetOpt(H, CURLOPT_MAXREDIRS, 20L);
    SetOpt(H, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    SetOpt(H, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOpt(H, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!FUserAgent.empty())
        SetOpt(H, CURLOPT_USERAGENT, FUserAgent.c_str());
    if (FConnectTimeout > 0)
        SetOpt(H, CURLOPT_CONNECTTIMEOUT, FConnectTimeout);
    if (FLowSpeedSeconds > 0) {
        // LOW_SPEED_TIME needs a positive rate to take effect; 1 byte a second is used when no
        // rate is set, ending transfers stalled for FLowSpeedSeconds.
        SetOpt(H, CURLOPT_LOW_SPEED_LIMIT, FLowSpeedBytes > 0 ? FLowSpeedBytes : 1L);
        SetOpt(H, CURLOPT_LOW_SPEED_TIME, FLowSpeedSeconds);
    }
    SetOpt(H, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    SetOpt(H, CURLOPT_HEADERDATA, static_cast<void*>(&T));
    SetOpt(H, CURLOPT_WRITEFUNCTION, &WriteCallback);
    SetOpt(H, CURLOPT_WRITEDATA, static_cast<void*>(&T));
    SetOpt(H, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    SetOpt(H, CURLOPT_XFERINFODATA, static_cast<void*>(&T));
    SetOpt(H, CURLOPT_NOPROGRESS, 0L);

    const CURLcode Code = curl_easy_perform(H);
    long Status = 0;
    // Read even after a failed perform, so a 404 rejected by FAILONERROR still leaves
    // FResponseCode at 404.
    if (curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status) == CURLE_OK)
        FResponseCode = Status;
    // The handle keeps pointers to this frame's buffer and transfer: drop them now.
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));

    // A stored event exception is raised in place of the curl error it caused.
    if (T.Failure)
        std::rethrow_exception(T.Failure);
    // The error buffer's detailed text is preferred over the generic text for the code.
    if (Code != CURLE_OK)
        throw EQuillError(StripUrlUserInfo(ErrorBuffer[0] != '\0' ? std::string(ErrorBuffer)
                                                                  : std::string(curl_easy_strerror(Code))));
    // An empty body calls no block: the begin event still belongs to the response.
    T.Begin();
}

} // namespace quill
