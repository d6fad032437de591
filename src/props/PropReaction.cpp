/*
 * Supplies the life cycle that the props share, plus small helpers for sound, animation and the
 * pilot. Start hooks the visibility proxy vr and the plane trigger; from then on those events call
 * Appear, Disappear, React and PlaneLeft, which props override. A prop that has reacted stays
 * disarmed until Arm runs, from Appear or from the prop itself. The pattern_ flags, set in a
 * prop's constructor, switch parts of this off and must be in place before Start.
 */
#include "props/PropReaction.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/relays/Collider2DEvent.h"
#include "core/relays/VisibleEvent.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/core/World.h"
#include "flight/DinosaurPilot.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

bool IsPlayer(const Collider2D* other) {
    return other && other->gameObject() && other->gameObject()->CompareTag(kPlayerTag);
}

// Picks one of several numbered variants, both ends included: "fish_jump", 1, 3 gives fish_jump1,
// fish_jump2 or fish_jump3.
std::string Numbered(std::string_view base, int min, int max) {
    // Random::Range(int) leaves out its upper end.
    return std::string(base) + std::to_string(Random::Range(min, max + 1));
}

void OneShot(const std::string& name) {
    if (auto* audio = App::Audio()) audio->PlayOnce(name, 1, 1);
}

// Unlike OneShot, a tracked sound can be ended later by passing the same name to StopTracked.
// Returns null when there is no audio manager.
AudioSource* TrackedOnce(const std::string& name) {
    auto* audio = App::Audio();
    return audio ? audio->PlayTracked(name, false, 1, 1) : nullptr;
}

AudioSource* TrackedLoop(const std::string& name) {
    auto* audio = App::Audio();
    return audio ? audio->PlayTracked(name, true, 1, 1) : nullptr;
}

void StopTracked(const std::string& name) {
    if (auto* audio = App::Audio()) audio->StopTracked(name);
}

// Replaces what track 0 is playing, whereas Queue adds behind it; a Set followed by a Queue plays
// an action and then its idle loop.
void Set(SkeletonAnimation* sa, std::string_view animation, bool loop) {
    if (sa) sa->SetAnimation(0, animation, loop);
}

void Queue(SkeletonAnimation* sa, std::string_view animation, bool loop) {
    if (sa) sa->AddAnimation(0, animation, loop, 0);
}

namespace {
DinosaurPilot* Pilot() {
    World* w = World::Current();
    return w ? DinosaurPilot::Instance(*w) : nullptr;
}
}  // namespace

void PilotJoyful() {
    if (auto* pilot = Pilot()) pilot->ReactJoyful();
}

void PilotSurprised() {
    if (auto* pilot = Pilot()) pilot->ReactSurprised();
}

GameObject* FindPlane() {
    World* w = World::Current();
    return w ? w->FindWithTag(kPlayerTag) : nullptr;
}

// Tells whether the object can be seen at this moment, without waiting for a visibility event.
// When the renderer's own flag says no, its bounds are tested against the active cameras that draw
// its layer.
bool OnScreenNow(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* r = object->GetComponent<Renderer>();
    if (!r || !r->IsActiveAndEnabled()) return false;
    if (r->isVisible()) return true;
    auto* rs = RenderSystem::Get();
    if (!rs) return false;
    Bounds bounds = r->worldBounds();
    for (Camera* cam : rs->cameras())
        if (cam->IsActiveAndEnabled() && cam->SeesLayer(object->layer()) && cam->View().Sees(bounds)) return true;
    return false;
}

// Stores the point relative to self's parent, so World gives a place that has moved along with
// that parent. Without a parent it is plain world space.
void ParentSpacePoint::Set(const GameObject& self, Vec3 world) {
    _local = self.parent() ? self.parent()->InverseTransformPoint(world) : world;
}

Vec3 ParentSpacePoint::World(const GameObject& self) const {
    return self.parent() ? self.parent()->TransformPoint(_local) : _local;
}

