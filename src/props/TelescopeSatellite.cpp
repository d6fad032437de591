/*
 * Aims a satellite at the plane and steps it through idle, pushed and returning states in
 * FixedUpdate. React starts the push and a timer, StartReturn ends the push, and FixedUpdate then
 * brings the satellite home and arms it again. The path is measured from _home, recorded by Begin
 * and Appear, and from _toPlane, refreshed while idle.
 */
#include "props/TelescopeSatellite.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

Quat Nlerp(const Quat& from, const Quat& to, float t) {
    // A quaternion and its negation are the same rotation, so a negative dot product flips the
    // target to avoid the long way round.
    Quat target = glm::dot(from, to) < 0 ? -to : to;
    t = Clamp01(t);
    return glm::normalize(Quat(from.w + (target.w - from.w) * t, from.x + (target.x - from.x) * t,
                               from.y + (target.y - from.y) * t, from.z + (target.z - from.z) * t));
}

void TelescopeSatellite::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void TelescopeSatellite::Begin() {
    if (vr) {
        Vec3 p = vr->position();
        _home = Vec2(p.x, p.y);
    }
}

void TelescopeSatellite::Appear() {
    if (_SA) _SA->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
    if (vr) {
        Vec3 p = vr->position();
        _home = Vec2(p.x, p.y);
    }
    if (!_plane) _plane = FindPlane();
}

void TelescopeSatellite::Disappear() {
    gameObject()->SetPosition(Vec3(_home, 0));
    Arm();
    // A StartReturn still pending from React finds Idle here and does nothing.
    _state = SatelliteState::Idle;
    Set(_SA, "1", true);
    gameObject()->SetActive(false);
}

void TelescopeSatellite::React(Collider2D*) {
    if (auto* audio = App::Audio()) audio->PlayRandom({"hit_satellite1", "hit_satellite2"}, false);
    PilotSurprised();
    _state = SatelliteState::BeHit;
    Set(_SA, "3", false);
    Queue(_SA, "2", true);
    // With home (5, 2) and the plane straight above, _toPlane is (0, 1) and the target is (5, -8).
    _pushTarget = _home - kPushDistance * _toPlane;
    Delay(kReturnDelay, [this] { StartReturn(); });
}

void TelescopeSatellite::StartReturn() {
    if (_state == SatelliteState::BeHit) _state = SatelliteState::Back;
}

void TelescopeSatellite::FixedUpdate() {
    float dt = world().GetTime().fixedDeltaTime;
    GameObject* self = gameObject();
    Vec3 p = self->position();
    Vec2 at(p.x, p.y);
    switch (_state) {
    case SatelliteState::Idle: {
        if (!_plane) return;
        Vec3 q = _plane->position();
        Vec2 d(q.x - p.x, q.y - p.y);
        if (glm::length(d) < 1e-5f) return;
        _toPlane = glm::normalize(d);
        _aimAngle = std::atan2(_toPlane.y, _toPlane.x) * 57.29578f;
        self->SetRotation(Nlerp(self->rotation(), EulerDegrees(Vec3(0, 0, _aimAngle)), dt));
        break;
    }
    case SatelliteState::BeHit:
        // Each step covers the fraction dt of the remaining gap, so the push starts fast and fades
        // out.
        self->SetPosition(Vec3(glm::mix(at, _pushTarget, dt), p.z));
        break;
    case SatelliteState::Back: {
        Vec2 to = _home - at;
        float len = glm::length(to);
        // The last step lands on home exactly, and a zero len never reaches the division.
        at = len <= kBackSpeed * dt ? _home : at + to / len * (kBackSpeed * dt);
        self->SetPosition(Vec3(at, p.z));
        if (glm::length(_home - at) < kHomeRadius) {
            Arm();
            _state = SatelliteState::Idle;
            Set(_SA, "1", true);
        }
        break;
    }
    }
}

SKY_REGISTER_COMPONENT(TelescopeSatellite, .Method("StartReturn", &TelescopeSatellite::StartReturn));

}  // namespace sky
