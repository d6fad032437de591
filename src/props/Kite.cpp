/*
 * Wanders endlessly between random points within 10 units sideways and 8 up or down of its
 * starting place. Home and target are kept in the parent's space, so both follow a moving parent.
 */
#include "props/Kite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace sky {

Kite::Kite() { pattern_.watchPlane = false; }

void Kite::Begin() { _home.Set(*gameObject(), gameObject()->position()); }

void Kite::Update() {
    GameObject* self = gameObject();
    Vec3 p = self->position();
    double now = world().GetTime().time;
    if (_moving) {
        const Vec3 target = _target.World(*self);
        if (glm::length(target - p) < kArrived) {
            _moving = false;
        } else {
            // This share is taken of the distance still left, not of the whole glide, and grows
            // with time: over 10 units it is 0.005 per update after 5 s.
            _factor = _startDistance > 0 ? float((now - _startTime) * 0.01 / _startDistance) : 1.0f;
            self->SetPosition(glm::mix(p, target, Clamp01(_factor)));
        }
        return;
    }
    const Vec3 target = _home.World(*self) + Vec3(Random::Range(-10.0f, 10.0f), Random::Range(-8.0f, 8.0f), 0);
    _target.Set(*self, target);
    _startTime = now;
    _startDistance = glm::length(p - target);
    _moving = true;
}

SKY_REGISTER_COMPONENT(Kite);

}  // namespace sky
