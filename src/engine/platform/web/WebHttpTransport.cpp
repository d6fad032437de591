// Transfers in the browser: the browser's fetch (emscripten_fetch), started and finished on the
// page's main thread, so nothing waits. file:// URLs read the packed files. The browser verifies
// TLS and follows redirects itself; bodies over the cap are cut off while they arrive.
#include "engine/platform/HttpTransport.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace sky {
namespace {

HttpResult ReadFile(const std::string& url, std::size_t maxBytes) {
    HttpResult r;
    std::ifstream in(url.substr(std::string_view("file://").size()), std::ios::binary);
    if (!in) {
        r.error = "cannot read " + url;
        return r;
    }
    r.body.assign(std::istreambuf_iterator<char>(in), {});
    // A file of exactly maxBytes passes; a larger one is dropped whole, never handed over
    // truncated.
    if (r.body.size() > maxBytes) return HttpResult{false, 0, TooLargeError(maxBytes), {}};
    r.ok = true;
    return r;
}

// Start files a Transfer under its id and gives the fetch a pointer to it. The static callbacks
// get back to the object through that pointer and end in Finish, which reports through done_.
class FetchTransport final : public HttpTransport {
public:
    explicit FetchTransport(Done done) : done_(std::move(done)) {}
    ~FetchTransport() override {
        for (auto& [id, t] : active_)
            if (t->fetch) emscripten_fetch_close(t->fetch);
    }

    void Start(uint64_t id, HttpRequest request) override {
        if (!IsHttpUrl(request.url)) {
            // A file is answered before Start returns and never enters active_, so the callback
            // must be ready to run inside this call.
            done_(id, ReadFile(request.url, request.maxBytes));
            return;
        }
        auto t = std::make_unique<Transfer>(Transfer{this, id, request.maxBytes});
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // Collects the body in fetch->data, which Ended reads once the transfer succeeds.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        double timeout = request.timeoutSeconds;
        if (!std::isfinite(timeout) || timeout <= 0) timeout = HttpRequest{}.timeoutSeconds;
        // The cap of one day keeps the product well inside 32 bits: 86400 s gives 86,400,000 ms,
        // and 2.5 s gives 2500.
        attr.timeoutMSecs = static_cast<unsigned>(std::min(timeout, 86400.0) * 1000);
        attr.userData = t.get();
        attr.onsuccess = &Succeeded;
        attr.onerror = &Failed;
        attr.onprogress = &Progress;
        // The move below empties t, so the plain pointer is taken first.
        Transfer* raw = t.get();
        active_.emplace(id, std::move(t));
        raw->fetch = emscripten_fetch(&attr, request.url.c_str());
    }

    void Cancel(uint64_t id) override {
        auto it = active_.find(id);
        if (it == active_.end()) return;
        if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
        active_.erase(it);
    }

private:
    struct Transfer {
        FetchTransport* owner;
        uint64_t id;
        std::size_t maxBytes;
        emscripten_fetch_t* fetch = nullptr;
    };

    void Finish(emscripten_fetch_t* fetch, HttpResult r) {
        // Copied out first, because the erase destroys the Transfer that holds it.
        const uint64_t id = static_cast<Transfer*>(fetch->userData)->id;
        active_.erase(id);
        emscripten_fetch_close(fetch);
        done_(id, std::move(r));
    }
    static void Ended(emscripten_fetch_t* fetch, bool reached) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        HttpResult r;
        r.status = fetch->status;
        if (!reached || fetch->status == 0) {
            // The text lives inside the fetch; r.error takes its own copy before Finish closes it.
            r.error = fetch->statusText[0] ? fetch->statusText : "no answer";
        } else if (fetch->status < 200 || fetch->status > 299) {
            r.error = "HTTP " + std::to_string(fetch->status);
        } else if (fetch->numBytes > t->maxBytes) {
            // Checked on the finished body too, so the cap does not hang on a progress event
            // having come.
            r.error = TooLargeError(t->maxBytes);
        } else {
            r.ok = true;
            // Copied before Finish frees the fetch's buffer. The cast loses nothing, as the size
            // is already known to be within maxBytes.
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        t->owner->Finish(fetch, std::move(r));
    }
    static void Succeeded(emscripten_fetch_t* fetch) { Ended(fetch, true); }
    static void Failed(emscripten_fetch_t* fetch) { Ended(fetch, false); }
    // An announced or arrived body over the cap stops the transfer there.
    static void Progress(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        // An unannounced length is 0 and passes the first test, so the bytes so far decide: with a
        // cap of 1000, offset 800 plus 300 is too much.
        if (fetch->totalBytes <= t->maxBytes && fetch->dataOffset + fetch->numBytes <= t->maxBytes) return;
        HttpResult r;
        r.error = TooLargeError(t->maxBytes);
        t->owner->Finish(fetch, std::move(r));
    }

    Done done_;
    // Held by pointer so that a Transfer keeps its address, which the fetch's userData relies on,
    // when the map rehashes.
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active_;
};

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::Make(Done done) { return std::make_unique<FetchTransport>(std::move(done)); }

// Tools and tests only: the page's thread may not wait for the network.
HttpResult HttpTransport::Perform(const HttpRequest& request) {
    if (!IsHttpUrl(request.url)) return ReadFile(request.url, request.maxBytes);
    HttpResult r;
    r.error = "a blocking download is not available in the browser";
    return r;
}

std::string HttpTransport::Redacted(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    if (scheme == std::string::npos) return out;
    const auto path = out.find('/', scheme + 3);
    const auto at = out.rfind('@', path);
    if (at != std::string::npos && at > scheme) out.erase(scheme + 3, at + 1 - (scheme + 3));
    return out;
}

}  // namespace sky
