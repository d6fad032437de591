// Downloads for the game's components: requests run off the main thread and complete at the
// start of a frame, as operations a routine can wait for.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/HttpClient.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace sky {

class DownloadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    const HttpResult& result() const { return result_; }
    // The request's own error text; empty on success.
    const std::string& error() const { return result_.error; }
    bool fromCache() const { return fromCache_; }

private:
    friend class Network;
    bool done_ = false;
    bool fromCache_ = false;
    HttpResult result_;
};

class Network final : public WorldSystem {
public:
    // Cached downloads keep their files in cacheDir.
    explicit Network(std::filesystem::path cacheDir);

    std::shared_ptr<DownloadOperation> Get(HttpRequest request);
    // Through the versioned download cache: a stored copy of this url and version is used
    // without a request; otherwise the answer is stored when it succeeds.
    std::shared_ptr<DownloadOperation> GetCached(HttpRequest request, int version);

    HttpClient& client() { return client_; }
    void ClearCache() { cache_.Clear(); }
    void BeginFrame() override;

private:
    // Local files (bundles in the streaming-assets folder) are read at once and complete on the
    // next frame, so runs that load them stay the same from one run to the next.
    bool ReadLocal(const HttpRequest& request, const std::shared_ptr<DownloadOperation>& op,
                   std::function<void(const HttpResult&)> then = {});
    struct LocalDone {
        std::shared_ptr<DownloadOperation> op;
        HttpResult result;
        std::function<void(const HttpResult&)> then;
    };
    std::vector<LocalDone> local_;
    HttpClient client_;
    DownloadCache cache_;
};

}  // namespace sky
