// The player's plane as a flight model: the control mode, the drive state and the finger in, the
// plane's heading and speed out. Each physics step it turns the nose toward its target (the held
// finger, level flight while cruising, the floor on a landing glide), keeps it off the floor and
// the ceiling, moves the plane along its nose at the drive state's speed and clamps its height.
//
// The model writes the plane's root transform directly: the root's body is kinematic, and the
// physics bridge takes it to the transform before each physics step. No force or velocity acts.
//
// It knows nothing of the plane's looks: the one thing it asks of its owner is the turn-around
// (onTurn), which the owner plays as a routine and which may change the model's states.
//
// Screen points are the engine's (pixels, top-left origin); the limit lines are taken on the
// bottom edge of the screen, so "screen y = 0 from the bottom" is y = screen height from the top.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace sky {

class Camera;
class GameObject;

// The flight model's numbers. The speed rates are per physics step, not per second: the feel
// was tuned that way.
struct PlaneFlightTuning {
    float cruiseAccelPerStep = 1.0f;   // units/s gained or lost per step toward the cruising speed
    float fastAccelPerStep = 0.5f;     // units/s gained or lost per step toward full speed
    float decelPerStep = 0.06f;        // units/s lost per step while decelerating to a halt

    float guardBand = 8;               // units: the floor and ceiling guards act this close to them
    float limitBeyond = 0.1f;          // units: limit lines aim this far past the floor or ceiling
    float guardOffsetPx = 400;         // pixels ahead of the screen centre: the guards' limit point
    float landingOffsetPx = 500;       // pixels ahead of the screen centre: the landing glide's aim
    float guardSnapDegPerSec = 100;    // deg/s: how fast a guard pulls the nose back to its line
    // deg: a finger behind the plane and past the line makes it loop this far round from the
    // line (170: up and over, never through the floor or ceiling).
    float loopBackDeg = 170;

    float wheelsUpHeight = 4;          // world y: the wheels fold above it; tap turns need it
    float tapTime = 0.2f;              // s: a hold up to this long is a tap
    // s: hold time is summed from float physics steps; ten steps of 0.02 must still be a tap.
    float tapSlack = 1e-4f;
    // deg: within this of straight up or down (90 and 270) the heading holds.
    float headingHoldDeg = 15;
    // deg: a nose set to 105 reads back as 104.99999 through the rotation; the edges still count.
    float angleSlack = 1e-3f;

    float speedBoost = 15;             // units/s a prop's boost adds to both speeds...
    float speedBoostTime = 0.6f;       // s: ...for this long
};

class PlaneFlightModel {
public:
    enum class ControlMode : std::int32_t { PlayerControl = 0, SystemControl = 1, LoseControl = 2 };
    enum class DriveState : std::int32_t { StopDriving = 0, SelfDriving = 1, FastDriving = 2, DecelerateDriving = 3 };
    enum class FlyDirection : std::int32_t { Left = 0, Right = 1 };

    // What a physics step reads from the plane and around it.
    struct Surroundings {
        GameObject* aimNode = nullptr;  // aim and limit lines start here; null: at the plane
        Camera* camera = nullptr;       // the main camera; without one the plane does not aim
        std::optional<Vec2> finger;     // the first finger in screen pixels; none without gestures
        Vec2 speedRange{3, 12};         // units/s: x cruising, y full speed
        float turnRate = 2;             // slerp factor per second toward the target angle
        float minHigh = 2;              // world y of the floor
        float maxHigh = 62;             // world y of the ceiling
    };

    PlaneFlightTuning tuning;
    // Starts the turn-around to `to`; `tap` turns on the spot. Called before the heading changes.
    std::function<void(FlyDirection to, bool tap)> onTurn;

    // Who steers, how fast it means to go and where it heads.
    ControlMode controlMode = ControlMode::LoseControl;
    DriveState driveState = DriveState::StopDriving;
    FlyDirection flyDirection = FlyDirection::Right;
    bool turning = false;      // a turn-around is under way; the heading holds meanwhile
    bool tapTurn = false;      // the turn under way (or being started) is a tap turn
    bool autoLanding = false;  // gliding down to the runway under system control

    // What the last step worked out.
    float speed = 0;           // units/s along the nose
    float bodyAngle = 0;       // deg, the root's local z, 0..360
    float targetAngle = 0;     // deg, -180..180 (atan2)
    float holdTime = 0;        // s the finger has been held, fast driving
    Vec2 fingerPoint{0};       // world point under the finger
    Vec2 fingerDir{1, 0};      // unit direction from the aim node to the finger
    float limitAngle = 0;      // deg, the last limit line's angle
    Vec2 limitDir{1, 0};

    // One physics step of `dt` seconds: steer, move along the nose, clamp the height.
    void Step(GameObject& plane, const Surroundings& s, float dt);

    // Turns the heading round (through onTurn) unless it already is that way or is turning.
    void SetFlyDirection(FlyDirection direction);

    // The heading a nose angle (deg, 0..360) stands for; none inside the dead zones about
    // straight up and straight down.
    std::optional<FlyDirection> HeadingOf(float angle) const;
    // The speed after one step toward the drive state's speed.
    float NextSpeed(float current, Vec2 speedRange) const;

private:
    void Steer(GameObject& plane, const Surroundings& s, float dt);
    void Advance(GameObject& plane, Vec2 speedRange, float dt);
    static void ClampHeight(GameObject& plane, float minHigh, float maxHigh);
    void AimAtFinger(GameObject& plane, const Surroundings& s, float dt);
    void GroundGuard(GameObject& plane, const Surroundings& s, float dt);
    void CeilingGuard(GameObject& plane, const Surroundings& s, float dt);
    // The line from the aim node to a point at world y `height`, `screenOffset` pixels off the
    // screen centre on the bottom edge.
    void LimitLine(GameObject& plane, const Surroundings& s, float screenOffset, float height);
};

template <>
struct EnumNames<PlaneFlightModel::ControlMode> {
    static constexpr const char* const names[] = {"PlayerControl", "SystemControl", "LoseControl"};
    static constexpr int count = 3;
};
template <>
struct EnumNames<PlaneFlightModel::DriveState> {
    static constexpr const char* const names[] = {"StopDriving", "SelfDriving", "FastDriving", "DecelerateDriving"};
    static constexpr int count = 4;
};
template <>
struct EnumNames<PlaneFlightModel::FlyDirection> {
    static constexpr const char* const names[] = {"Left", "Right"};
    static constexpr int count = 2;
};

}  // namespace sky
