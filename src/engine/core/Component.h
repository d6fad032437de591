// Components: the behaviour attached to scene objects.
//
// Lifecycle contract (the whole game relies on this order):
//  - Awake: once, when the component first exists on an object that is active in the hierarchy
//    (at once for AddComponent on an active object; when the object first becomes active
//    otherwise). Scene and template loads set every authored field and resolve references before
//    the first Awake of the load.
//  - OnEnable / OnDisable: each time the component becomes (in)active: its own enabled flag and
//    its object's activeInHierarchy both count. OnEnable follows Awake directly.
//  - Start: once, before the component's first FixedUpdate or Update.
//  - Per frame: FixedUpdate on every physics step (0 or more per frame, game time, 0.02 s each),
//    then Update, then routines and delayed calls due, then LateUpdate, rendering, OnOverlay,
//    end-of-frame routines, and finally deferred destroys.
//  - OnDestroy: when destroyed (after OnDisable), only for components that were awoken.
//  - Any callback may add or destroy components and children, of its own object or another,
//    teardown included: the world walks its lists so that this is safe. A component added
//    during a frame phase joins from the next phase.
//  - Teardown (an object destroyed, its scene unloaded, the world ending) owes a component
//    OnDisable and OnDestroy and nothing else: no OnBecameInvisible for the renderers going, and
//    what is added to or put under a dying object never wakes and goes with it.
// Time in Update is game time: World::GetTime().deltaTime is the frame time times the time scale,
// so under a time scale of 0 routines waiting for seconds, delayed calls and tweens stand still.
// Routines stop when the owner is destroyed or its object deactivated; delayed calls by name stop
// only when the owner is destroyed (or CancelInvoke).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

class GameObject;
class World;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    virtual const char* TypeName() const = 0;
    // Authored fields; see Fields.h.
    virtual void Fields(FieldVisitor&) {}

    GameObject* gameObject() const { return object_; }
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnOverlay() {}
    virtual void OnDestroy() {}
    // After the field access (animator, debug view) set one of the authored fields.
    virtual void OnFieldSet() {}

    // Contact and visibility callbacks, delivered to every enabled component of the object.
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // The hooks called every frame or step on every component (and Stay, on every touching pair)
    // are called only on types that override them. SKY_COMPONENT answers for the type.
    static constexpr std::uint8_t kTriggerStayHook = 1;
    static constexpr std::uint8_t kCollisionStayHook = 2;
    static constexpr std::uint8_t kUpdateHook = 4;
    static constexpr std::uint8_t kFixedUpdateHook = 8;
    static constexpr std::uint8_t kLateUpdateHook = 16;
    static constexpr std::uint8_t kOverlayHook = 32;
    static constexpr std::uint8_t kAllHooks = 63;
    virtual std::uint8_t Hooks() const { return kAllHooks; }
    bool Handles(std::uint8_t hook) const { return hooks_ & hook; }

    // Routines running on this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // Calls of registered methods by name after a delay (game time), once or repeating.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;
    // Calls a registered method now; false if the type has none of that name.
    bool CallMethod(std::string_view method);
    // Calls a registered method taking one text argument; false if there is none of that name.
    bool CallMethod(std::string_view method, const std::string& argument);

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    std::size_t liveSlot_ = 0;  // where World keeps it among the live components
    std::uint8_t hooks_ = kAllHooks;  // Hooks(), read once attached
};

// The hooks type T overrides: its own declaration, or an inherited one other than the empty
// default, names a member of a class other than Component.
template <class T>
constexpr std::uint8_t HooksOf() {
    auto own = [](auto member, auto base, std::uint8_t hook) -> std::uint8_t {
        return std::is_same_v<decltype(member), decltype(base)> ? 0 : hook;
    };
    return own(&T::OnTriggerStay2D, &Component::OnTriggerStay2D, Component::kTriggerStayHook) |
           own(&T::OnCollisionStay2D, &Component::OnCollisionStay2D, Component::kCollisionStayHook) |
           own(&T::Update, &Component::Update, Component::kUpdateHook) |
           own(&T::FixedUpdate, &Component::FixedUpdate, Component::kFixedUpdateHook) |
           own(&T::LateUpdate, &Component::LateUpdate, Component::kLateUpdateHook) |
           own(&T::OnOverlay, &Component::OnOverlay, Component::kOverlayHook);
}

}  // namespace sky
