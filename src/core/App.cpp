#include "core/App.h"

#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrData.h"
#include "core/MgrLevel.h"
#include "core/MgrPrefab.h"
#include "core/MgrResource.h"
#include "core/MgrScene.h"
#include "core/MgrTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourceStore.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "gestures/GestureInput.h"

namespace sky {
namespace {

// The registry: weak, so a registry left from a finished run (a test's world) reads as empty.
struct Registry {
    Ref<App> instance;
    Ref<MgrTool> tool;
    Ref<MgrData> data;
    Ref<MgrResource> resource;
    Ref<MgrBundle> bundle;
    Ref<MgrAudio> audio;
    Ref<MgrPrefab> prefab;
    Ref<MgrLevel> level;
    Ref<MgrScene> scene;
};
Registry g_registry;

// Asking for the gesture recognizer brings the root up first, which spawns it.
const bool g_gestureHook = [] {
    GestureInput::onInstanceRequested = [] { App::EnsureInstance(); };
    return true;
}();

}  // namespace

bool App::FirstRun = false;

std::optional<StoreChannel> App::ParseChannel(std::string_view name) {
    for (int i = 0; i < EnumNames<StoreChannel>::count; ++i)
        if (name == EnumNames<StoreChannel>::names[i]) return StoreChannel(i);
    return std::nullopt;
}

void App::Fields(FieldVisitor& v) {
    v.Field("_FingerGesture", _FingerGesture);
    v.Field("_ExportType", _ExportType);
    v.Field("_AssetType", _AssetType);
    v.Field("_AppID", _AppID);
    v.Field("_CountryCode", _CountryCode);
    v.Field("_RateUrlGoogleFree", _RateUrlGoogleFree);
    v.Field("_RateUrlGooglePaid", _RateUrlGooglePaid);
    v.Field("_RateUrlAmazonFree", _RateUrlAmazonFree);
    v.Field("_RateUrlAmazonPaid", _RateUrlAmazonPaid);
    v.Field("_RateUrlHuaWeiFree", _RateUrlHuaWeiFree);
    v.Field("_RateUrlHuaWeiPaid", _RateUrlHuaWeiPaid);
    v.Field("_RateUrlApplePay", _RateUrlApplePay);
    v.Field("_PromoHostGoogle", _PromoHostGoogle);
    v.Field("_PromoHostAmazon", _PromoHostAmazon);
    v.Field("_PromoHostHuaWeiChina", _PromoHostHuaWeiChina);
    v.Field("_PromoHostAppleChina", _PromoHostAppleChina);
    v.Field("_PromoHostAppleIntl", _PromoHostAppleIntl);
    v.Field("_PromoEnabled", _PromoEnabled);
}

App* App::Instance() {
    if (App* app = g_registry.instance.Get()) return app;
    World* world = World::Current();
    if (!world) return nullptr;
    auto* store = world->GetSystem<ResourceStore>();
    auto doc = store ? store->LoadTemplate("App") : nullptr;
    if (!doc) {
        Log::Error("The \"App\" template is missing: the game cannot start");
        return nullptr;
    }
    GameObject* root = SceneLoader::Instantiate(*world, *doc);
    if (!root) return nullptr;
    root->SetName("App");
    App* app = root->GetComponent<App>();
    if (!app) {
        Log::Error("The \"App\" template has no App component");
        world->DestroyImmediate(root);
        return nullptr;
    }
    // Waking the copy registered it; a template whose root was inactive wakes it here.
    if (!g_registry.instance) g_registry.instance.Reset(app);
    return g_registry.instance.Get();
}

bool App::EnsureInstance() { return Instance() != nullptr; }

MgrTool* App::Tool() { return Instance() ? g_registry.tool.Get() : nullptr; }
MgrData* App::Data() { return Instance() ? g_registry.data.Get() : nullptr; }
MgrResource* App::Resource() { return Instance() ? g_registry.resource.Get() : nullptr; }
MgrBundle* App::Bundle() { return Instance() ? g_registry.bundle.Get() : nullptr; }
MgrAudio* App::Audio() { return Instance() ? g_registry.audio.Get() : nullptr; }
MgrPrefab* App::Prefab() { return Instance() ? g_registry.prefab.Get() : nullptr; }
MgrLevel* App::Level() { return Instance() ? g_registry.level.Get() : nullptr; }

MgrScene* App::Scene() {
    if (!Instance()) return nullptr;
    if (MgrScene* scene = g_registry.scene.Get()) return scene;
    GameObject* o = World::Current()->CreateObject("MgrScene");
    o->AddComponent<MgrScene>();  // registers itself on wake
    return g_registry.scene.Get();
}

void App::SetScene(MgrScene* controller) {
    if (!controller) {
        Log::Error("MgrScene Error!");
        return;
    }
    g_registry.scene.Reset(controller);
}

const std::string& App::RateUrl() const {
    switch (_ExportType) {
        case StoreChannel::GoogleFree: return _RateUrlGoogleFree;
        case StoreChannel::GooglePaid: return _RateUrlGooglePaid;
        case StoreChannel::AmazonFree: return _RateUrlAmazonFree;
        case StoreChannel::AmazonPaid: return _RateUrlAmazonPaid;
        case StoreChannel::HuaWeiFree: return _RateUrlHuaWeiFree;
        case StoreChannel::HuaWeiPaid: return _RateUrlHuaWeiPaid;
        case StoreChannel::ApplePay: return _RateUrlApplePay;
    }
    return _RateUrlGoogleFree;
}

void App::Awake() {
    if (g_registry.instance && g_registry.instance.Get() != this) {
        // A second root (one placed in a scene for testing, say) gives way to the live one, so
        // there is only ever one set of managers.
        Log::Info("A second App woke in scene " + std::string(gameObject()->scene() ? gameObject()->scene()->name : "?") +
                  "; it removes itself and the first stays");
        world().Destroy(gameObject());
        return;
    }
    g_registry.instance.Reset(this);
    world().DontDestroyOnLoad(gameObject());
    if (auto* overrides = world().GetSystem<AppOverrides>()) {
        if (overrides->channel) _ExportType = *overrides->channel;
        promoHostOverride = overrides->promoHost;
    }

    if (!_FingerGesture.Empty()) {
        if (auto doc = world().FindTemplate(_FingerGesture.path))
            SceneLoader::Instantiate(world(), *doc);
        else
            Log::Error("The gesture-input template " + _FingerGesture.path + " is missing");
    }
    RegisterManagers();
    // Scenes held in bundles come before the built-in ones.
    world().SetSceneSource([previous = world().sceneSource()](std::string_view name) -> std::shared_ptr<nlohmann::json> {
        if (MgrBundle* bundles = App::Bundle())
            if (auto doc = bundles->FindScene(name)) return doc;
        return previous ? previous(name) : nullptr;
    });
    if (auto* platform = world().GetSystem<Platform>(); platform && platform->IsMobile())
        platform->targetFrameRate = 60;
    CheckFirstRun();

    // Gesture input that a screen switched off is back on in every newly loaded scene.
    world().sceneLoaded.Add([](sky::Scene&) {
        if (MgrTool* tool = App::Tool()) tool->EnableGestures(true);
    }, this);
    registered_ = true;
}

void App::OnDestroy() {
    if (registered_) world().sceneLoaded.RemoveAll(this);
}

template <class T>
T* App::FindOrCreateManager() {
    if (T* found = gameObject()->GetComponentInChildren<T>(false)) return found;
    GameObject* o = world().CreateObject(T::kTypeName);
    o->SetParent(gameObject(), false);
    return o->AddComponent<T>();
}

void App::RegisterManagers() {
    if (GameObject* dataObject = gameObject()->Find("MgrData"))
        g_registry.data.Reset(dataObject->GetComponent<MgrData>());
    if (!g_registry.data) Log::Error("The \"App\" template has no MgrData child");
    g_registry.tool.Reset(FindOrCreateManager<MgrTool>());
    g_registry.resource.Reset(FindOrCreateManager<MgrResource>());
    g_registry.bundle.Reset(FindOrCreateManager<MgrBundle>());
    g_registry.audio.Reset(FindOrCreateManager<MgrAudio>());
    g_registry.prefab.Reset(FindOrCreateManager<MgrPrefab>());
    g_registry.level.Reset(FindOrCreateManager<MgrLevel>());
}

void App::CheckFirstRun() {
    KeyValueStore& prefs = PlayerPrefs::Get();
    if (!prefs.HasKey("FirstRun")) {
        FirstRun = true;
        prefs.SetString("FirstRun", "false");
    } else {
        FirstRun = false;
    }
}

SKY_REGISTER_COMPONENT(App);

}  // namespace sky
