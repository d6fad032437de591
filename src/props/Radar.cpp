/*
 * Turns a dish toward the plane by a limited step per update, from the moment React sets the
 * tracking flag until Release clears it, either on leaving the range or when the plane decelerates
 * while the loop sound plays.
 */
#include "props/Radar.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/core/GameObject.h"
#include "flight/PlayerPlane.h"

namespace sky {

// The trigger stays enabled after an entry, so the exit is still reported and each new entry
// starts the tracking again.
Radar::Radar() { pattern_.disarmOnEnter = false; }

void Radar::Fields(FieldVisitor& v) {
    v.Field("myCollider", myCollider);
    v.Field("myRadar", myRadar);
}

void Radar::React(Collider2D*) {
    if (!_plane) _plane = FindPlane();
    _tracking = true;
    StartRoutine(RadarSounds());
}

Routine Radar::RadarSounds() {
    OneShot("radar_position");
    co_await WaitSeconds(0.5);
    TrackedOnce("radar_rotate_start");
    co_await WaitSeconds(0.3);
    TrackedLoop("radar_rotate");
}

void Radar::Release() {
    _tracking = false;
    StopTracked("radar_rotate");
    TrackedOnce("radar_rotate_release");
}

void Radar::PlaneLeft(Collider2D*) { Release(); }

void Radar::Update() {
    if (!_tracking || !_plane || !myRadar) return;
    Vec3 self = gameObject()->position();
    Vec3 p = _plane->position();
    Vec2 d(p.x - self.x, p.y - self.y);
    // With the plane exactly over the pivot the last direction is kept, since a zero vector cannot
    // be normalized.
    if (glm::length(d) > 1e-5f) _toPlane = glm::normalize(d);
    _aimAngle = std::clamp(std::atan2(_toPlane.y, _toPlane.x) * 57.29578f, kMinAngle, kMaxAngle);
    float current = myRadar->localEulerAngles().z;
    // With the dish at 90 and an aim of 45, the difference of -45 is cut to -2, so this update
    // sets 88.
    float step = std::clamp(DeltaAngle(current, _aimAngle), -kTurnPerFrame, kTurnPerFrame);
    myRadar->SetLocalEulerAngles(Vec3(0, 0, current + step));
    auto* plane = _plane->GetComponentInParent<PlayerPlane>();
    auto* audio = App::Audio();
    if (plane && plane->GetDriveState() == PlayerPlane::DriveState::DecelerateDriving && audio &&
        audio->IsPlaying("radar_rotate"))
        Release();
}

SKY_REGISTER_COMPONENT(Radar);

}  // namespace sky
