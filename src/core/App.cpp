/*
 * Builds the game's root object from the "App" template on first request and gives the rest of the
 * game its managers. The accessors go through App::Instance(), which instantiates the template
 * when the current world has no root; waking that copy runs Awake, which records the root, applies
 * the overrides and then finds or creates the managers. The weak references sit in a Registry
 * owned by the world, while FirstRun is a static shared by all worlds. The root has to be recorded
 * before anything in Awake uses an accessor.
 */
#include "core/App.h"

#include "core/MgrAudio.h"
#include "core/MgrBundle.h"
#include "core/MgrData.h"
#include "core/MgrLevel.h"
#include "core/MgrPrefab.h"
#include "core/MgrResource.h"
#include "core/MgrScene.h"
#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "gestures/GestureInput.h"

namespace sky {
namespace {

// The root and its managers, kept by the world (each run, each test has its own); weak, so a
// destroyed manager reads as absent.
struct Registry final : WorldSystem {
    Ref<App> instance;
    Ref<MgrTool> tool;
    Ref<MgrData> data;
    Ref<MgrResource> resource;
    Ref<MgrBundle> bundle;
    Ref<MgrAudio> audio;
    Ref<MgrPrefab> prefab;
    Ref<MgrLevel> level;
    // Filled by SetScene(), not by RegisterManagers(), and empty again once that controller is
    // destroyed.
    Ref<MgrScene> scene;
};
// The current world's registry, once the root is up; null before.
Registry* Live() { return App::Instance() ? &World::Current()->SystemOf<Registry>() : nullptr; }
// One of the current world's managers, once the root is up.
template <class T>
T* Live(Ref<T> Registry::*slot) {
    // This can build the root, because Live() calls App::Instance(). Null therefore means that
    // there is no current world, that the root could not be made, or that this one slot is empty.
    Registry* r = Live();
    return r ? (r->*slot).Get() : nullptr;
}

// Asking for the gesture recognizer brings the root up first, which spawns it.
const bool g_gestureHook = [] {
    // Initializing the bool is what installs the hook; its value carries nothing.
    GestureInput::onInstanceRequested = [] { App::EnsureInstance(); };
    return true;
}();

}  // namespace

bool App::FirstRun = false;

std::optional<StoreChannel> App::ParseChannel(std::string_view name) {
    // The index in the name table is the enum value, so the names must stay in enum order:
    // "AmazonPaid" sits at index 3 and becomes StoreChannel(3). The match is exact, including
    // case.
    for (int i = 0; i < EnumNames<StoreChannel>::count; ++i)
        if (name == EnumNames<StoreChannel>::names[i]) return StoreChannel(i);
    return std::nullopt;
}

// Offers the authored settings to the visitor by name. promoHostOverride is left out because Awake
// takes it from the command line, not from the template.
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

// Returns the recorded root or makes one. A failure is not remembered, so each later call tries
// again and logs again.
App* App::Instance() {
    World* world = World::Current();
    if (!world) return nullptr;
    Registry& registry = world->SystemOf<Registry>();
    if (App* app = registry.instance.Get()) return app;
    auto* store = world->GetSystem<ResourceStore>();
    // A world without a ResourceStore is treated like a missing template.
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
        // Nothing refers to this copy, so it is removed at once; otherwise every retry would leave
        // another one in the world.
        world->DestroyImmediate(root);
        return nullptr;
    }
    // Waking the copy registered it; a template whose root was inactive wakes it here.
    if (!registry.instance) registry.instance.Reset(app);
    return registry.instance.Get();
}

bool App::EnsureInstance() { return Instance() != nullptr; }

MgrTool* App::Tool() { return Live(&Registry::tool); }
MgrData* App::Data() { return Live(&Registry::data); }
MgrResource* App::Resource() { return Live(&Registry::resource); }
MgrBundle* App::Bundle() { return Live(&Registry::bundle); }
MgrAudio* App::Audio() { return Live(&Registry::audio); }
MgrPrefab* App::Prefab() { return Live(&Registry::prefab); }
MgrLevel* App::Level() { return Live(&Registry::level); }

