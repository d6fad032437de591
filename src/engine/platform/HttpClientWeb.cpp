// HttpClient's transfers in the browser: the browser's fetch (emscripten_fetch), started and
// finished on the page's main thread, so nothing waits. file:// URLs read the packed files.
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpShared.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace sky {

// Owns the browser fetches in flight, keyed by request id. Each Transfer is also handed to the
// browser as a raw userData pointer, which is how the static callbacks find their client and id;
// erasing it from active ends its life. Outcomes are passed to HttpClient::Complete.
struct HttpTransport {
    struct Transfer {
        HttpClient* client;
        uint64_t id;
        std::size_t maxBytes;
        emscripten_fetch_t* fetch = nullptr;
    };
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;

    static HttpTransport& Of(const HttpClient& c) { return *static_cast<HttpTransport*>(c.multi_); }

    // Turns a finished fetch into a result, with the first matching case winning: no answer, a
    // status outside 200 to 299, a body over the cap, then success. The body is copied only in the
    // last case.
    static void Finish(emscripten_fetch_t* fetch, bool reached) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        HttpResult r;
        r.status = fetch->status;
        if (!reached || fetch->status == 0) {
            r.error = fetch->statusText[0] ? fetch->statusText : "no answer";
        } else if (fetch->status < 200 || fetch->status > 299) {
            r.error = "HTTP " + std::to_string(fetch->status);
        } else if (fetch->numBytes > t->maxBytes) {
            r.error = TooLargeError(t->maxBytes);
        } else {
            r.ok = true;
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        // Copied out first, since the erase below destroys the Transfer that holds them.
        HttpClient* client = t->client;
        const uint64_t id = t->id;
        Of(*client).active.erase(id);  // frees t
        emscripten_fetch_close(fetch);
        client->Complete(id, std::move(r));
    }
    static void Succeeded(emscripten_fetch_t* fetch) { Finish(fetch, true); }
    static void Failed(emscripten_fetch_t* fetch) { Finish(fetch, false); }
    // An announced or arrived body over the cap stops the transfer there.
    static void Progress(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        // Tests the announced size as well as what has arrived. With a cap of 100 bytes, a chunk
        // of 30 at offset 80 reaches 110 and fails, even if the total was not announced.
        if (fetch->totalBytes <= t->maxBytes && fetch->dataOffset + fetch->numBytes <= t->maxBytes) return;
        HttpClient* client = t->client;
        const uint64_t id = t->id;
        HttpResult r;
        r.error = TooLargeError(t->maxBytes);
        Of(*client).active.erase(id);  // frees t
        emscripten_fetch_close(fetch);
        client->Complete(id, std::move(r));
    }

    static HttpResult ReadFile(const std::string& url) {
        HttpResult r;
        std::ifstream in(url.substr(std::string_view("file://").size()), std::ios::binary);
        if (!in) {
            r.error = "cannot read " + url;
            return r;
        }
        r.body.assign(std::istreambuf_iterator<char>(in), {});
        r.ok = true;
        return r;
    }

    void Start(HttpClient& client, uint64_t id, const HttpRequest& request) {
        if (SchemeOf(request.url) == "file") {
            HttpResult r = ReadFile(request.url);
            // Replaces the whole result, so the oversized body is dropped along with the ok flag.
            if (r.ok && r.body.size() > request.maxBytes) r = HttpResult{false, 0, TooLargeError(request.maxBytes), {}};
            client.Complete(id, std::move(r));
            return;
        }
        auto t = std::make_unique<Transfer>(Transfer{&client, id, request.maxBytes});
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        double timeout = request.timeoutSeconds;
        if (!std::isfinite(timeout) || timeout <= 0) timeout = HttpRequest{}.timeoutSeconds;
        // The cap of one day gives at most 86,400,000 ms, which fits a 32-bit unsigned; a huge
        // timeout would overflow the conversion.
        attr.timeoutMSecs = static_cast<unsigned>(std::min(timeout, 86400.0) * 1000);
        attr.userData = t.get();
        attr.onsuccess = &Succeeded;
        attr.onerror = &Failed;
        attr.onprogress = &Progress;
        Transfer* raw = t.get();
        // Moving the unique_ptr does not move the Transfer itself, so raw and the userData pointer
        // set above still point at it.
        active.emplace(id, std::move(t));
        raw->fetch = emscripten_fetch(&attr, request.url.c_str());
    }
};

HttpClient::HttpClient() { multi_ = new HttpTransport; }

HttpClient::~HttpClient() {
    auto* transport = static_cast<HttpTransport*>(multi_);
    for (auto& [id, t] : transport->active)
        if (t->fetch) emscripten_fetch_close(t->fetch);
    delete transport;
}

bool HttpClient::TransportReady() const { return true; }

void HttpClient::Wake() {
    std::deque<Job> jobs;
    std::vector<uint64_t> cancels;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(pending_);
        cancels.swap(cancelled_);
    }
    auto& transport = HttpTransport::Of(*this);
    for (uint64_t id : cancels) {
        auto it = transport.active.find(id);
        if (it == transport.active.end()) continue;
        if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
        transport.active.erase(it);
    }
    for (Job& job : jobs) transport.Start(*this, job.id, job.request);
}

// Empty because no worker loop is needed: the browser calls back when a fetch progresses or ends.
void HttpClient::Run() {}

// Cuts the query and fragment first, then the user part, so "user:pw@host/a?k=1" after the scheme
// becomes "host/a". A URL without "://" only loses its query and fragment.
std::string HttpClient::RedactedUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    if (scheme == std::string::npos) return out;
    const auto path = out.find('/', scheme + 3);
    // Searches backwards from the first slash after the host, so an '@' inside the path is not
    // taken for the end of the user part. With no path, the whole string is searched.
    const auto at = out.rfind('@', path);
    if (at != std::string::npos && at > scheme) out.erase(scheme + 3, at + 1 - (scheme + 3));
    return out;
}

// Tools and tests only: the page's thread may not wait for the network.
HttpResult HttpClient::Fetch(const HttpRequest& request, bool offline) {
    if (auto refused = Refusal(request, offline)) {
        LogFailure(request.url, *refused);
        return *refused;
    }
    if (SchemeOf(request.url) == "file") return HttpTransport::ReadFile(request.url);
    HttpResult r;
    r.error = "a blocking download is not available in the browser";
    LogFailure(request.url, r);
    return r;
}

}  // namespace sky
