/*
 * Knocks the rock away from the plane, fades and shrinks it, then brings it back to the place and
 * size stored by Begin. React applies the push and starts Recover, which runs the rest on timed
 * waits. The trigger is off meanwhile and is re-armed as the last step, so a second touch does not
 * start another Recover.
 */
#include "props/SpaceRock.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "ui/TweenAlpha.h"
#include "ui/TweenScale.h"

namespace sky {

void SpaceRock::Begin() {
    _home.Set(*gameObject(), gameObject()->position());
    Vec3 s = gameObject()->localScale();
    _homeScale = Vec2(s.x, s.y);
    _body = GetComponent<Rigidbody2D>();
}

void SpaceRock::React(Collider2D* plane) {
    OneShot(Numbered("hit_starone", 1, 4));
    Vec3 self = gameObject()->position();
    Vec3 other = plane->gameObject()->position();
    Vec2 d(other.x - self.x, other.y - self.y);
    // Points at the plane: with the plane to the right it is (1, 0) and the force below pushes
    // left. If both centres coincide, (-1, 0) is used and the push goes right.
    _pushDir = glm::length(d) > 1e-5f ? glm::normalize(d) : Vec2(-1, 0);
    if (Rigidbody2D* body = _body.Get()) {
        int f = Random::Range(40, 60);
        int t = Random::Range(-10, 10);
        body->AddForce(-_pushDir * float(f) * 10.0f);
        body->AddTorque(float(t) * 10.0f);
    }
    StartRoutine(Recover());
}

Routine SpaceRock::Recover() {
    GameObject* rock = gameObject();
    // The depth scale stays as authored: a flat (zero) depth would leave the transform without
    // an inverse.
    float depth = rock->localScale().z;
    co_await WaitSeconds(kPushedSeconds);
    // The alpha reaches 0 after 2 s, so the rock is already invisible for the second half of the 4
    // s shrink.
    TweenAlpha::Begin(rock, 2, 0);
    TweenScale::Begin(rock, kFadeSeconds, Vec3(0.1f, 0.1f, depth));
    co_await WaitSeconds(kFadeSeconds);
    Rigidbody2D* body = _body.Get();
    if (body) {
        body->SetVelocity(Vec2(0));
        body->SetAngularVelocity(0);
        // Frozen so that nothing can push or turn the rock while it grows back at its home.
        body->SetFreezePositionX(true);
        body->SetFreezePositionY(true);
        body->SetFreezeRotation(true);
    }
    rock->SetPosition(_home.World(*rock));
    rock->SetLocalRotation(Quat(1, 0, 0, 0));
    TweenAlpha::Begin(rock, kReturnSeconds, 1);
    TweenScale::Begin(rock, kReturnSeconds, Vec3(_homeScale, depth));
    co_await WaitSeconds(kReturnSeconds);
    // Fetched again because the body may have gone during the wait.
    if ((body = _body.Get())) {
        body->SetFreezePositionX(false);
        body->SetFreezePositionY(false);
        body->SetFreezeRotation(false);
    }
    Arm();
}

SKY_REGISTER_COMPONENT(SpaceRock);

}  // namespace sky
