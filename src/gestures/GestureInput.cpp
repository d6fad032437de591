/*
 * Keeps up to five finger slots in step with the touches of each input read, and raises an event
 * when a finger goes down or lifts. Awake claims the world's live reference or gives way to an
 * earlier claimant, OnEnable hooks ReadTouches to the input system, and Instance returns the
 * claimed recognizer, searching the world when none is held.
 */
#include "gestures/GestureInput.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/World.h"

namespace sky {
namespace {

// The world's live recognizer.
struct LiveGestureInput final : WorldSystem {
    Ref<GestureInput> live;
};

}  // namespace

void (*GestureInput::onInstanceRequested)() = nullptr;

GestureInput* GestureInput::Instance() {
    // The hook runs before the world is looked up, so a recognizer it brings up can be found
    // below.
    if (onInstanceRequested) onInstanceRequested();
    World* world = World::Current();
    if (!world) return nullptr;
    Ref<GestureInput>& live = world->SystemOf<LiveGestureInput>().live;
    if (!live) live.Reset(world->FindObjectOfType<GestureInput>(true));
    return live.Get();
}

const GestureInput::Finger& GestureInput::GetFinger(int index) const {
    static const Finger none;
    // An index outside 0 to 4 gives a shared finger that is not down, so callers need no range
    // check.
    return index >= 0 && index < kMaxFingers ? fingers_[index] : none;
}

void GestureInput::Awake() {
    Ref<GestureInput>& live = world().SystemOf<LiveGestureInput>().live;
    if (live && live.Get() != this) {
        // One recognizer per run: a second copy (a scene that carries its own) goes away.
        world().Destroy(gameObject());
        return;
    }
    live.Reset(this);
    world().DontDestroyOnLoad(gameObject());
    for (auto& f : fingers_) f = Finger{};
}

void GestureInput::OnEnable() {
    if (auto* input = world().GetSystem<Input>()) input->touchesRead.Add([this] { ReadTouches(); }, this);
}

void GestureInput::OnDisable() {
    if (auto* input = world().GetSystem<Input>()) input->touchesRead.RemoveAll(this);
    // Fingers held while switched off are forgotten, so no stray finger-up arrives later.
    for (auto& f : fingers_) f = Finger{};
}

void GestureInput::ReadTouches() {
    auto* input = world().GetSystem<Input>();
    if (!input) return;
    double now = world().GetTime().time;
    for (const Touch& t : input->touches()) {
        int slot = -1;
        // A slot matches only while its finger is down, so a touch id that comes back later starts
        // afresh.
        for (int i = 0; i < kMaxFingers; ++i)
            if (fingers_[i].isDown && fingers_[i].touchId == t.fingerId) slot = i;
        if (t.phase == TouchPhase::Began && slot < 0) {
            // The lowest free slot wins: with slots 0 and 1 held, lifting 0 gives the next touch
            // slot 0 again.
            for (int i = 0; i < kMaxFingers && slot < 0; ++i)
                if (!fingers_[i].isDown) slot = i;
            // A sixth finger gets no slot, so its later moves and its lift are skipped as well.
            if (slot < 0) continue;
            fingers_[slot] = Finger{true, t.position, t.position, now, t.fingerId};
            OnFingerDown.Invoke(FingerEvent{slot, t.position, 0});
            continue;
        }
        if (slot < 0) continue;
        fingers_[slot].position = t.position;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            float held = float(now - fingers_[slot].downTime);
            // The slot is freed before the event goes out, so a handler that asks GetFinger
            // already sees it up.
            fingers_[slot].isDown = false;
            fingers_[slot].touchId = -1;
            OnFingerUp.Invoke(FingerEvent{slot, t.position, held});
        }
    }
}

SKY_REGISTER_COMPONENT(GestureInput);

}  // namespace sky
