/*
 * Takes requests on the caller's thread, hands them to a transport and gives the answers back
 * through a queue that Poll empties. Send registers an entry under mutex_ before the transport
 * starts; the answer comes in through Complete, which marks the entry finished and queues the
 * result; Poll then removes the entry and runs its callback. The entry map decides whether an
 * answer still counts, so a cancelled request is simply one whose entry is gone. The second half
 * keeps downloaded bodies in a folder, in files that carry their own version, URL and lengths for
 * Find to check.
 */
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpTransport.h"
#include "engine/platform/Storage.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"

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

// Lower-case scheme of an absolute URL, or empty when there is none.
std::string SchemeOf(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // isalnum and tolower are undefined for negative values, which a plain char may hold for
        // bytes from 0x80 up.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return scheme;
}

bool IsHttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

bool IsHttpUrl(std::string_view url) { return IsHttpScheme(SchemeOf(url)); }

std::string TooLargeError(std::size_t maxBytes) {
    return "response larger than " + std::to_string(maxBytes) + " bytes";
}

namespace {

// Answers that need no transfer: refused schemes and offline mode.
std::optional<HttpResult> Refusal(const HttpRequest& request, bool offline) {
    // Checked before offline mode, so a bad scheme is reported as such even while offline.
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

void LogFailure(const std::string& url, const HttpResult& result) {
    if (result.ok || result.error == "offline") return;
    Log::Warning("http: " + HttpTransport::Redacted(url) + ": " + result.error);
}

}  // namespace

// Spaces and control characters are refused anywhere in the URL, not just in the scheme. The cast
// keeps bytes from 0x80 up out of that test: as a negative char they would compare below 0x20.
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
    HttpResult r = HttpTransport::Perform(request);
    LogFailure(request.url, r);
    return r;
}

HttpClient::HttpClient()
    : transport_(HttpTransport::Make([this](uint64_t id, HttpResult result) { Complete(id, std::move(result)); })) {}

// The transport goes first: its worker may still be completing.
HttpClient::~HttpClient() { transport_.reset(); }

// A request that cannot run still gets an id and an entry, and its error is queued under the same
// lock. The caller therefore sees one path for success and failure: the callback comes from Poll.
uint64_t HttpClient::Send(HttpRequest request, Callback done) {
    auto refused = Refusal(request, offline_);
    if (!refused && !transport_) {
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
    }
    // Started after the lock is released, because Complete takes the same non-recursive mutex and
    // may be called before Start returns. The entry already exists by then, so a very quick answer
    // is not mistaken for a cancelled one.
    transport_->Start(id, std::move(request));
    return id;
}

void HttpClient::Poll() {
    std::vector<std::pair<uint64_t, HttpResult>> ready;
    {
        std::lock_guard lock(mutex_);
        // Takes the whole batch at once. Answers that arrive while the callbacks below run wait
        // for the next Poll.
        ready.swap(completed_);
    }
    for (auto& [id, result] : ready) {
        Entry entry;
        {
            // Looked up one by one: an earlier callback may have cancelled this one.
            std::lock_guard lock(mutex_);
            auto it = entries_.find(id);
            if (it == entries_.end()) continue;
            // The entry is moved out and erased before its callback runs, and the lock is dropped,
            // so the callback may itself call Send, Cancel or IsDone. IsDone already answers true
            // for this id.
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
    }
    // transport_ is not null here: without a transport Send marks the entry finished at once, and
    // finished entries returned above.
    transport_->Cancel(id);
}

// Called by the transport, possibly on its worker thread, so it only records the answer and leaves
// the callback and the logging to Poll.
void HttpClient::Complete(uint64_t id, HttpResult result) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return;  // cancelled meanwhile
    it->second.finished = true;
    completed_.emplace_back(id, std::move(result));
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
    // Writes the lowest four bits first, from the right: a hash ending in 0x2f puts 'f' at index
    // 15 and '2' at index 14. The name keeps its leading zeros and is 16 digits long.
    for (int i = 15; i >= 0; --i, h >>= 4) name[static_cast<std::size_t>(i)] = digits[h & 0xf];
    return name + ".cache";
}

// A cache file: "skyhop-cache 1 <version> <url length> <body length>\n<url><body>".
constexpr std::string_view kMagic = "skyhop-cache 1";

}  // namespace

DownloadCache::DownloadCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

// Removes regular files directly in the folder and leaves subfolders alone. A folder that does not
// exist gives an empty listing through ec.
void DownloadCache::Clear() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
}

std::filesystem::path DownloadCache::PathFor(const std::string& url) const {
    return dir_ / HashName(url);
}

std::optional<std::string> DownloadCache::Find(const std::string& url, int version) const {
    // The entry is read whole, within the same cap as any file, then taken apart in memory.
    auto file = ReadFile(PathFor(url));
    if (!file) return std::nullopt;
    std::istringstream in(std::move(*file));
    std::string header;
    if (!std::getline(in, header) || header.size() > 200) return std::nullopt;
    // The min keeps substr from throwing when the header is shorter than the magic. The magic
    // itself is compared below, before the parsed fields count for anything.
    std::istringstream fields(header.substr(std::min(header.size(), kMagic.size())));
    long long storedVersion = 0;
    std::size_t urlLength = 0;
    std::size_t bodyLength = 0;
    // The stored URL length must equal the wanted URL's before it sizes a buffer, so a damaged
    // number cannot cause a huge allocation.
    if (header.compare(0, kMagic.size(), kMagic) != 0 ||
        !(fields >> storedVersion >> urlLength >> bodyLength) || storedVersion != version ||
        urlLength != url.size()) {
        return std::nullopt;
    }
    std::string storedUrl(urlLength, '\0');
    if (!in.read(storedUrl.data(), static_cast<std::streamsize>(urlLength)) || storedUrl != url)
        return std::nullopt;
    // Takes everything that is left, so both a truncated body and one with extra bytes show up as
    // a length mismatch.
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
    // The random suffix keeps two writers of the same URL off each other's temp file. It sits
    // beside the target, so the rename stays within one folder.
    temp += ".tmp" + std::to_string(random()) + std::to_string(random());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // Version 3 of an 8-character URL with a 5-byte body starts with the line "skyhop-cache 1
        // 3 8 5".
        out << kMagic << ' ' << version << ' ' << url.size() << ' ' << bytes.size() << '\n';
        out.write(url.data(), static_cast<std::streamsize>(url.size()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, because buffered data may only fail to write at the final
        // flush.
        out.close();
        if (!out) {
            Log::Warning("cache: cannot write " + temp.string());
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // The old entry stays in place until this step, so a failed write above leaves it usable.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        Log::Warning("cache: cannot replace " + target.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return;
    }
    Storage::Persist();
}

}  // namespace sky
