/*
 * Downloads asset bundles, keeps them in _bundles by name and takes single assets out of them for
 * a callback. The four public load routines differ only in the flags they pass to Load, which
 * counts itself in _users, waits on a shared Fetch if the bundle is not held, and at the end
 * unloads it if asked and no other load is counted. Awake and Start have to set _bundleBase before
 * a download, since LocationOf builds on it.
 */
#include "core/MgrBundle.h"

#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"

namespace sky {

void MgrBundle::Awake() {
    auto* platform = world().GetSystem<Platform>();
    std::string path = platform ? platform->streamingAssetsPath.string() : std::string();
    _bundleBase = "file://" + path + "/";
}

void MgrBundle::Start() {
    // Android's streaming-assets path is already a location of its own.
    auto* platform = world().GetSystem<Platform>();
    if (platform && platform->platform() == RuntimePlatform::Android)
        _bundleBase = platform->streamingAssetsPath.string() + "/";
}

bool MgrBundle::IsBundleLoaded(const std::string& name) const { return _bundles.count(name) > 0; }

void MgrBundle::UnloadBundle(const std::string& name, bool unloadObjects) {
    auto it = _bundles.find(name);
    if (it == _bundles.end()) return;
    it->second->Unload(unloadObjects);
    _bundles.erase(it);
}

void MgrBundle::UnloadAllBundles(bool unloadObjects) {
    for (auto& [name, bundle] : _bundles) bundle->Unload(unloadObjects);
    _bundles.clear();
}

// The first bundle under a name wins; a second one, or a null, is ignored.
void MgrBundle::AdoptBundle(const std::string& name, std::shared_ptr<AssetBundle> bundle) {
    if (bundle && !_bundles.count(name)) _bundles[name] = std::move(bundle);
}

std::shared_ptr<nlohmann::json> MgrBundle::FindScene(std::string_view scene) const {
    for (auto& [name, bundle] : _bundles)
        if (auto doc = bundle->LoadScene(scene)) return doc;
    return nullptr;
}

Routine MgrBundle::DownloadBundle(std::string name) { return Download(std::move(name), false); }
Routine MgrBundle::DownloadBundleCached(std::string name) { return Download(std::move(name), true); }

Routine MgrBundle::Download(std::string name, bool cached) {
    if (_bundles.count(name)) co_return;
    auto* net = world().GetSystem<Network>();
    if (!net) {
        Log::Error("No network service for bundle " + name);
        co_return;
    }
    HttpRequest request{LocationOf(name)};
    request.maxBytes = 256u << 20;  // our own files, but still bounded
    auto op = cached ? net->GetCached(request, 0) : net->Get(request);
    co_await WaitFor(op);
    if (!op->result().ok) {
        Log::Error(op->error());
        co_return;
    }
    auto bundle = AssetBundle::FromBytes(name, op->result().body);
    // The name is looked up again because AdoptBundle or another download may have filled it
    // during the wait.
    if (bundle && !_bundles.count(name)) _bundles[name] = std::move(bundle);
}

Routine MgrBundle::LoadAsset(std::string b, std::string a, OnLoaded cb, bool unload, AssetKind k) {
    return Load(std::move(b), std::move(a), std::move(cb), unload, k, false, false);
}
Routine MgrBundle::LoadAssetCached(std::string b, std::string a, OnLoaded cb, bool unload, AssetKind k) {
    return Load(std::move(b), std::move(a), std::move(cb), unload, k, true, false);
}
Routine MgrBundle::LoadAssetAsync(std::string b, std::string a, OnLoaded cb, bool unload, AssetKind k) {
    return Load(std::move(b), std::move(a), std::move(cb), unload, k, false, true);
}
Routine MgrBundle::LoadAssetAsyncCached(std::string b, std::string a, OnLoaded cb, bool unload, AssetKind k) {
    return Load(std::move(b), std::move(a), std::move(cb), unload, k, true, true);
}

// A finished routine is not reused, so a bundle that failed or was unloaded earlier is fetched
// afresh. A caller that joins a running download takes it as it is, whatever its own cached flag.
RoutineHandle MgrBundle::Fetch(const std::string& name, bool cached) {
    auto it = _fetches.find(name);
    if (it != _fetches.end() && it->second && !it->second->finished) return it->second;
    RoutineHandle fetch = StartRoutine(Download(name, cached));
    _fetches[name] = fetch;
    return fetch;
}

void MgrBundle::EndUse(const std::string& name) {
    auto it = _users.find(name);
    if (it != _users.end() && --it->second <= 0) _users.erase(it);
}

Routine MgrBundle::Load(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter, AssetKind kind,
                        bool cached, bool async) {
    ++_users[bundle];
    if (!_bundles.count(bundle)) {
        RoutineHandle fetch = Fetch(bundle, cached);
        co_await WaitFor(fetch);
        // Fetch shows failure only by the bundle still not being in the table. The count is given
        // back and onLoaded is not called.
        if (!_bundles.count(bundle)) {
            EndUse(bundle);
            co_return;
        }
    }
    // Own reference, so the bundle object outlives the wait for the next frame even if its table
    // entry is erased.
    std::shared_ptr<AssetBundle> held = _bundles[bundle];
    if (async) co_await NextFrame();  // the asynchronous load completes on a later frame
    auto loaded = held->LoadAsset(asset, kind);
    // Own count goes first, or the check below would see it and never unload. With two overlapping
    // loads the count goes from 2 to 1 and the bundle stays, then from 1 to 0 and it is unloaded.
    EndUse(bundle);
    if (loaded && onLoaded) onLoaded(loaded);
    if (unloadAfter && !_users.count(bundle)) UnloadBundle(bundle, false);
}

SKY_REGISTER_COMPONENT(MgrBundle);

}  // namespace sky
