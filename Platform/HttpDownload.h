// Fetching a web address over HTTP or HTTPS, streaming the body to the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Fetches the URL with the given user agent and hands each piece of the body to `onPiece`
// as it arrives. Only http and https are followed, also on redirects; certificates are
// checked; proxies come from the environment (http_proxy, https_proxy, no_proxy) as the
// desktop sets them. `shouldContinue` is asked after every piece and while the transfer
// waits; false from it or from `onPiece` stops the transfer.
// True when the whole body arrived with a status below 400; otherwise false with a short
// reason in `error`.
bool HttpFetch(const std::string& url, const std::string& userAgent,
               const std::function<bool(std::string_view piece)>& onPiece,
               const std::function<bool()>& shouldContinue, std::string* error);
