/*
 * Alternates between choosing a random point near home and gliding to it in FixedUpdate, and plays
 * a greeting when the plane enters. Begin and Appear set the home that the random points are
 * measured from.
 */
#include "props/Airship.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

// Every entry greets again: the tracked sound does not restart while it plays and a busy pilot
// ignores the reaction, so the trigger stays on.
Airship::Airship() { pattern_.disarmOnEnter = false; }

void Airship::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void Airship::Begin() { _home.Set(*gameObject(), vr ? vr->position() : gameObject()->position()); }

void Airship::Appear() {
    if (_SA) _SA->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
    if (vr) _home.Set(*gameObject(), vr->position());
}

void Airship::React(Collider2D*) {
    TrackedOnce("quorvane_airship");
    PilotJoyful();
    // The greeting plays once, and the looping animation queued behind it takes over when it ends.
    Set(_SA, "2", false);
    Queue(_SA, "1", true);
}

void Airship::FixedUpdate() {
    GameObject* self = gameObject();
    Vec3 p = self->position();
    if (_moving) {
        const Vec3 target = _target.World(*self);
        Vec3 to = target - p;
        float len = glm::length(to);
        if (len < kArrived) {
            _moving = false;
        } else {
            // A step longer than the remaining way lands on the target instead of overshooting.
            // The division is sound because len is at least kArrived here.
            self->SetPosition(len <= _stepLength ? target : p + to / len * _stepLength);
        }
        return;
    }
    // Measured from home, not from the current position, so the wandering never adds up to a
    // drift.
    _target.Set(*self, _home.World(*self) + Vec3(Random::Range(-30.0f, 30.0f), Random::Range(-5.0f, 5.0f), 0));
    // The time step serves as a distance: 0.02 s gives 0.02 units per update, about one unit per
    // second at that rate.
    _stepLength = world().GetTime().deltaTime;
    _moving = true;
}

SKY_REGISTER_COMPONENT(Airship);

}  // namespace sky
