/*
 * Runs one blocking libcurl transfer per call and passes the body on through callbacks. HttpFetch
 * sets up a handle, and libcurl then calls OnBody for data and OnProgress in between, both
 * reaching the caller's functions through a shared Transfer. Either callback can abort the
 * transfer and records that in `stopped`, which later selects the error text.
 */
#include "Platform/HttpDownload.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// Borrows the caller's functions by pointer, which holds because curl_easy_perform returns only
// when the transfer is over.
struct Transfer {
    const std::function<bool(std::string_view)>* onPiece;
    const std::function<bool()>* shouldContinue;
    bool stopped = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    // When onPiece refuses, shouldContinue is not asked. Returning anything but the full length
    // makes libcurl abort.
    if (!(*transfer->onPiece)(std::string_view(data, length)) || !(*transfer->shouldContinue)()) {
        transfer->stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

// Called about once a second even while no data arrives, so a stalled server cannot keep a
// cancelled transfer alive.
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(context);
    if (!(*transfer->shouldContinue)()) {
        transfer->stopped = true;
        // A non-zero result makes libcurl abort the transfer.
        return 1;
    }
    return 0;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

bool HttpFetch(const std::string& url, const std::string& userAgent,
               const std::function<bool(std::string_view piece)>& onPiece,
               const std::function<bool()>& shouldContinue, std::string* error)
{
    // The library's global set-up is not thread-safe; it runs once, before the first handle.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) {
        *error = "cannot create an HTTP session";
        return false;
    }
    Transfer transfer{&onPiece, &shouldContinue};
    // Starts empty so that the end of the function can tell whether libcurl wrote a detailed
    // message.
    char reason[CURL_ERROR_SIZE] = "";
    CURL* easy = handle.get();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Makes a status such as 404 fail the transfer instead of delivering the error page as the
    // body.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Worker threads: no signals for name-resolution time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // libcurl leaves the progress callback off by default; without this line OnProgress would not
    // run.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(easy);
    if (result == CURLE_OK)
        return true;
    // Checked first because libcurl's own message would describe a failed write or an aborting
    // callback, not the caller's wish to stop. Pieces handed over before a failure stay with the
    // caller, who must discard them if only a whole body is useful.
    if (transfer.stopped)
        *error = "the transfer was stopped";
    else
        *error = reason[0] != '\0' ? reason : curl_easy_strerror(result);
    return false;
}
