// The transfers behind HttpClient. One implementation per platform
// (engine/platform/<platform>/*HttpTransport.cpp; on the desktop libcurl on a worker thread).
// HttpClient has already refused what may not be fetched (other schemes, offline); a transport
// caps bodies at request.maxBytes while they arrive, verifies TLS, and follows redirects only to
// http(s).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/HttpClient.h"

namespace sky {

class HttpTransport {
public:
    // Called once for every started transfer that was not cancelled, from any thread.
    using Done = std::function<void(uint64_t id, HttpResult result)>;

    // Null (and an error line) when transfers cannot start at all.
    static std::unique_ptr<HttpTransport> Make(Done done);
    // Aborts what is in flight; no Done call comes after it returns.
    virtual ~HttpTransport() = default;

    virtual void Start(uint64_t id, HttpRequest request) = 0;
    // Its Done call will not come (it may be on its way while this runs; HttpClient drops it).
    virtual void Cancel(uint64_t id) = 0;

    // One transfer on the calling thread, for tools and tests.
    static HttpResult Perform(const HttpRequest& request);
    // The URL for log lines: no user, password, query or fragment, which may carry tokens.
    static std::string Redacted(const std::string& url);
};

// For the transports: whether the URL is http(s), and the error of a body over the cap.
bool IsHttpUrl(std::string_view url);
std::string TooLargeError(std::size_t maxBytes);

}  // namespace sky
