/*
 * Makes copies of object templates, reads templates or their sprite names, and removes objects
 * again. UsesBundle picks the path: templates from resources are handled within the call, while
 * those from bundles load through a routine on MgrBundle and reach the callback later. Spawning on
 * either path ends in Place. Removal goes through DestroyAndClean, at once or after a delay kept
 * by MgrTool, and asks the resource store to drop what is unused.
 */
#include "core/MgrPrefab.h"

#include "core/App.h"
#include "core/MgrBundle.h"
#include "core/MgrResource.h"
#include "core/MgrTool.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "ui/UIRoot.h"
#include "ui/UITools.h"

namespace sky {

// Empty for a value outside the enum, on which Spawn and LoadTemplate do nothing. Auto without an
// App counts as resources.
std::optional<bool> MgrPrefab::UsesBundle(PrefabSource source) {
    switch (source) {
        case PrefabSource::Bundle: return true;
        case PrefabSource::Resources: return false;
        case PrefabSource::Auto: {
            App* app = App::Instance();
            return app && app->_AssetType == AssetSource::Bundle;
        }
    }
    return std::nullopt;
}

// The position is local under a parent and in world space without one: (1, 2, 0) under an
// unrotated, unscaled parent at (10, 0, 0) ends up at (11, 2, 0). The callback runs last, so it
// sees the copy in its place.
void MgrPrefab::Place(GameObject* copy, GameObject* parent, Vec3 position, const OnSpawned& onSpawned) {
    if (parent) {
        copy->SetParent(parent, false);
        copy->SetLocalPosition(position);
    } else {
        copy->SetPosition(position);
    }
    if (onSpawned) onSpawned(copy);
}

void MgrPrefab::Spawn(GameObject* parent, const std::string& name, Vec3 position, OnSpawned onSpawned,
                      PrefabSource source) {
    auto bundle = UsesBundle(source);
    if (!bundle) return;
    if (*bundle) {
        // The extra flag records whether a parent was given, because an empty reference later on
        // could mean either no parent or one destroyed meanwhile.
        StartRoutine(SpawnFromBundle(Ref<GameObject>(parent), parent != nullptr, name, position, std::move(onSpawned)));
        return;
    }
    // A missing resource manager is treated like a missing template: logged, with no callback.
    auto asset = App::Resource() ? App::Resource()->Load(name, ResourceRoot::PrefabRoot, AssetKind::Template) : nullptr;
    if (!asset || !asset->document) {
        Log::Error("There is no template \"" + name + "\" to spawn");
        return;
    }
    if (GameObject* copy = SceneLoader::Instantiate(world(), *asset->document)) Place(copy, parent, position, onSpawned);
}

Routine MgrPrefab::SpawnFromBundle(Ref<GameObject> parent, bool hadParent, std::string name, Vec3 position,
                                   OnSpawned onSpawned) {
    MgrBundle* bundles = App::Bundle();
    if (!bundles) co_return;
    // Shared, since the load runs on MgrBundle and may outlive this routine.
    auto got = std::make_shared<std::shared_ptr<Asset>>();
    // The bundle's name is derived from the template's own, and the true asks for the bundle to be
    // unloaded after the load.
    RoutineHandle load = bundles->StartRoutine(bundles->LoadAsset(
        AssetBundle::KeyFor(name), name, [got](std::shared_ptr<Asset> a) { *got = std::move(a); }, true,
        AssetKind::Template));
    co_await WaitFor(load);
    std::shared_ptr<Asset> asset = *got;
    // MgrBundle does not call back on failure, so the shared slot is then still empty and the
    // spawn ends without onSpawned.
    if (!asset || !asset->document) co_return;
    if (hadParent && !parent) co_return;  // the parent went away while the bundle was read
    if (GameObject* copy = SceneLoader::Instantiate(world(), *asset->document)) Place(copy, parent, position, onSpawned);
}

// The two paths report failure differently: from resources onLoaded gets null, from a bundle it is
// not called. Callers have to cope with both.
void MgrPrefab::LoadTemplate(const std::string& name,
                             std::function<void(std::shared_ptr<const nlohmann::json>)> onLoaded, PrefabSource source) {
    auto bundle = UsesBundle(source);
    if (!bundle || !onLoaded) return;
    if (!*bundle) {
        auto asset = App::Resource() ? App::Resource()->Load(name, ResourceRoot::PrefabRoot, AssetKind::Template) : nullptr;
        onLoaded(asset ? asset->document : nullptr);
        return;
    }
    if (MgrBundle* bundles = App::Bundle())
        bundles->StartRoutine(bundles->LoadAsset(AssetBundle::KeyFor(name), name,
                                        [onLoaded](std::shared_ptr<Asset> a) { onLoaded(a->document); }, true,
                                        AssetKind::Template));
}

void MgrPrefab::LoadSprite(const std::string& name, std::function<void(const std::string&)> onSprite,
                           PrefabSource source) {
    if (!onSprite) return;
    LoadTemplate(name, [this, name, onSprite](std::shared_ptr<const nlohmann::json> doc) {
        if (!doc) {
            Log::Error("There is no template \"" + name + "\" to take a sprite from");
            return;
        }
        // A copy built switched off, so none of its components wakes, read and dropped at once.
        World& w = world();
        w.BeginBatch();
        GameObject* copy = SceneLoader::Instantiate(w, *doc);
        if (copy) copy->SetActive(false);
        // Closed before the null check, so a failed copy does not leave the batch open.
        w.EndBatch();
        if (!copy) return;
        auto* renderer = copy->GetComponent<SpriteRenderer>();
        // The sprite name is copied out first, since the renderer goes with the copy. After that
        // the pointer serves just to tell whether there was a renderer; without one onSprite is
        // not called.
        std::string sprite = renderer ? renderer->sprite : std::string();
        w.DestroyImmediate(copy);
        if (renderer) onSprite(sprite);
    }, source);
}

// Unused resources are dropped even if the object is already gone.
void MgrPrefab::DestroyAndClean(Ref<GameObject> object, bool immediate) {
    if (GameObject* o = object.Get()) {
        if (immediate) world().DestroyImmediate(o);
        else world().Destroy(o);
    }
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

// A delay of exactly 0 acts within this call. Otherwise the weak reference lets the delayed call
// skip an object destroyed in the meantime. MgrLevel cancels MgrTool's delays when it leaves a
// scene, so a removal still waiting then does not run.
void MgrPrefab::DestroyLater(GameObject* object, float delay) {
    Ref<GameObject> ref(object);
    if (delay == 0) return DestroyAndClean(ref, false);
    if (MgrTool* tool = App::Tool()) tool->DelayCall(delay, [this, ref] { DestroyAndClean(ref, false); });
}

// Works like DestroyLater, but the object is gone as soon as the call runs.
void MgrPrefab::DestroyImmediateLater(GameObject* object, float delay) {
    Ref<GameObject> ref(object);
    if (delay == 0) return DestroyAndClean(ref, true);
    if (MgrTool* tool = App::Tool()) tool->DelayCall(delay, [this, ref] { DestroyAndClean(ref, true); });
}

// Returns null when the view cannot be opened, and neither action is then run. Otherwise both
// actions are handed over to the gate component.
GameObject* MgrPrefab::ShowParentGate(std::function<void()> onPass, std::function<void()> onCancel) {
    GameObject* view = UITools::OpenOnUIRoot(world(), "Lock/NumLockView");
    if (!view) return nullptr;
    if (auto* gate = view->GetComponent<ParentGate>())
        gate->SetActions(std::move(onPass), std::move(onCancel));
    else
        Log::Error("The template \"Lock/NumLockView\" has no parental gate component");
    return view;
}

SKY_REGISTER_COMPONENT(MgrPrefab);

}  // namespace sky
