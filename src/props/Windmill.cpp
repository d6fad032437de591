/*
 * Eases the blades between two speeds by stepping the tween's duration each frame towards the end
 * that _fast selects.
 */
#include "props/Windmill.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "flight/PlayerPlane.h"
#include "ui/TweenRotation.h"

namespace sky {

Windmill::Windmill() {
    pattern_.moveProxy = false;
    pattern_.sleepOffScreen = false;
    pattern_.disarmOnEnter = false;
}

void Windmill::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("spinTween", spinTween);
}

void Windmill::Update() {
    if (!spinTween) return;
    // The duration is a period, so smaller is faster; going from 3 to 1 takes about 20 frames.
    float& d = spinTween->duration;
    if (_fast && d > kFastTurn) d -= kTurnStep;
    else if (!_fast && d < kSlowTurn) d += kTurnStep;
}

void Windmill::Appear() { TrackedLoop(_fast ? "windwill_fast" : "windmill_slow"); }

// _fast may have changed since Appear chose a loop, so both are stopped.
void Windmill::Disappear() {
    StopTracked("windmill_slow");
    StopTracked("windwill_fast");
}

void Windmill::React(Collider2D* plane) {
    PilotJoyful();
    if (auto* p = plane->gameObject()->GetComponentInParent<PlayerPlane>()) p->SpeedBoost();
    _fast = true;
    // Coming back within the delay must drop the pending call, or the blades would slow with the
    // plane inside.
    CancelInvoke("FastFalse");
}

void Windmill::PlaneLeft(Collider2D*) { Invoke("FastFalse", kSlowDownDelay); }

void Windmill::FastFalse() { _fast = false; }

SKY_REGISTER_COMPONENT(Windmill, .Method("FastFalse", &Windmill::FastFalse));

}  // namespace sky
