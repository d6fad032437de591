// Downloads over http(s) and reads file:// URLs (the streaming-assets bundles), through the
// platform's transport (HttpTransport.h; libcurl on the desktop). Everything that comes back from
// the network is untrusted: bodies are capped while they arrive, TLS is always verified, and
// redirects may only lead to http(s).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sky {

class HttpTransport;

struct HttpRequest {
    std::string url;                       // http://, https:// or file://
    std::size_t maxBytes = 4 * 1024 * 1024;  // larger bodies fail; the transfer is cut off there
    double timeoutSeconds = 15;            // whole transfer; not positive or not finite: default
};

struct HttpResult {
    bool ok = false;
    long status = 0;     // HTTP status; 0 for file:// and when no answer came
    std::string error;   // empty when ok: the transport's message, "HTTP 404", "offline", ...
    std::string body;    // only filled when ok, so a cut-off body is never used by mistake
};

// Runs requests in the background (the transport's). Completions wait in a queue until Poll(), so callbacks
// always run on the thread that polls (the game's main thread, once per frame).
class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    HttpClient();
    // Aborts whatever is in flight and joins the worker; pending callbacks are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Returns the request's id (never 0). A refused URL or offline mode still answers through
    // Poll, never from inside Send.
    uint64_t Send(HttpRequest request, Callback done);
    // Delivers every finished request's callback on this thread.
    void Poll();
    // True once the request has finished (its callback is due or has run), was cancelled, or
    // the id is unknown.
    bool IsDone(uint64_t id) const;
    // Stops the request; its callback will not run.
    void Cancel(uint64_t id);

    // Blocking fetch on the calling thread, for tools and tests; `offline` as SetOffline.
    static HttpResult Fetch(const HttpRequest& request, bool offline = false);

    // Only http, https and file URLs are fetched.
    static bool IsAllowedUrl(std::string_view url);
    // While offline, http(s) requests fail at once with error "offline"; file:// still works.
    // Set on the main thread, like Send.
    void SetOffline(bool offline) { offline_ = offline; }
    bool IsOffline() const { return offline_; }

private:
    struct Entry {
        Callback done;
        std::string url;  // for the log line if it fails
        bool finished = false;
    };

    bool offline_ = false;
    void Complete(uint64_t id, HttpResult result);
    mutable std::mutex mutex_;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, Entry> entries_;  // every request not yet delivered
    std::vector<std::pair<uint64_t, HttpResult>> completed_;
    std::unique_ptr<HttpTransport> transport_;  // null when it could not start
};

// Versioned cache of downloaded files in one folder. Each URL keeps one file, named by a hash
// of the URL so the URL text never chooses a path; the file remembers the URL and version, so a
// different version (or a hash collision) is a miss. Writes go to a temp file and are renamed.
class DownloadCache {
public:
    explicit DownloadCache(std::filesystem::path dir);

    std::optional<std::string> Find(const std::string& url, int version) const;
    // Replaces any older version of the same URL. Failures are logged.
    void Store(const std::string& url, int version, std::string_view bytes);

    std::filesystem::path PathFor(const std::string& url) const;

    // Forgets every stored file.
    void Clear();

private:
    std::filesystem::path dir_;
};

}  // namespace sky
