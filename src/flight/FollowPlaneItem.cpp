/*
 * Trails followPoint on each physics step, easing rotation and position separately, and picks a
 * walking or running pace from the distance measured before the move. SetState turns that choice
 * into animation speed and looping sound.
 */
#include "flight/FollowPlaneItem.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "flight/FollowPlaneManage.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void FollowPlaneItem::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    v.Field("followPoint", followPoint);
    v.Field("animSpeed", animSpeed);
    v.Field("moveSpeed", moveSpeed, {0, 100, "1/s"});
    v.Field("rotSpeed", rotSpeed, {0, 100, "1/s"});
}

void FollowPlaneItem::Start() { _manager.Reset(gameObject()->GetComponentInParent<FollowPlaneManage>()); }

void FollowPlaneItem::FixedUpdate() {
    if (!followPoint) return;
    GameObject* self = gameObject();
    const float dt = world().GetTime().fixedDeltaTime;
    const Vec3 here = self->position();
    _target = followPoint->position();
    Vec2 delta(_target.x - here.x, _target.y - here.y);
    float distance = glm::length(delta);
    // On top of the point there is no direction to compute, so the last one is kept and a division
    // by zero avoided.
    if (distance > 1e-5f) _dir = delta / distance;
    _angle = std::atan2(_dir.y, _dir.x) * kRad2Deg;

    Quat from = self->rotation();
    Quat to = glm::angleAxis(_angle * kDeg2Rad, Vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    if (glm::dot(from, to) < 0) to = -to;
    float t = Clamp01(rotSpeed * dt);
    self->SetRotation(glm::normalize(from * (1 - t) + to * t));

    _localAngle = self->localEulerAngles().z;
    // Facing left would leave the item upside down, so it is mirrored in y. The gaps around 90 and
    // 270 degrees keep the current scale: 89.5 changes nothing, which stops flicker when it points
    // straight up or down.
    if (_localAngle >= 91 && _localAngle <= 269) self->SetLocalScale(Vec3(1, -1, 1));
    if (_localAngle >= 271 || _localAngle <= 89) self->SetLocalScale(Vec3(1, 1, 1));

    self->SetPosition(glm::mix(here, _target, Clamp01(moveSpeed * dt)));
    SetState(distance < kNear ? FollowerState::Idle : FollowerState::Run);
}

void FollowPlaneItem::SetState(FollowerState state) {
    // Called on each step, so this test is what keeps the loops from being restarted continually.
    if (state == _state) return;
    const bool dinoShowing = _manager && _manager->isShow &&
                             _manager->_followKind == FollowPlaneManage::FollowKind::Dinosaur;
    // Sound is limited to a shown dinosaur; the animation speed and the stored state change either
    // way.
    MgrAudio* audio = dinoShowing ? App::Audio() : nullptr;
    if (state == FollowerState::Run) {
        if (audio) {
            audio->PlayTracked("alinedino_run", true, 1, 1);
            audio->StopTracked("alinedino_walk");
        }
        if (_SA) _SA->timeScale = animSpeed.y;
    } else {
        if (audio) {
            audio->PlayTracked("alinedino_walk", true, 1, 1);
            audio->StopTracked("alinedino_run");
        }
        if (_SA) _SA->timeScale = animSpeed.x;
    }
    _state = state;
}

SKY_REGISTER_COMPONENT(FollowPlaneItem);

}  // namespace sky