void PropReaction::Fields(FieldVisitor& v) { v.Field("vr", vr); }

void PropReaction::Start() {
    // A second Start must not add the listeners again, or one pass would react twice.
    if (_bound) return;
    _bound = true;
    if (vr) {
        // Disappear deactivates this object. A proxy left beneath it would go inactive too and
        // could not report coming back into view, so it becomes a sibling.
        if (pattern_.moveProxy) vr->SetParent(gameObject()->parent(), true);
        auto* relay = VisibleEvent::Get(vr);
        relay->Event_BecameVisible.Add([this] { Appear(); }, this);
        relay->Event_BecameInvisible.Add([this] { Disappear(); }, this);
    }
    if (pattern_.watchPlane) {
        if (GameObject* trigger = TriggerObject()) {
            auto* relay = Collider2DEvent::Get(trigger);
            relay->Event_TriggerEnter2D.Add([this](GameObject* self, Collider2D* other) { OnPlaneEnter(self, other); },
                                            this);
            relay->Event_TriggerExit2D.Add([this](GameObject* self, Collider2D* other) { OnPlaneExit(self, other); },
                                           this);
        }
    }
    // Begin runs before the object may be put to sleep, so a prop can record its starting state or
    // hook events while still active.
    Begin();
    // A prop that starts out of view sleeps until the proxy reports it visible and Appear wakes
    // it.
    if (pattern_.sleepOffScreen && vr && !OnScreenNow(vr)) gameObject()->SetActive(false);
}

void PropReaction::Appear() {
    gameObject()->SetActive(true);
    Arm();
}

void PropReaction::Disappear() { gameObject()->SetActive(false); }

void PropReaction::OnPlaneEnter(GameObject*, Collider2D* other) {
    if (!IsPlayer(other)) return;
    // Disarming comes before React, so a React that calls Arm is not undone afterwards.
    if (pattern_.disarmOnEnter) Disarm();
    React(other);
}

void PropReaction::OnPlaneExit(GameObject*, Collider2D* other) {
    if (IsPlayer(other)) PlaneLeft(other);
}

// Enables every collider on the trigger object, not just the first; without a trigger object
// nothing happens.
void PropReaction::Arm() {
    if (GameObject* t = TriggerObject())
        for (Collider2D* c : t->GetComponents<Collider2D>()) c->SetEnabled(true);
}

void PropReaction::Disarm() {
    if (GameObject* t = TriggerObject())
        for (Collider2D* c : t->GetComponents<Collider2D>()) c->SetEnabled(false);
}

// One enabled collider is enough to count as armed.
bool PropReaction::armed() const {
    GameObject* t = TriggerObject();
    if (!t) return false;
    for (Collider2D* c : t->GetComponents<Collider2D>())
        if (c->enabled()) return true;
    return false;
}

PropReaction::State PropReaction::state() const {
    // Sleep is tested first because the colliders can still be enabled on an inactive object.
    if (!gameObject()->activeInHierarchy()) return State::Asleep;
    return armed() ? State::Armed : State::Reacted;
}

void PropReaction::HookEvents(SkeletonAnimation* sa, std::function<void(const SkeletonEvent&)> handler) {
    if (!sa) return;
    // Dropping this prop's earlier handlers first means hooking twice still calls the handler once
    // per event.
    sa->Event_Event.RemoveAll(this);
    sa->Event_Event.Add([handler = std::move(handler)](TrackEntry&, const SkeletonEvent& e) { handler(e); }, this);
}

// Runs the action later through the tool manager. With no manager the action is dropped, not run
// at once.
void PropReaction::Delay(float seconds, std::function<void()> action) {
    auto* tool = App::Tool();
    if (!tool) return;
    Ref<PropReaction> self(this);
    tool->DelayCall(seconds, [self, action = std::move(action)] {
        // The prop may be destroyed during the wait, and actions may capture it, so the Ref is
        // tested before the call.
        if (self) action();
    });
}

}  // namespace sky
