#include "engine/platform/HttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>

namespace sky {
namespace {


void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lower-case scheme of an absolute URL, or empty when there is none.
std::string SchemeOf(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return scheme;
}

bool IsHttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// The URL for log lines: no user, password, query or fragment, which may carry tokens.
std::string Redacted(const std::string& url) {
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

std::string TooLargeError(std::size_t maxBytes) {
    return "response larger than " + std::to_string(maxBytes) + " bytes";
}

// Answers that need no transfer: refused schemes and offline mode.
std::optional<HttpResult> Refusal(const HttpRequest& request, bool offline) {
    if (!HttpClient::IsAllowedUrl(request.url)) {
        HttpResult r;
        r.error = "URL scheme not allowed";
        return r;
    }
    if (offline && IsHttpScheme(SchemeOf(request.url))) {
        HttpResult r;
        r.error = "offline";
        return r;
    }
    return std::nullopt;
}

// One transfer's state; curl writes into it from whichever thread performs it.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Stop at the cap while receiving: returning a short count aborts the transfer.
    if (n > t->request.maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;
    }
    try {
        t->body.append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

bool Prepare(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    double timeout = t.request.timeoutSeconds;
    if (!std::isfinite(timeout) || timeout <= 0) timeout = HttpRequest{}.timeoutSeconds;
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
    // Curl itself refuses other schemes too, and a redirect can never reach file:// or beyond.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    return true;
}

HttpResult Finish(Transfer& t, CURLcode code) {
    HttpResult r;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code == CURLE_OK) {
        if (IsHttpScheme(SchemeOf(t.request.url)) && (r.status < 200 || r.status > 299)) {
            r.error = "HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.body = std::move(t.body);
        }
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = TooLargeError(t.request.maxBytes);
    } else {
        r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        while (!r.error.empty() && std::isspace(static_cast<unsigned char>(r.error.back())))
            r.error.pop_back();
    }
    return r;
}

void LogFailure(const std::string& url, const HttpResult& result) {
    if (result.ok || result.error == "offline") return;
    Log::Warning("http: " + Redacted(url) + ": " + result.error);
}

}  // namespace

bool HttpClient::IsAllowedUrl(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    const std::string scheme = SchemeOf(url);
    return IsHttpScheme(scheme) || scheme == "file";
}

HttpResult HttpClient::Fetch(const HttpRequest& request, bool offline) {
    if (auto refused = Refusal(request, offline)) {
        LogFailure(request.url, *refused);
        return *refused;
    }
    InitCurlOnce();
    Transfer t;
    t.request = request;
    HttpResult r;
    if (!Prepare(t)) {
        r.error = "could not start transfer";
    } else {
        r = Finish(t, curl_easy_perform(t.easy));
    }
    LogFailure(request.url, r);
    return r;
}

HttpClient::HttpClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("http: could not create the transfer queue");
    worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

uint64_t HttpClient::Send(HttpRequest request, Callback done) {
    auto refused = Refusal(request, offline_);
    if (!refused && !multi_) {
        refused = HttpResult{};
        refused->error = "could not start transfer";
    }
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        Entry& entry = entries_[id];
        entry.done = std::move(done);
        entry.url = request.url;
        if (refused) {
            entry.finished = true;
            completed_.emplace_back(id, std::move(*refused));
            return id;
        }
        pending_.push_back(Job{id, std::move(request)});
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

void HttpClient::Poll() {
    std::vector<std::pair<uint64_t, HttpResult>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(completed_);
    }
    for (auto& [id, result] : ready) {
        Entry entry;
        {
            // Looked up one by one: an earlier callback may have cancelled this one.
            std::lock_guard lock(mutex_);
            auto it = entries_.find(id);
            if (it == entries_.end()) continue;
            entry = std::move(it->second);
            entries_.erase(it);
        }
        // Logged here rather than on the worker: log sinks expect the main thread.
        LogFailure(entry.url, result);
        if (entry.done) entry.done(result);
    }
}

bool HttpClient::IsDone(uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    return it == entries_.end() || it->second.finished;
}

void HttpClient::Cancel(uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(id);
        if (it == entries_.end()) return;
        const bool running = !it->second.finished;
        entries_.erase(it);
        if (!running) return;  // its answer is queued and Poll will skip it
        auto job = std::find_if(pending_.begin(), pending_.end(),
                                [id](const Job& j) { return j.id == id; });
        if (job != pending_.end()) {
            pending_.erase(job);
            return;
        }
        cancelled_.push_back(id);
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::Complete(uint64_t id, HttpResult result) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;  // cancelled meanwhile
    it->second.finished = true;
    completed_.emplace_back(id, std::move(result));
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi) return;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;
    auto drop = [&](uint64_t id) {
        auto it = active.find(id);
        if (it == active.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        active.erase(it);
    };

    for (;;) {
        std::deque<Job> jobs;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            jobs.swap(pending_);
            cancels.swap(cancelled_);
        }
        for (uint64_t id : cancels) drop(id);
        for (Job& job : jobs) {
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->request = std::move(job.request);
            if (!Prepare(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpResult r;
                r.error = "could not start transfer";
                Complete(job.id, std::move(r));
                continue;
            }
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
            const uint64_t id = t->id;
            Complete(id, Finish(*t, msg->data.result));
            drop(id);
        }
        // Sleeps until a socket is ready, curl's own timer is due, or Send/Cancel/stop wake us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
}

namespace {

// FNV-1a, 64 bits: enough to spread URLs over file names; the stored URL settles collisions.
std::string HashName(const std::string& url) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char* digits = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) name[static_cast<std::size_t>(i)] = digits[h & 0xf];
    return name + ".cache";
}

// A cache file: "skyhop-cache 1 <version> <url length> <body length>\n<url><body>".
constexpr std::string_view kMagic = "skyhop-cache 1";

}  // namespace

DownloadCache::DownloadCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

void DownloadCache::Clear() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
}

std::filesystem::path DownloadCache::PathFor(const std::string& url) const {
    return dir_ / HashName(url);
}

std::optional<std::string> DownloadCache::Find(const std::string& url, int version) const {
    std::ifstream in(PathFor(url), std::ios::binary);
    if (!in) return std::nullopt;
    std::string header;
    if (!std::getline(in, header) || header.size() > 200) return std::nullopt;
    std::istringstream fields(header.substr(std::min(header.size(), kMagic.size())));
    long long storedVersion = 0;
    std::size_t urlLength = 0;
    std::size_t bodyLength = 0;
    if (header.compare(0, kMagic.size(), kMagic) != 0 ||
        !(fields >> storedVersion >> urlLength >> bodyLength) || storedVersion != version ||
        urlLength != url.size()) {
        return std::nullopt;
    }
    std::string storedUrl(urlLength, '\0');
    if (!in.read(storedUrl.data(), static_cast<std::streamsize>(urlLength)) || storedUrl != url)
        return std::nullopt;
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (body.size() != bodyLength) {
        Log::Warning("cache: damaged entry " + PathFor(url).filename().string());
        return std::nullopt;
    }
    return body;
}

void DownloadCache::Store(const std::string& url, int version, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        Log::Warning("cache: cannot create " + dir_.string() + ": " + ec.message());
        return;
    }
    const std::filesystem::path target = PathFor(url);
    std::random_device random;
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(random()) + std::to_string(random());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kMagic << ' ' << version << ' ' << url.size() << ' ' << bytes.size() << '\n';
        out.write(url.data(), static_cast<std::streamsize>(url.size()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            Log::Warning("cache: cannot write " + temp.string());
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        Log::Warning("cache: cannot replace " + target.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
    }
}

}  // namespace sky
