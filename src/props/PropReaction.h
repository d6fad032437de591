// What the scenery props share: sleeping off screen, waking on view, and reacting once to the
// plane. A prop derives from PropReaction, says in its constructor which parts of the pattern it
// uses (PropPattern) and overrides the hooks it needs:
//
//   class Gorilla final : public PropReaction {
//       void Appear() override { PropReaction::Appear(); Set(_SA, "1", true); }
//       void React(Collider2D*) override { ... }   // the plane came in; the trigger is already off
//   };
//
// Start, in this order:
//  1. moveProxy: `vr` (a small object with a renderer) moves up to the prop's parent, keeping its
//     world placement, so it keeps reporting visibility while the prop is switched off.
//  2. sleepOffScreen: when `vr` is not on screen now, the prop's object is deactivated.
//  3. Appear / Disappear follow `vr` becoming visible / invisible (when `vr` is set).
//  4. OnPlaneEnter / OnPlaneExit follow the trigger collider of TriggerObject() (the prop's own
//     object unless the prop says otherwise), through its Collider2DEvent relay.
//  5. Begin(), for what the prop adds.
//
// The guard: OnPlaneEnter acts only for a collider tagged "Player"; with disarmOnEnter it first
// disables the trigger collider(s) of TriggerObject(), so flying back and forth gives one
// reaction. The default Appear re-activates the prop and re-enables the trigger (re-arm); the
// default Disappear deactivates the prop, which stops its routines and animations.
//
// Wording the props use, as free functions (usable by components that do not derive from here):
//  - Set(sa, name, loop): replace what plays on track 0; Queue(sa, name, loop): add it to track
//    0 to start when the current animation ends.
//  - OneShot(name): MgrAudio PlayOnce at volume 1, pitch 1.
//  - TrackedOnce(name) / TrackedLoop(name): MgrAudio PlayTracked, loop off / on, volume 1, pitch 1
//    (a tracked sound still playing is not restarted); StopTracked(name).
//  - Numbered(base, n, m): base followed by a whole number drawn uniformly from n to m, both
//    included, in decimal ("ballon_break" + 1..2 gives "ballon_break1" or "ballon_break2").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class AudioSource;
class Collider2D;
class SkeletonAnimation;
class TrackEntry;
struct SkeletonEvent;

// The tag on the plane's collider that props react to.
inline constexpr const char* kPlayerTag = "Player";
bool IsPlayer(const Collider2D* other);

std::string Numbered(std::string_view base, int min, int max);
void OneShot(const std::string& name);
AudioSource* TrackedOnce(const std::string& name);
AudioSource* TrackedLoop(const std::string& name);
void StopTracked(const std::string& name);
void Set(SkeletonAnimation* sa, std::string_view animation, bool loop);
void Queue(SkeletonAnimation* sa, std::string_view animation, bool loop);
// The current pilot's reactions (nothing when there is no pilot).
void PilotJoyful();
void PilotSurprised();
// The object tagged "Player" (the plane's collider object), or null.
GameObject* FindPlane();

// Whether an object's renderer is in some camera's view, asking the cameras now rather than
// waiting for this frame's visibility pass. False without a renderer.
bool OnScreenNow(GameObject* object);

// A place a prop keeps for later (its home, where it heads), held in its parent's space: a prop
// inside a world strip keeps its places when the strip jumps ahead. Read and set in world space.
class ParentSpacePoint {
public:
    void Set(const GameObject& self, Vec3 world);
    Vec3 World(const GameObject& self) const;

private:
    Vec3 _local{0};
};

// Which parts of the pattern a prop uses; set in the prop's constructor.
struct PropPattern {
    bool moveProxy = true;       // step 1
    bool sleepOffScreen = true;  // step 2
    bool watchPlane = true;      // step 4
    bool disarmOnEnter = true;   // the guard against a second reaction
};

class PropReaction : public Component {
public:
    // Where a prop stands, for tests and the debug view: asleep (object inactive), armed (active,
    // trigger on) or reacted (active, trigger off).
    enum class State { Asleep, Armed, Reacted };

    Ref<GameObject> vr;  // the visibility proxy

    void Fields(FieldVisitor& v) override;
    void Start() override;

    virtual void Appear();
    virtual void Disappear();
    // Bound to the trigger relay; acts only for a "Player" collider.
    void OnPlaneEnter(GameObject* self, Collider2D* other);
    void OnPlaneExit(GameObject* self, Collider2D* other);

    State state() const;
    const PropPattern& pattern() const { return pattern_; }

protected:
    PropPattern pattern_;

    // Hooks.
    virtual void Begin() {}
    virtual void React(Collider2D* /*plane*/) {}
    virtual void PlaneLeft(Collider2D* /*plane*/) {}
    // The object whose trigger the plane enters.
    virtual GameObject* TriggerObject() const { return gameObject(); }

    // Trigger collider(s) of TriggerObject() on or off.
    void Arm();
    void Disarm();
    bool armed() const;

    // Hooks a handler to a skeleton's animation events, once per skeleton and prop.
    void HookEvents(SkeletonAnimation* sa, std::function<void(const SkeletonEvent&)> handler);
    // MgrTool DelayCall that does nothing if this prop is gone by then.
    void Delay(float seconds, std::function<void()> action);

private:
    bool _bound = false;
};

}  // namespace sky
