// The desktop's transfers: libcurl's multi interface on one worker thread.
#include "engine/platform/HttpTransport.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace sky {
namespace {

// Both Make and Perform come through here, since curl's global setup has to be finished before any
// handle is made.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer's state; curl writes into it from whichever thread performs it.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    std::string body;
    bool tooLarge = false;
    // Curl keeps the address of this buffer, and of the Transfer itself, so a prepared Transfer
    // must stay where it is in memory.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    // A handle that was added to a multi has to be removed from it before this runs.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // The stored body never exceeds maxBytes, so the subtraction below cannot wrap. With a cap of
    // 100 and 90 bytes held, a chunk of 10 is taken and one of 11 aborts.
    const size_t n = size * count;
    // Stop at the cap while receiving: returning a short count aborts the transfer.
    if (n > t->request.maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;
    }
    // An exception must not unwind through curl's C code, so a failed allocation becomes a short
    // count too. tooLarge stays false and Finish reports curl's own error.
    try {
        t->body.append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

// Sets up the easy handle for both the worker and Perform, so they share the same limits and
// scheme rules. On false there is no handle to use.
bool Prepare(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    double timeout = t.request.timeoutSeconds;
    // NaN, infinity, zero and negative values fall back to the request type's default.
    if (!std::isfinite(timeout) || timeout <= 0) timeout = HttpRequest{}.timeoutSeconds;
    // Curl reads 0 as no limit, so 0.0004 s, which truncates to 0, is raised to 1 ms. The upper
    // cap of one day is 86,400,000 ms, which fits a 32-bit long.
    const long timeoutMs = std::max(1L, static_cast<long>(std::min(timeout, 86400.0) * 1000));

    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // timeouts must not use signals off the main thread
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Refuses an announced oversized body before it starts; WriteBody covers the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(
                         t.request.maxBytes, std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "skyhop");
    // Curl itself refuses other schemes too, and a redirect can never reach file:// or beyond;
    // one from https stays on https, so what was asked for over TLS never comes in the clear.
    const std::string_view url = t.request.url;
    const bool secure = url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
                            return std::tolower(static_cast<unsigned char>(a)) == b;
                        });
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
#else
    // The same rules as bit masks, for a libcurl without the string options.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, secure ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    return true;
}

// Turns curl's outcome into a result with either ok and a body or an error text. The body is moved
// out, so a Transfer is finished once.
HttpResult Finish(Transfer& t, CURLcode code) {
    HttpResult r;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code == CURLE_OK) {
        if (IsHttpUrl(t.request.url) && (r.status < 200 || r.status > 299)) {
            r.error = "HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.body = std::move(t.body);
        }
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // An abort by WriteBody arrives as a plain write error, which is why the flag is checked
        // besides curl's own size code.
        r.error = TooLargeError(t.request.maxBytes);
    } else {
        // Curl may leave the buffer empty; the generic text for the code then stands in.
        r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        while (!r.error.empty() && std::isspace(static_cast<unsigned char>(r.error.back())))
            r.error.pop_back();
    }
    return r;
}

// Start and Cancel only queue work under mutex_ and wake the worker, which owns the transfers and
// drives curl. Results go to done_ on the worker's thread, with mutex_ not held.
class CurlTransport final : public HttpTransport {
public:
    CurlTransport(CURLM* multi, Done done) : multi_(multi), done_(std::move(done)) {
        // Started in the body, when the mutex and queues that Run uses have been constructed.
        worker_ = std::thread([this] { Run(); });
    }
    // The order matters: the flag is set, the worker woken and joined, and only then is the multi
    // freed, as Run uses it to the end. Unfinished transfers end without a call to done_.
    ~CurlTransport() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }

    void Start(uint64_t id, HttpRequest request) override {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(Job{id, std::move(request)});
        }
        curl_multi_wakeup(multi_);
    }

    // A job still in the queue vanishes without a result. Otherwise the worker gets the id, and
    // done_ may still be called if the transfer completes before the worker picks the cancel up.
    void Cancel(uint64_t id) override {
        {
            std::lock_guard lock(mutex_);
            auto job = std::find_if(pending_.begin(), pending_.end(), [id](const Job& j) { return j.id == id; });
            if (job != pending_.end()) {
                pending_.erase(job);
                return;
            }
            cancelled_.push_back(id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    struct Job {
        uint64_t id;
        HttpRequest request;
    };
    void Run();

    CURLM* const multi_;  // touched only by the worker (and wakeup from anywhere)
    Done done_;
    std::mutex mutex_;
    bool stop_ = false;
    std::deque<Job> pending_;          // sent, not yet picked up by the worker
    std::vector<uint64_t> cancelled_;  // for the worker to abort
    std::thread worker_;
};

void CurlTransport::Run() {
    CURLM* multi = multi_;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;
    // Removal comes first because erasing destroys the Transfer and its easy handle. An unknown
    // id, such as one that has already finished, is ignored.
    auto drop = [&](uint64_t id) {
        auto it = active.find(id);
        if (it == active.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        active.erase(it);
    };

    for (;;) {
        // Swapping both queues out keeps the lock short, so Start and Cancel do not wait for
        // network work or for done_.
        std::deque<Job> jobs;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            jobs.swap(pending_);
            cancels.swap(cancelled_);
        }
        // These ids belong to transfers taken in earlier rounds; Cancel removes a job that is
        // still queued by itself.
        for (uint64_t id : cancels) drop(id);
        for (Job& job : jobs) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->request = std::move(job.request);
            if (!Prepare(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResult r;
                r.error = "could not start transfer";
                done_(job.id, std::move(r));
                continue;
            }
            // The map holds pointers, so a rehash does not move the Transfer whose address curl
            // has.
            active.emplace(job.id, std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            if (!t) continue;
            // Copied because drop destroys t. The result is likewise read from msg before the
            // removal, which invalidates the message.
            const uint64_t id = t->id;
            done_(id, Finish(*t, msg->data.result));
            drop(id);
        }
        // Sleeps until a socket is ready, curl's own timer is due, or Send/Cancel/stop wake us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Detaches the handles before the map's destructor cleans them up.
    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
}

}  // namespace

// Returns null when curl gives no multi handle. Otherwise the transport takes the handle over and
// frees it in its destructor.
std::unique_ptr<HttpTransport> HttpTransport::Make(Done done) {
    InitCurlOnce();
    CURLM* multi = curl_multi_init();
    if (!multi) {
        Log::Error("http: could not create the transfer queue");
        return nullptr;
    }
    return std::make_unique<CurlTransport>(multi, std::move(done));
}

// Blocks the calling thread until the transfer ends, without the worker or its queues.
HttpResult HttpTransport::Perform(const HttpRequest& request) {
    InitCurlOnce();
    Transfer t;
    t.request = request;
    HttpResult r;
    if (!Prepare(t)) {
        r.error = "could not start transfer";
    } else {
        r = Finish(t, curl_easy_perform(t.easy));
    }
    return r;
}

// Leaves out user, password, query and fragment, and keeps the rest. A url that curl cannot parse
// becomes the fixed text instead of being echoed, since its private parts could not be found.
std::string HttpTransport::Redacted(const std::string& url) {
    CURLU* u = curl_url();
    std::string out = "(bad url)";
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        curl_url_set(u, CURLUPART_USER, nullptr, 0);
        curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
        curl_url_set(u, CURLUPART_QUERY, nullptr, 0);
        curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
        char* text = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
            out = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(u);
    return out;
}

}  // namespace sky