// Finds the controller or makes a bare one. Because the reference is weak, a controller that was
// destroyed is replaced on the next call.
MgrScene* App::Scene() {
    Registry* r = Live();
    if (!r) return nullptr;
    if (MgrScene* scene = r->scene.Get()) return scene;
    GameObject* o = World::Current()->CreateObject("MgrScene");
    o->AddComponent<MgrScene>();  // registers itself on wake
    return r->scene.Get();
}

void App::SetScene(MgrScene* controller) {
    if (!controller) {
        Log::Error("MgrScene Error!");
        return;
    }
    // Uses the controller's own world, not the current one, and does not need the root to exist.
    // The last controller set wins; a null one is refused above and leaves the earlier one in
    // place.
    controller->world().SystemOf<Registry>().scene.Reset(controller);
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
    // Reached only by a value outside the enum: a channel of 9, for example, matches no case and
    // gets the GoogleFree link.
    return _RateUrlGoogleFree;
}

void App::Awake() {
    Registry& registry = world().SystemOf<Registry>();
    // A root that was destroyed reads as absent here, so a new one may take its place. Returning
    // early also keeps the extra root from overwriting the first one's managers in the registry.
    if (registry.instance && registry.instance.Get() != this) {
        // A second root (one placed in a scene for testing, say) gives way to the live one, so
        // there is only ever one set of managers.
        Log::Info("A second App woke in scene " + std::string(gameObject()->scene() ? gameObject()->scene()->name : "?") +
                  "; it removes itself and the first stays");
        world().Destroy(gameObject());
        return;
    }
    // Must come before the steps below: an accessor called while they run goes through Instance(),
    // which would instantiate another root if this one were not recorded yet.
    registry.instance.Reset(this);
    world().DontDestroyOnLoad(gameObject());
    if (auto* overrides = world().GetSystem<AppOverrides>()) {
        // Without a channel on the command line the template's own channel stays.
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
        // The bundle manager is looked up on each request, so one that has been destroyed is
        // passed over. A scene found in no bundle goes to the source that was installed before
        // this one, if there was one.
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
}

template <class T>
T* App::FindOrCreateManager() {
    // A manager already placed in the template wins, with its authored settings. Otherwise a child
    // is made, and it is parented before the component is added so that the manager wakes under
    // the root.
    if (T* found = gameObject()->GetComponentInChildren<T>(false)) return found;
    GameObject* o = world().CreateObject(T::kTypeName);
    o->SetParent(gameObject(), false);
    return o->AddComponent<T>();
}

void App::RegisterManagers() {
    Registry& registry = world().SystemOf<Registry>();
    if (GameObject* dataObject = gameObject()->Find("MgrData"))
        registry.data.Reset(dataObject->GetComponent<MgrData>());
    // MgrData is not created when absent, unlike the managers below; App::Data() then stays null.
    if (!registry.data) Log::Error("The \"App\" template has no MgrData child");
    // The order matters to managers created here: one that wakes later can reach those above it,
    // but App::Level() is still null while a new MgrTool wakes.
    registry.tool.Reset(FindOrCreateManager<MgrTool>());
    registry.resource.Reset(FindOrCreateManager<MgrResource>());
    registry.bundle.Reset(FindOrCreateManager<MgrBundle>());
    registry.audio.Reset(FindOrCreateManager<MgrAudio>());
    registry.prefab.Reset(FindOrCreateManager<MgrPrefab>());
    registry.level.Reset(FindOrCreateManager<MgrLevel>());
}

void App::CheckFirstRun() {
    KeyValueStore& prefs = PlayerPrefs::Get();
    // The key's presence is the test, not its value. A second root made later in the same process
    // finds the key and sets FirstRun back to false.
    if (!prefs.HasKey("FirstRun")) {
        FirstRun = true;
        prefs.SetString("FirstRun", "false");
    } else {
        FirstRun = false;
    }
}

SKY_REGISTER_COMPONENT(App);

}  // namespace sky
