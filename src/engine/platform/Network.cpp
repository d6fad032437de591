#include "engine/platform/Network.h"

namespace sky {

Network::Network(std::filesystem::path cacheDir) : cache_(std::move(cacheDir)) {}

void Network::BeginFrame() {
    // Moved out before the walk, so an entry pushed meanwhile would wait for the next frame
    // instead of invalidating the loop.
    auto done = std::move(local_);
    local_.clear();
    for (auto& d : done) {
        // Must run before the move below, which takes away the body that the cache store reads.
        if (d.then) d.then(d.result);
        d.op->result_ = std::move(d.result);
        d.op->done_ = true;
    }
    client_.Poll();
}

bool Network::ReadLocal(const HttpRequest& request, const std::shared_ptr<DownloadOperation>& op,
                        std::function<void(const HttpResult&)> then) {
    if (!request.url.starts_with("file://")) return false;
    local_.push_back({op, HttpClient::Fetch(request), std::move(then)});
    return true;
}

std::shared_ptr<DownloadOperation> Network::Get(HttpRequest request) {
    auto op = std::make_shared<DownloadOperation>();
    if (ReadLocal(request, op)) return op;
    client_.Send(std::move(request), [op](const HttpResult& r) {
        op->result_ = r;
        op->done_ = true;
    });
    return op;
}

std::shared_ptr<DownloadOperation> Network::GetCached(HttpRequest request, int version) {
    if (auto stored = cache_.Find(request.url, version)) {
        auto op = std::make_shared<DownloadOperation>();
        op->result_.ok = true;
        op->result_.body = std::move(*stored);
        op->fromCache_ = true;
        op->done_ = true;
        return op;
    }
    auto op = std::make_shared<DownloadOperation>();
    // Copied because the callback needs the url after request has been moved into Send.
    std::string url = request.url;
    if (ReadLocal(request, op, [this, url, version](const HttpResult& r) {
            if (r.ok) cache_.Store(url, version, r.body);
        }))
        return op;
    client_.Send(std::move(request), [this, op, url, version](const HttpResult& r) {
        if (r.ok) cache_.Store(url, version, r.body);
        op->result_ = r;
        op->done_ = true;
    });
    return op;
}

}  // namespace sky
