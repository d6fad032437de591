// Makes scene objects from named object templates, from the resource store or from asset
// bundles, and destroys objects later with memory clean-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

namespace sky {

enum class PrefabSource : std::int32_t { Auto = 0, Resources = 1, Bundle = 2 };

// What the parental gate's template ("Lock/NumLockView") carries: a component that takes the two
// actions. The promotion subsystem's NumLockView is the one implementation; core only opens the
// template and hands the actions over, so it needs to know nothing else of the gate.
class ParentGate {
public:
    // Called right after the copy is made; either may be empty. onPass runs once the adult has
    // answered, onCancel when the gate is closed.
    virtual void SetActions(std::function<void()> onPass, std::function<void()> onCancel = {}) = 0;

protected:
    ~ParentGate() = default;
};

class MgrPrefab final : public Component {
    SKY_COMPONENT(MgrPrefab)
public:
    using OnSpawned = std::function<void(GameObject*)>;

    void Spawn(GameObject* parent, const std::string& name, Vec3 position, OnSpawned onSpawned,
               PrefabSource source = PrefabSource::Auto);
    void Spawn(GameObject* parent, const std::string& name, OnSpawned onSpawned, PrefabSource source = PrefabSource::Auto) {
        Spawn(parent, name, Vec3(0), std::move(onSpawned), source);
    }
    void Spawn(const std::string& name, Vec3 position, OnSpawned onSpawned, PrefabSource source = PrefabSource::Auto) {
        Spawn(nullptr, name, position, std::move(onSpawned), source);
    }
    // The picture of the template's sprite renderer (its resource path), without waking
    // anything of the template; no call when the template is missing or has no sprite renderer.
    void LoadSprite(const std::string& name, std::function<void(const std::string&)> onSprite,
                    PrefabSource source = PrefabSource::Auto);
    // The template document itself (possibly none).
    void LoadTemplate(const std::string& name, std::function<void(std::shared_ptr<const nlohmann::json>)> onLoaded,
                      PrefabSource source = PrefabSource::Auto);

    // Destroys (at the end of the frame, or now for the Immediate form) after `delay` seconds
    // through MgrTool.DelayCall, so a scene change before then cancels it; then frees unused assets.
    void DestroyLater(GameObject* object, float delay);
    void DestroyImmediateLater(GameObject* object, float delay);

    // Opens the parental gate ("Lock/NumLockView" from the resource store root, not "Prefabs/")
    // under the current scene's UI root; onPass runs once the right sum is picked, onCancel when
    // the gate is closed. Null (logged) when the scene has no UI root or the template is missing.
    GameObject* ShowParentGate(std::function<void()> onPass, std::function<void()> onCancel = {});

    // What the gate remembers between its views for as long as the game runs: run times (s) of
    // the last wrong answer and of the end of the lock it started.
    struct GateLock {
        double lastWrong = -1e18;
        double lockedUntil = -1e18;
    };
    GateLock gateLock;

    // Whether the template path or the bundle path serves this source; nullopt for a bad value.
    static std::optional<bool> UsesBundle(PrefabSource source);

private:
    Routine SpawnFromBundle(Ref<GameObject> parent, bool hadParent, std::string name, Vec3 position, OnSpawned onSpawned);
    void Place(GameObject* copy, GameObject* parent, Vec3 position, const OnSpawned& onSpawned);
    void DestroyAndClean(Ref<GameObject> object, bool immediate);
};

}  // namespace sky
