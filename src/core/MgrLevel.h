// Every screen change goes through LoadLevel: directly, behind a white fade, or by way of the
// "Loading" scene, fetching the scene's bundle first when scenes come from bundles. Before each
// change the shared managers drop their per-scene state; 0.3 s after a scene has loaded the next
// request is accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace sky {

class AssetBundle;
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

// A component that answers the device's back key. While a level loads, MgrLevel switches its
// object off, so the key cannot start a second load, and back on if the scene stays.
class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
};

// A page over the screen that the back key closes before it does anything else. The page of the
// highest layer closes first, and of one layer the newest; the promotion subsystem's parental
// gate, privacy page and promotion page are such pages.
class BackClosablePage {
public:
    enum class Layer : int { PromotionPage = 0, PolicyPage = 1, ParentGate = 2 };
    virtual ~BackClosablePage() = default;
    virtual Layer backLayer() const = 0;
    virtual void CloseForBackKey() = 0;
};

class MgrLevel final : public Component {
    SKY_COMPONENT(MgrLevel)
public:
    static constexpr const char* kLoadingScene = "Loading";
    // Where a request goes when its scene can't be opened.
    static constexpr const char* kFallbackScene = "title";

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

    // The first part of every routine: wait, cover the screen if asked, then settle which scene
    // to open before anything of the current screen is touched (waiting for the scene bundle
    // when one was asked for): the target, from its bundle or else its built-in copy; the title
    // when the target can't be had at all. When even the title can't be had, the current screen
    // stays exactly as it was, uncovered, and the next request is accepted; opening() is then
    // false. Otherwise the old scene has been left when this ends.
    Routine Prepare(float delay, bool cover);
    bool opening() const { return !_sceneToOpen.empty(); }
    // The scene bundle fetched for this request, or null (logged) when it can't be had.
    std::shared_ptr<AssetBundle> FetchedBundle();
    void StayHere(bool covered);
    // "Loading" or the chosen scene, asynchronously; should the chosen scene fail after all, the
    // title instead.
    Routine LoadAsync(bool loadingScene);
    Routine OpenFallback();
    // Uncovers when the mode asks for it, and always when the target was not what opened (no
    // other scene would uncover itself).
    void Reveal(bool wanted);
    void ReleaseSceneBundle();

    void StartDownload(bool cached);
    void LeaveScene();
    void OnSceneLoaded(Scene& scene);
    void ClearBusy() { _busy = false; }
    std::string BundleName() const;

    bool _busy = false;
    std::string _targetName;
    std::string _sceneBase;
    std::shared_ptr<DownloadOperation> _download;
    std::shared_ptr<SceneLoadOperation> _pendingLoad;
    bool _downloading = false;                   // this request fetches the scene's bundle
    std::shared_ptr<AssetBundle> _sceneBundle;   // fetched, held from the leave to the load
    std::string _sceneToOpen;                    // the target, the title, or empty: stay
    bool _forceReveal = false;
    std::vector<Ref<GameObject>> _heldBack;      // back-key handlers switched off meanwhile
};

}  // namespace sky
