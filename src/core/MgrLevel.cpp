#include "core/MgrLevel.h"

#include "core/App.h"
#include "core/FadeScene.h"
#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrTool.h"
#include "engine/AssetBundle.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/Platform.h"
#include "engine/ResourceStore.h"

namespace sky {

namespace {

// Components of these kinds go when a scene is left: the back-key handler (so the key cannot
// start a second load) and the UI widgets whose pictures should be freed before the next scene.
void DestroyComponents(World& world, bool (*match)(const Component&), bool wholeObject) {
    for (Component* c : world.FindObjectsOfType<Component>(true))
        if (match(*c)) {
            if (wholeObject) world.DestroyImmediate(c->gameObject());
            else world.DestroyImmediate(c);
        }
}

void DestroyQuitHandlers(World& world) {
    DestroyComponents(world, [](const Component& c) { return std::string_view(c.TypeName()) == "QuitApp"; }, true);
}

void DestroySceneWidgets(World& world) {
    DestroyComponents(world, [](const Component& c) {
        const TypeInfo* info = ComponentRegistry::Get().Find(c.TypeName());
        return info && info->freedOnSceneChange;
    }, false);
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

void MgrLevel::OnEnable() {
    world().sceneLoaded.Add([this](Scene& s) { OnSceneLoaded(s); }, this);
}

void MgrLevel::OnDisable() { world().sceneLoaded.RemoveAll(this); }

bool MgrLevel::LoadLevel(const std::string& name, float delay, LoadMode mode) {
    if (_busy) return false;
    int m = static_cast<int>(mode);
    if (m < 0 || m > 7) {
        Log::Error("LoadLevel: unknown load mode " + std::to_string(m));
        return false;
    }
    _busy = true;
    DestroyQuitHandlers(world());
    _targetName = name;
    OnLevelRequested.Invoke(name);

    App* app = App::Instance();
    bool bundles = app && app->_AssetType == AssetSource::Bundle;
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

std::string MgrLevel::BundleName() const { return AssetBundle::KeyFor(_targetName); }

void MgrLevel::StartDownload(bool cached) {
    auto* net = world().GetSystem<Network>();
    if (!net) return;
    HttpRequest request{_sceneBase + BundleName() + AssetBundle::kSuffix};
    request.maxBytes = 256u << 20;
    _download = cached ? net->GetCached(request, 0) : net->Get(request);
}

bool MgrLevel::DownloadFailed() {
    if (!_download) {
        Log::Error("No network service to fetch the scene bundle of " + _targetName);
        return true;
    }
    if (_download->result().ok) {
        // Hold the scene's bundle so the loader can find the scene in it.
        if (MgrBundle* bundles = App::Bundle()) {
            bundles->UnloadBundle(BundleName(), false);
            auto bundle = AssetBundle::FromBytes(BundleName(), _download->result().body);
            if (!bundle) return true;
            bundles->AdoptBundle(BundleName(), bundle);
        }
        return false;
    }
    Log::Error(_download->error());
    return true;
}

Routine MgrLevel::LoadAsync(bool loadingScene) {
    auto op = world().LoadSceneAsync(loadingScene ? std::string(kLoadingScene) : _targetName);
    co_await WaitFor(op);
}

Routine MgrLevel::CoverAndLeave(float delay) {
    co_await WaitSeconds(delay);
    FadeScene::FadeIn();
    co_await WaitSeconds(0.3);
    LeaveScene();
}

Routine MgrLevel::AwaitDownload() {
    if (_download) co_await WaitFor(_download);
    downloadOk_ = !DownloadFailed();
    if (!downloadOk_) co_await Recover();
}

void MgrLevel::ReleaseSceneBundle() {
    if (MgrBundle* b = App::Bundle()) b->UnloadBundle(BundleName(), false);
    _download.reset();
}

Routine MgrLevel::DirectLoad(float delay) {
    co_await WaitSeconds(delay);
    LeaveScene();
    world().LoadScene(_targetName);
}

Routine MgrLevel::FadeLoad(float delay) {
    co_await CoverAndLeave(delay);
    co_await LoadAsync(false);
    FadeScene::FadeOut();
}

Routine MgrLevel::LoadingLoad(float delay, bool reveal) {
    co_await CoverAndLeave(delay);
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    co_await WaitSeconds(1);
    FadeScene::FadeIn();
    co_await WaitSeconds(0.3);
    co_await LoadAsync(false);
    if (reveal) FadeScene::FadeOut();
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

Routine MgrLevel::StreamLoad(float delay) {
    StartDownload(false);
    co_await WaitSeconds(delay);
    LeaveScene();
    co_await AwaitDownload();
    if (!downloadOk_) co_return;
    co_await LoadAsync(false);
    ReleaseSceneBundle();
}

Routine MgrLevel::StreamFadeLoad(float delay) {
    StartDownload(false);
    co_await CoverAndLeave(delay);
    co_await AwaitDownload();
    if (!downloadOk_) co_return;
    co_await LoadAsync(false);
    FadeScene::FadeOut();
    ReleaseSceneBundle();
}

Routine MgrLevel::LoadingStreamFadeLoad(float delay) {
    StartDownload(false);
    co_await CoverAndLeave(delay);
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    co_await AwaitDownload();
    if (!downloadOk_) co_return;
    FadeScene::FadeIn();
    co_await LoadAsync(false);
    FadeScene::FadeOut();
    ReleaseSceneBundle();
}

Routine MgrLevel::LoadingCacheStreamFadeLoad(float delay, bool reveal) {
    StartDownload(true);
    co_await CoverAndLeave(delay);
    co_await LoadAsync(true);
    FadeScene::FadeOut();
    co_await AwaitDownload();
    if (!downloadOk_) co_return;
    _pendingLoad = world().LoadSceneAsync(_targetName);
    _pendingLoad->allowSceneActivation = false;
    while (!_pendingLoad->IsDone() && _pendingLoad->Progress() < 0.85f) co_await NextFrame();
    FadeScene::FadeIn();
    co_await WaitSeconds(0.3);
    _pendingLoad->allowSceneActivation = true;
    co_await WaitSeconds(0.3);
    _pendingLoad.reset();
    if (reveal) FadeScene::FadeOut();
    ReleaseSceneBundle();
}

Routine MgrLevel::Recover() {
    _download.reset();
    auto* store = world().GetSystem<ResourceStore>();
    if (store && store->LoadScene(_targetName)) {
        Log::Warning("Scene bundle " + _targetName + " is unavailable; using the built-in scene");
        FadeScene::FadeIn();
        co_await LoadAsync(false);
        FadeScene::FadeOut();
        co_return;
    }
    Log::Warning("Scene " + _targetName + " cannot be loaded; staying on this screen");
    FadeScene::FadeOut();
    _busy = false;
}

void MgrLevel::LeaveScene() {
    if (MgrAudio* audio = App::Audio()) audio->ClearTables();
    if (MgrBundle* bundles = App::Bundle()) bundles->UnloadAllBundles(true);
    if (MgrTool* tool = App::Tool()) tool->CancelAllDelays();
    if (!_targetName.empty()) OnLevelLeaving.Invoke(_targetName);
    DestroySceneWidgets(world());
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

void MgrLevel::OnSceneLoaded(Scene&) {
    if (MgrTool* tool = App::Tool()) tool->DelayCall(0.3f, [self = Ref<MgrLevel>(this)] {
        if (self) self->ClearBusy();
    });
    if (auto* net = world().GetSystem<Network>()) net->ClearCache();
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

SKY_REGISTER_COMPONENT(MgrLevel);

}  // namespace sky
