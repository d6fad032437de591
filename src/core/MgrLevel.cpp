/*
 * Carries out screen changes as routines, one routine shape per group of load modes. LoadLevel
 * turns a request down while _busy is set, otherwise resets the per-request fields and starts the
 * routine for the mode. Each routine first runs Prepare, which settles _sceneToOpen and leaves the
 * old scene, and stops if that field is empty; then it opens the scene, by way of "Loading" in
 * some modes. The streaming routines call StartDownload before Prepare and ReleaseSceneBundle
 * after the load. The world's sceneLoaded event leads to _busy being cleared, while StayHere and
 * OpenFallback clear it themselves when nothing opens.
 */
#include "core/MgrLevel.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrTool.h"
#include "core/helpers/FadeScene.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/core/ResourceStore.h"

namespace sky {

namespace {

// The UI widgets of the scene being left go first, so their pictures can be freed before the
// next scene. Objects that survive the load (the root, the fade, the console) keep theirs.
void DestroySceneWidgets(World& world) {
    Scene* persistent = &world.persistentScene();
    for (Component* c : world.FindObjectsOfType<Component>(true)) {
        if (c->gameObject()->scene() == persistent) continue;
        // A type the registry does not know gives null here, and its component is left alone.
        const TypeInfo* info = ComponentRegistry::Get().Find(c->TypeName());
        if (info && info->freedOnSceneChange) world.DestroyImmediate(c);
    }
}

}  // namespace

void MgrLevel::Awake() {
    auto* platform = world().GetSystem<Platform>();
    _sceneBase = "file://" + (platform ? platform->streamingAssetsPath.string() : std::string()) + "/";
}

void MgrLevel::Start() {
    auto* platform = world().GetSystem<Platform>();
    if (platform && platform->platform() == RuntimePlatform::Android)
        _sceneBase = platform->streamingAssetsPath.string() + "/";
}

// The second argument marks the subscription as this object's, which is what RemoveAll in
// OnDisable goes by.
void MgrLevel::OnEnable() {
    world().sceneLoaded.Add([this](Scene& s) { OnSceneLoaded(s); }, this);
}

void MgrLevel::OnDisable() { world().sceneLoaded.RemoveAll(this); }

bool MgrLevel::LoadLevel(const std::string& name, float delay, LoadMode mode) {
    if (_busy) return false;
    int m = static_cast<int>(mode);
    // Checked before _busy is set: the switch below has no default, so an unknown mode would start
    // no routine and leave the manager busy.
    if (m < 0 || m > 7) {
        Log::Error("LoadLevel: unknown load mode " + std::to_string(m));
        return false;
    }
    _busy = true;
    // The back key must not start a second load; its handler goes with the scene, or comes back
    // if the scene stays.
    for (Component* c : world().FindObjectsOfType<Component>(false))
        if (dynamic_cast<const BackKeyHandler*>(c) && c->gameObject()->activeSelf()) {
            c->gameObject()->SetActive(false);
            // Just the objects switched off here are remembered, so StayHere does not switch on
            // one that was already off. An object with two handlers is held once, since it is
            // inactive by the time the second is reached.
            _heldBack.emplace_back(c->gameObject());
        }
    _targetName = name;
    _sceneToOpen.clear();
    _forceReveal = false;
    _downloading = false;
    // Listeners run with _busy already set, so a LoadLevel call made from one of them returns
    // false.
    OnLevelRequested.Invoke(name);

    App* app = App::Instance();
    bool bundles = app && app->_AssetType == AssetSource::Bundle;
    // Without bundles each streaming mode falls back to its plain counterpart: StreamAsync loads
    // directly, StreamFadeAsync fades, and the three Loading ones use LoadingLoad with the same
    // choice of reveal.
    switch (mode) {
        case LoadMode::Default: StartRoutine(DirectLoad(delay)); break;
        case LoadMode::FadeAsync: StartRoutine(FadeLoad(delay)); break;
        case LoadMode::StreamAsync: StartRoutine(bundles ? StreamLoad(delay) : DirectLoad(delay)); break;
        case LoadMode::StreamFadeAsync: StartRoutine(bundles ? StreamFadeLoad(delay) : FadeLoad(delay)); break;
        case LoadMode::LoadingFadeAsync: StartRoutine(LoadingLoad(delay, true)); break;
        case LoadMode::LoadingStreamFadeAsync:
            StartRoutine(bundles ? LoadingStreamFadeLoad(delay) : LoadingLoad(delay, true));
            break;
        case LoadMode::LoadingCacheStreamFadeAsync:
            StartRoutine(bundles ? LoadingCacheStreamFadeLoad(delay, true) : LoadingLoad(delay, true));
            break;
        case LoadMode::LoadingCacheStreamFadeInAsync:
            StartRoutine(bundles ? LoadingCacheStreamFadeLoad(delay, false) : LoadingLoad(delay, false));
            break;
    }
    return true;
}

// Follows the requested scene, even when the fallback is opened instead; ReleaseSceneBundle then
// asks for a name that may not be held, which UnloadBundle ignores.
std::string MgrLevel::BundleName() const { return AssetBundle::KeyFor(_targetName); }

void MgrLevel::StartDownload(bool cached) {
    // Set even without a network service, so that Prepare still asks FetchedBundle, which logs the
    // reason, and then tries the built-in scene.
    _downloading = true;
    auto* net = world().GetSystem<Network>();
    if (!net) return;
    HttpRequest request{_sceneBase + BundleName() + AssetBundle::kSuffix};
    request.maxBytes = 256u << 20;
    _download = cached ? net->GetCached(request, 0) : net->Get(request);
}

// Reads the finished result, so the download must have been waited for first, as Prepare does.
std::shared_ptr<AssetBundle> MgrLevel::FetchedBundle() {
    if (!_download) {
        Log::Error("No network service to fetch the scene bundle of " + _targetName);
        return nullptr;
    }
    if (!_download->result().ok) {
        Log::Error(_download->error());
        return nullptr;
    }
    return AssetBundle::FromBytes(BundleName(), _download->result().body);  // logs a damaged one
}

Routine MgrLevel::Prepare(float delay, bool cover) {
    co_await WaitSeconds(delay);
    if (cover) {
        FadeScene::FadeIn();
        co_await WaitSeconds(0.3);
    }
    _sceneBundle.reset();
    bool inBundle = false;
    if (_downloading) {
        if (_download) co_await WaitFor(_download);
        _sceneBundle = FetchedBundle();
        // A bundle that lacks the target scene counts as no bundle and is dropped.
        inBundle = _sceneBundle && _sceneBundle->LoadScene(_targetName);
        if (!inBundle) _sceneBundle.reset();
    }
    if (inBundle || world().HasScene(_targetName)) {
        if (_downloading && !inBundle)
            Log::Warning("Scene bundle " + _targetName + " is unavailable; using the built-in scene");
        _sceneToOpen = _targetName;
    } else if (_targetName != kFallbackScene && world().HasScene(kFallbackScene)) {
        Log::Warning("Scene " + _targetName + " cannot be loaded; going to the " + kFallbackScene);
        _sceneToOpen = kFallbackScene;
        _forceReveal = true;
    } else {
        Log::Warning("Scene " + _targetName + " cannot be loaded; staying on this screen");
        StayHere(cover);
        co_return;
    }
    // Comes after the choice, because StayHere needs the old scene untouched, and before
    // AdoptBundle, because leaving unloads all held bundles and would take the new one with them.
    LeaveScene();
    // Held from now until the scene has loaded from it (leaving dropped every other bundle).
    if (_sceneBundle)
        if (MgrBundle* bundles = App::Bundle()) bundles->AdoptBundle(BundleName(), std::move(_sceneBundle));
    _sceneBundle.reset();
}

// Undoes what LoadLevel and Prepare have done so far. Clearing _sceneToOpen makes opening() false,
// which ends the calling routine, and _busy is cleared here because no scene load will follow to
// do it.
void MgrLevel::StayHere(bool covered) {
    if (covered) FadeScene::FadeOut();
    for (Ref<GameObject>& handler : _heldBack)
        if (GameObject* o = handler.Get()) o->SetActive(true);
    _heldBack.clear();
    _download.reset();
    _downloading = false;
    _sceneToOpen.clear();
    _busy = false;
}

Routine MgrLevel::LoadAsync(bool loadingScene) {
    auto op = world().LoadSceneAsync(loadingScene ? std::string(kLoadingScene) : _sceneToOpen);
    co_await WaitFor(op);
    // A failed "Loading" scene is passed over, since the chosen scene is still to come.
    if (!loadingScene && op->failed()) co_await OpenFallback();
}

Routine MgrLevel::OpenFallback() {
    _forceReveal = true;
    // If the fallback itself is what failed, it is not tried a second time.
    if (_sceneToOpen != kFallbackScene && world().HasScene(kFallbackScene)) {
        Log::Warning("Scene " + _sceneToOpen + " failed to load; going to the " + kFallbackScene);
        _sceneToOpen = kFallbackScene;
        auto op = world().LoadSceneAsync(kFallbackScene);
        co_await WaitFor(op);
        if (!op->failed()) co_return;
    }
    Log::Error("No scene could be opened in place of " + _targetName);
    _busy = false;
}

void MgrLevel::Reveal(bool wanted) {
    if (wanted || _forceReveal) FadeScene::FadeOut();
}

void MgrLevel::ReleaseSceneBundle() {
    if (MgrBundle* b = App::Bundle()) b->UnloadBundle(BundleName(), false);
    _download.reset();
    _downloading = false;
}

// The one routine that opens its scene with the synchronous LoadScene, whose false result stands
// for failure.
Routine MgrLevel::DirectLoad(float delay) {
    co_await Prepare(delay, false);
    if (!opening()) co_return;
    if (!world().LoadScene(_sceneToOpen)) co_await OpenFallback();
}

Routine MgrLevel::FadeLoad(float delay) {
    co_await Prepare(delay, true);
    if (!opening()) co_return;
    co_await LoadAsync(false);
    FadeScene::FadeOut();
}

// Shows "Loading" for one second between two fades; the 0.3 s wait lets the second one cover the
// screen before the chosen scene replaces it.
Routine MgrLevel::LoadingLoad(float delay, bool reveal) {
    co_await Prepare(delay, true);
    if (!opening()) co_return;
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    co_await WaitSeconds(1);
    FadeScene::FadeIn();
    co_await WaitSeconds(0.3);
    co_await LoadAsync(false);
    Reveal(reveal);
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

Routine MgrLevel::StreamLoad(float delay) {
    // Started ahead of Prepare so that the download runs during the delay; Prepare then waits just
    // for what is left.
    StartDownload(false);
    co_await Prepare(delay, false);
    if (!opening()) co_return;
    co_await LoadAsync(false);
    // Comes after the load, which takes the scene from the bundle that Prepare handed to
    // MgrBundle.
    ReleaseSceneBundle();
}

Routine MgrLevel::StreamFadeLoad(float delay) {
    StartDownload(false);
    co_await Prepare(delay, true);
    if (!opening()) co_return;
    co_await LoadAsync(false);
    FadeScene::FadeOut();
    ReleaseSceneBundle();
}

Routine MgrLevel::LoadingStreamFadeLoad(float delay) {
    StartDownload(false);
    co_await Prepare(delay, true);
    if (!opening()) co_return;
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    FadeScene::FadeIn();
    co_await LoadAsync(false);
    FadeScene::FadeOut();
    ReleaseSceneBundle();
}

Routine MgrLevel::LoadingCacheStreamFadeLoad(float delay, bool reveal) {
    StartDownload(true);
    co_await Prepare(delay, true);
    if (!opening()) co_return;
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    _pendingLoad = world().LoadSceneAsync(_sceneToOpen);
    // Activation is held back so the scene cannot appear while it loads behind "Loading". The wait
    // ends once progress reaches 0.85, or earlier if the operation is done: at 0.84 it takes
    // another frame, at 0.85 it goes on.
    _pendingLoad->allowSceneActivation = false;
    while (!_pendingLoad->IsDone() && _pendingLoad->Progress() < 0.85f) co_await NextFrame();
    // Covers "Loading" before activation is allowed, so the switch of scenes happens behind the
    // fade.
    FadeScene::FadeIn();
    co_await WaitSeconds(0.3);
    _pendingLoad->allowSceneActivation = true;
    co_await WaitSeconds(0.3);
    bool failed = _pendingLoad->failed();
    _pendingLoad.reset();
    if (failed) co_await OpenFallback();
    // With reveal false the screen stays covered for the opened scene to uncover, unless a
    // fallback was opened.
    Reveal(reveal);
    ReleaseSceneBundle();
}

// The managers let go of sounds, bundles and delayed calls first, then the widgets go, and
// UnloadUnused runs last so that it finds what all of these have released.
void MgrLevel::LeaveScene() {
    for (Ref<GameObject>& handler : _heldBack)
        if (GameObject* o = handler.Get()) world().DestroyImmediate(o);
    _heldBack.clear();
    if (MgrAudio* audio = App::Audio()) audio->ClearTables();
    if (MgrBundle* bundles = App::Bundle()) bundles->UnloadAllBundles(true);
    if (MgrTool* tool = App::Tool()) tool->CancelAllDelays();
    // Listeners get the name of the requested scene, not of the one being left, and run while the
    // old widgets still exist.
    if (!_targetName.empty()) OnLevelLeaving.Invoke(_targetName);
    DestroySceneWidgets(world());
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

void MgrLevel::OnSceneLoaded(Scene&) {
    // The weak reference makes the delayed call do nothing if this manager is gone by then.
    if (MgrTool* tool = App::Tool()) tool->DelayCall(0.3f, [self = Ref<MgrLevel>(this)] {
        if (self) self->ClearBusy();
    });
    if (auto* net = world().GetSystem<Network>()) net->ClearCache();
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

SKY_REGISTER_COMPONENT(MgrLevel);

}  // namespace sky
