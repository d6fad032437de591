/*
 * Steering comes before movement, so the plane advances along the nose it has just turned, and the
 * height clamp has the last word. Steering picks a target angle from the control mode and drive
 * state, lets the guards correct it near the floor or ceiling, then slerps toward it. Two angle
 * ranges meet here: the nose is read as 0 to 360, while aims and limit lines come from atan2 as
 * -180 to 180. A limit line below the horizon therefore needs 360 added before it is compared with
 * the nose.
 */
#include "flight/PlaneFlightModel.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"

namespace sky {

namespace {

// Returns the target itself once it is within maxDelta, so repeated steps land on it exactly
// instead of swinging about it.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat ZRotation(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 0, 1)); }

// Depth of the z = 0 plane in front of the camera.
float DepthOfGround(const Camera& cam) { return -cam.gameObject()->position().z; }

Vec3 AimOrigin(GameObject& plane, const PlaneFlightModel::Surroundings& s) {
    return s.aimNode ? s.aimNode->position() : plane.position();
}

// The nose's local z moved toward `targetZ` by at most `maxDelta` degrees.
void RotateToward(GameObject& plane, float targetZ, float maxDelta) {
    // Works on plain numbers, not round the circle, so targetZ must be in the nose's 0 to 360
    // range: from 320, a target of 330 is 10 degrees away, but the same direction given as -30
    // would be 350 degrees away.
    Vec3 e = plane.localEulerAngles();
    plane.SetLocalEulerAngles({e.x, e.y, MoveTowards(e.z, targetZ, maxDelta)});
}

}  // namespace

void PlaneFlightModel::Step(GameObject& plane, const Surroundings& s, float dt) {
    Steer(plane, s, dt);
    Advance(plane, s.speedRange, dt);
    ClampHeight(plane, s.minHigh, s.maxHigh);
}

void PlaneFlightModel::SetFlyDirection(FlyDirection direction) {
    if (direction == flyDirection || turning) return;
    // The new heading is stored after the callback returns, so it overrides whatever the callback
    // writes to flyDirection. Without a callback the heading simply flips.
    if (onTurn) onTurn(direction, tapTurn);
    flyDirection = direction;
}

// With the default tuning, left runs from 105 to 255 and right from 285 through 0 to 75, edges
// widened by the slack. A nose at 90 gives no heading, so the caller keeps the one it has.
std::optional<PlaneFlightModel::FlyDirection> PlaneFlightModel::HeadingOf(float angle) const {
    const float s = tuning.angleSlack, hold = tuning.headingHoldDeg;
    if (angle >= 90 + hold - s && angle <= 270 - hold + s) return FlyDirection::Left;
    if (angle >= 270 + hold - s || angle <= 90 - hold + s) return FlyDirection::Right;
    return std::nullopt;
}

// Stopping is immediate, while the other states move by a fixed amount per call. With the
// defaults, 3 to 12 at full drive takes 18 steps, and easing from 12 to a halt takes about 200.
float PlaneFlightModel::NextSpeed(float current, Vec2 speedRange) const {
    switch (driveState) {
        case DriveState::StopDriving: return 0;
        case DriveState::SelfDriving: return MoveTowards(current, speedRange.x, tuning.cruiseAccelPerStep);
        case DriveState::FastDriving: return MoveTowards(current, speedRange.y, tuning.fastAccelPerStep);
        default: return MoveTowards(current, 0, tuning.decelPerStep);
    }
}

void PlaneFlightModel::Advance(GameObject& plane, Vec2 speedRange, float dt) {
    speed = NextSpeed(speed, speedRange);
    plane.SetPosition(plane.position() + plane.right() * (speed * dt));
}

void PlaneFlightModel::ClampHeight(GameObject& plane, float minHigh, float maxHigh) {
    Vec3 p = plane.position();
    if (p.y <= minHigh) plane.SetPosition({p.x, minHigh, 0});
    // Read again so the ceiling test sees the height the floor test may have changed. If the
    // bounds ever cross, the ceiling wins.
    p = plane.position();
    if (p.y >= maxHigh) plane.SetPosition({p.x, maxHigh, 0});
}

void PlaneFlightModel::Steer(GameObject& plane, const Surroundings& s, float dt) {
    // Read once per step: the guards go on judging this angle even after they have turned the
    // nose.
    bodyAngle = plane.localEulerAngles().z;
    if (!turning)
        if (auto heading = HeadingOf(bodyAngle)) SetFlyDirection(*heading);

    if (controlMode == ControlMode::SystemControl) {
        // Scripted: tweens turn the plane, except during the landing glide toward the floor.
        if (!autoLanding) return;
        // The aim is ahead on the side the plane faces and slightly below the floor, so the line
        // still slopes down from an origin at floor height.
        const float offset = flyDirection == FlyDirection::Left ? -tuning.landingOffsetPx : tuning.landingOffsetPx;
        LimitLine(plane, s, offset, s.minHigh - tuning.limitBeyond);
        // Without a camera LimitLine changes nothing, and the angle from an earlier call is used.
        targetAngle = limitAngle;
    } else if (controlMode == ControlMode::PlayerControl && driveState == DriveState::SelfDriving) {
        // Set before the tap test, so a tap that flips the heading reaches the target on the next
        // cruising step.
        targetAngle = flyDirection == FlyDirection::Right ? 0.0f : 180.0f;
        // A short tap behind the plane turns it round on the spot.
        if (!tapTurn && !turning && plane.position().y > tuning.wheelsUpHeight && holdTime > 0 &&
            holdTime <= tuning.tapTime + tuning.tapSlack && s.aimNode) {
            // holdTime and fingerPoint are left over from fast driving, so the tap is judged on
            // the first cruising step after it.
            const float nodeX = s.aimNode->position().x;
            if (fingerPoint.x > nodeX && flyDirection == FlyDirection::Left) {
                // Set before the call because SetFlyDirection hands it on to onTurn.
                tapTurn = true;
                SetFlyDirection(FlyDirection::Right);
            } else if (fingerPoint.x < nodeX && flyDirection == FlyDirection::Right) {
                tapTurn = true;
                SetFlyDirection(FlyDirection::Left);
            }
        }
        // Cleared on each cruising step, so one hold is judged once and the next starts from zero.
        holdTime = 0;
    } else if (controlMode == ControlMode::PlayerControl && driveState == DriveState::FastDriving) {
        // The aim comes first because the guards correct the target it writes. With a floor of 2,
        // a ceiling of 62 and the default band, they act below 10 and above 54.
        AimAtFinger(plane, s, dt);
        if (plane.position().y < s.minHigh + tuning.guardBand) GroundGuard(plane, s, dt);
        if (plane.position().y > s.maxHigh - tuning.guardBand) CeilingGuard(plane, s, dt);
    }
    // Anything else keeps the current target.

    plane.SetRotation(glm::slerp(plane.rotation(), ZRotation(targetAngle), Clamp01(s.turnRate * dt)));
}

void PlaneFlightModel::LimitLine(GameObject& plane, const Surroundings& s, float screenOffset, float height) {
    if (!s.camera) return;
    const Camera& cam = *s.camera;
    // The bottom edge of the screen: y = 0 counted from the bottom is the full height from the top.
    const Vec3 screen(cam.pixelWidth() / 2 + screenOffset, cam.pixelHeight(), DepthOfGround(cam));
    // Only x is taken from the screen; the height is the caller's.
    const Vec3 limit(cam.ScreenToWorldPoint(screen).x, height, 0);
    const Vec3 from = AimOrigin(plane, s);
    Vec2 d(limit.x - from.x, limit.y - from.y);
    float len = glm::length(d);
    // A zero length gives a zero direction, whose atan2 is 0, so the line then reads as level to
    // the right.
    limitDir = len > 0 ? d / len : Vec2(0, 0);
    limitAngle = std::atan2(limitDir.y, limitDir.x) * kRad2Deg;
}

void PlaneFlightModel::AimAtFinger(GameObject& plane, const Surroundings& s, float dt) {
    // Counted before the checks, so the hold grows even on steps without a camera or finger.
    holdTime += dt;
    if (!s.camera || !s.finger) return;
    const Vec3 world = s.camera->ScreenToWorldPoint(Vec3(s.finger->x, s.finger->y, DepthOfGround(*s.camera)));
    fingerPoint = Vec2(world.x, world.y);
    const Vec3 from = AimOrigin(plane, s);
    Vec2 d(world.x - from.x, world.y - from.y);
    float len = glm::length(d);
    if (len <= 0) return;  // finger exactly on the node: no direction, keep the aim
    fingerDir = d / len;
    targetAngle = std::atan2(fingerDir.y, fingerDir.x) * kRad2Deg;
}

// Acts on a nose below the horizon; a level or climbing one passes through unchanged. It first
// corrects the target, then pulls a nose that is already too steep back to the limit line, at most
// 2 degrees in a 0.02-second step by default.
void PlaneFlightModel::GroundGuard(GameObject& plane, const Surroundings& s, float dt) {
    const float snap = tuning.guardSnapDegPerSec * dt;
    const float floorAim = s.minHigh - tuning.limitBeyond;
    const float loop = tuning.loopBackDeg, hold = tuning.headingHoldDeg;
    if (bodyAngle >= 270 && bodyAngle < 360) {
        // Nose down heading right: the limit line lies between -90 and 0.
        LimitLine(plane, s, tuning.guardOffsetPx, floorAim);
        // With a limit of -30, a target of -60 becomes -30. A target of 160 becomes 140: slerp
        // takes the shorter way, and from -30 that is 170 degrees up and over, whereas 160 would
        // be reached by 170 degrees down through the floor.
        if (targetAngle > -180 && targetAngle < limitAngle)
            targetAngle = limitAngle;
        else if (targetAngle >= limitAngle + 180 && targetAngle <= 180)
            targetAngle = limitAngle + loop;  // finger behind and below: loop up, not through the floor
        if (bodyAngle >= 270 - hold && bodyAngle <= limitAngle + 360) RotateToward(plane, limitAngle + 360, snap);
    } else if (bodyAngle > 180 && bodyAngle < 270) {
        // Nose down heading left: the limit line lies between -180 and -90.
        LimitLine(plane, s, -tuning.guardOffsetPx, floorAim);
        // Mirror case: with a limit of -150, a target of -100 becomes -150 and a target of 10
        // becomes 40, which the nose at 210 reaches by 170 degrees over the top.
        if (targetAngle > limitAngle && targetAngle < 0)
            targetAngle = limitAngle;
        else if (targetAngle >= 0 && targetAngle <= limitAngle + 180)
            targetAngle = limitAngle + (360 - loop);
        if (bodyAngle >= limitAngle + 360 && bodyAngle <= 270 + hold) RotateToward(plane, limitAngle + 360, snap);
    }
}

// The ground guard turned upside down. Limit lines above the horizon are positive in both angle
// ranges, so no 360 is added.
void PlaneFlightModel::CeilingGuard(GameObject& plane, const Surroundings& s, float dt) {
    const float snap = tuning.guardSnapDegPerSec * dt;
    const float ceilingAim = s.maxHigh + tuning.limitBeyond;
    const float loop = tuning.loopBackDeg, hold = tuning.headingHoldDeg;
    if (bodyAngle > 0 && bodyAngle <= 90) {
        // Nose up heading right: the limit line lies between 0 and 90.
        LimitLine(plane, s, tuning.guardOffsetPx, ceilingAim);
        // With a limit of 30, a target of 60 becomes 30, and one of -160 becomes -140, so the
        // shorter way round leads down and under.
        if (targetAngle > limitAngle && targetAngle <= 180)
            targetAngle = limitAngle;
        else if (targetAngle > -180 && targetAngle <= limitAngle - 180)
            targetAngle = limitAngle - loop;
        if (bodyAngle >= limitAngle && bodyAngle <= 90 + hold) RotateToward(plane, limitAngle, snap);
    } else if (bodyAngle > 90 && bodyAngle < 180) {
        // Nose up heading left: the limit line lies between 90 and 180.
        LimitLine(plane, s, -tuning.guardOffsetPx, ceilingAim);
        // With a limit of 150, a target of 100 becomes 150, and one of -10 becomes -40, again 170
        // degrees round by the underside.
        if (targetAngle >= 0 && targetAngle < limitAngle)
            targetAngle = limitAngle;
        else if (targetAngle >= limitAngle - 180 && targetAngle < 0)
            targetAngle = limitAngle - (360 - loop);
        if (bodyAngle >= 90 - hold && bodyAngle <= limitAngle) RotateToward(plane, limitAngle, snap);
    }
}

}  // namespace sky
