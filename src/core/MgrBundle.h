// Asset bundles from the streaming-assets folder: fetched, held in a table while needed, one
// asset handed to a callback, and (as every caller asks) unloaded again right after.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/core/Component.h"

namespace sky {

class MgrBundle final : public Component {
    SKY_COMPONENT(MgrBundle)
public:
    using OnLoaded = std::function<void(std::shared_ptr<Asset>)>;

    bool IsBundleLoaded(const std::string& name) const;
    void UnloadBundle(const std::string& name, bool unloadObjects);
    void UnloadAllBundles(bool unloadObjects);
    // Holds a bundle fetched elsewhere (the level loader's scene bundles).
    void AdoptBundle(const std::string& name, std::shared_ptr<AssetBundle> bundle);

    // Routines; start them on a component of your choosing and wait on them or not.
    Routine DownloadBundle(std::string name);
    Routine DownloadBundleCached(std::string name);
    Routine LoadAsset(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter,
                      AssetKind kind = AssetKind::Any);
    Routine LoadAssetCached(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter,
                            AssetKind kind = AssetKind::Any);
    Routine LoadAssetAsync(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter,
                           AssetKind kind = AssetKind::Any);
    Routine LoadAssetAsyncCached(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter,
                                 AssetKind kind = AssetKind::Any);

    // A held bundle's scene document, for the scene loader.
    std::shared_ptr<nlohmann::json> FindScene(std::string_view scene) const;
    // The location of a bundle file.
    std::string LocationOf(const std::string& name) const { return _bundleBase + name + AssetBundle::kSuffix; }
    const std::string& bundleBase() const { return _bundleBase; }

    void Awake() override;
    void Start() override;

private:
    Routine Download(std::string name, bool cached);
    // One download per bundle at a time: a load that needs a bundle already on its way waits
    // for that download instead of starting its own.
    RoutineHandle Fetch(const std::string& name, bool cached);
    // Loads under way per bundle. A load that asked to unload afterwards lets the bundle go
    // only when it is the last one under way, so overlapping loads from one bundle all arrive.
    void EndUse(const std::string& name);
    Routine Load(std::string bundle, std::string asset, OnLoaded onLoaded, bool unloadAfter, AssetKind kind,
                 bool cached, bool async);

    std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> _bundles;
    std::string _bundleBase;
    std::map<std::string, RoutineHandle, std::less<>> _fetches;
    std::map<std::string, int, std::less<>> _users;
};

}  // namespace sky
