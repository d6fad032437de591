// Every screen change goes through LoadLevel: directly, behind a white fade, or by way of the
// "Loading" scene, fetching the scene's bundle first when scenes come from bundles. Before each
// change the shared managers drop their per-scene state; 0.3 s after a scene has loaded the next
// request is accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/World.h"

namespace sky {

class DownloadOperation;

enum class LoadMode : std::int32_t {
    Default = 0,
    FadeAsync = 1,
    StreamAsync = 2,
    StreamFadeAsync = 3,
    LoadingFadeAsync = 4,
    LoadingStreamFadeAsync = 5,
    LoadingCacheStreamFadeAsync = 6,
    LoadingCacheStreamFadeInAsync = 7,
};

template <>
struct EnumNames<LoadMode> {
    static constexpr const char* const names[] = {"Default", "FadeAsync", "StreamAsync", "StreamFadeAsync",
                                                  "LoadingFadeAsync", "LoadingStreamFadeAsync",
                                                  "LoadingCacheStreamFadeAsync", "LoadingCacheStreamFadeInAsync"};
    static constexpr int count = 8;
};

class MgrLevel final : public Component {
    SKY_COMPONENT(MgrLevel)
public:
    static constexpr const char* kLoadingScene = "Loading";

    // False when a load is already running (the request is dropped, not queued).
    bool LoadLevel(const std::string& name, float delay, LoadMode mode);
    bool busy() const { return _busy; }
    const std::string& targetName() const { return _targetName; }

    Event<const std::string&> OnLevelRequested;
    Event<const std::string&> OnLevelLeaving;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine DirectLoad(float delay);
    Routine FadeLoad(float delay);
    Routine LoadingLoad(float delay, bool reveal);
    Routine StreamLoad(float delay);
    Routine StreamFadeLoad(float delay);
    Routine LoadingStreamFadeLoad(float delay);
    Routine LoadingCacheStreamFadeLoad(float delay, bool reveal);
    // The "Loading" scene or the target, asynchronously.
    Routine LoadAsync(bool loadingScene);
    // A scene bundle that cannot be fetched: use the built-in copy of the scene if there is one,
    // otherwise uncover the current screen and accept requests again.
    Routine Recover();
    // Pieces the routines share: wait, cover the screen, clear the old scene; wait for the scene
    // bundle (recovering when it fails, downloadOk_ tells); let the bundle go.
    Routine CoverAndLeave(float delay);
    Routine AwaitDownload();
    void ReleaseSceneBundle();
    bool downloadOk_ = false;

    void StartDownload(bool cached);
    bool DownloadFailed();
    void LeaveScene();
    void OnSceneLoaded(Scene& scene);
    void ClearBusy() { _busy = false; }
    std::string BundleName() const;

    bool _busy = false;
    std::string _targetName;
    std::string _sceneBase;
    std::shared_ptr<DownloadOperation> _download;
    std::shared_ptr<SceneLoadOperation> _pendingLoad;
};

}  // namespace sky
