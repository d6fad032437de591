/*
 * Moves the camera once per physics step in a fixed order: follow, height clamp, shake. The follow
 * stage turns the target's position into _followPoint, then either snaps to it or eases toward it
 * plus a lead kept in ratio. The easing speed lives in _velocity between steps, and a smoothed
 * shake goes through that same state. Without a target the whole step is skipped, clamp and shake
 * included.
 */
#include "flight/Camera2DFollow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "flight/PlayerPlane.h"

namespace sky {

namespace {
constexpr float kLeadDelay = 0.9f;       // s of fast flight before the lead swings out
constexpr float kLeadSpeed = 8;          // units/s the lead slides toward its target
constexpr float kSideJump = 5;           // lead x after a change of side
constexpr float kCruiseLead = 1.5f;      // lead x while not flying fast

// A critically damped spring toward `target` that never overshoots it.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for positive x. With smoothTime 0.5 and dt
    // 0.02, omega is 4, x is 0.08 and decay about 0.923, so a camera at rest 1 unit away covers
    // only about 0.003 units in its first step and gathers speed from there.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    // A positive dot product means the step ended beyond the target as seen from the start;
    // landing on it with zero velocity prevents a swing back.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3(0);
    }
    return out;
}

// Returns the target itself once it is within reach, so the lead settles exactly instead of
// hovering around it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

Vec3 InsideUnitSphere() {
    for (;;) {
        Vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1) return p;
    }
}
}  // namespace

void Camera2DFollow::Fields(FieldVisitor& v) {
    v.Field("_target", _target);
    v.Field("_plane", _plane);
    v.Field("isFollow", isFollow);
    v.Field("offset", offset);
    v.Field("offsetRatio", offsetRatio);
    v.Field("isSmooth", isSmooth);
    v.Field("smoothTime", smoothTime, {0, 10, "s"});
    v.Field("ratio", ratio);
    v.Field("isLimit", isLimit);
    v.Field("maxBorderY", maxBorderY);
    v.Field("minBorderY", minBorderY);
    v.Field("isShake", isShake);
    v.Field("shakeDuration", shakeDuration, {0, 60, "s"});
    v.Field("shakeAmount", shakeAmount);
    v.Field("_followSide", _followSide);
}

void Camera2DFollow::SetTarget(GameObject* target) {
    _target.Reset(target);
    _plane.Reset(target ? target->GetComponent<PlayerPlane>() : nullptr);
}

// Acts only on a change, so the call on each fast step does not keep resetting a lead that is
// already sliding. None is recorded but leaves the lead alone.
void Camera2DFollow::SetSide(FollowSide side) {
    if (side == _followSide) return;
    if (side == FollowSide::Right) ratio.x = kSideJump;
    else if (side == FollowSide::Left) ratio.x = -kSideJump;
    _followSide = side;
}

Vec3 Camera2DFollow::SmoothPoint() const {
    return {_followPoint.x + ratio.x, _followPoint.y + ratio.y, _followPoint.z - ratio.z};
}

void Camera2DFollow::FixedUpdate() {
    GameObject* target = _target.Get();
    if (!target) return;
    GameObject* cam = gameObject();
    const float dt = world().GetTime().fixedDeltaTime;

    if (isFollow) {
        const Vec3 t = target->position();
        _followPoint = Vec3(t.x + offset.x, t.y + offset.y, offset.z);
        if (!isSmooth) {
            cam->SetPosition(_followPoint);
        } else {
            PlayerPlane* plane = _plane.Get();
            if (plane && plane->GetDriveState() == PlayerPlane::DriveState::FastDriving) {
                Vec3 node = plane->planeNode ? plane->planeNode->position() : t;
                Vec3 h = t - node;
                _heading = glm::length(h) > 0 ? glm::normalize(h) : Vec3(1, 0, 0);
                SetSide(_heading.x >= 0 ? FollowSide::Right : FollowSide::Left);
                _leadTarget = Vec3(_heading.x * offsetRatio.x, _heading.y * offsetRatio.y, offsetRatio.z);
                // Until the delay has run out only the depth part of the lead applies, overwriting
                // the jump SetSide may just have made. Afterwards the lead slides at 8 units/s:
                // from 0 to 9 takes about 1.1 s, while a turn to the left starts at -5 and needs
                // 0.5 s to reach -9.
                if (_leadRamp < kLeadDelay) {
                    ratio = Vec3(0, 0, offsetRatio.z);
                    _leadRamp = std::min(1.0f, _leadRamp + dt);
                } else {
                    ratio = MoveTowards(ratio, _leadTarget, kLeadSpeed * dt);
                }
            } else {
                // Leaving fast flight restarts the delay, so the next fast stretch waits again.
                _leadRamp = 0;
                bool left = plane && plane->GetFlyDirection() == PlayerPlane::FlyDirection::Left;
                ratio = Vec3(left ? -kCruiseLead : kCruiseLead, 0, 0);
            }
            smoothed_ = SmoothDamp(cam->position(), SmoothPoint(), _velocity, smoothTime, dt);
            cam->SetPosition(smoothed_);
        }
    }

    if (isLimit) {
        Vec3 p = cam->position();
        if (p.y <= minBorderY) cam->SetPosition({p.x, minBorderY, p.z});
        else if (p.y >= maxBorderY) cam->SetPosition({p.x, maxBorderY, p.z});
    }

    if (isShake) {
        if (shakeDuration > 0) {
            // The shake rides on the followed point (here with the lead's depth added, as it
            // always was), so the camera keeps tracking while it shakes.
            Vec3 base = _followPoint;
            if (isSmooth)
                base = SmoothDamp(cam->position(), _followPoint + ratio, _velocity, smoothTime, dt);
            cam->SetPosition(base + InsideUnitSphere() * shakeAmount);
            shakeDuration -= dt;
        } else {
            // The time is refilled as the shake ends, so setting isShake again is enough for
            // another 2 s.
            isShake = false;
            shakeDuration = 2;
        }
    }
}

SKY_REGISTER_COMPONENT(Camera2DFollow);

}  // namespace sky
