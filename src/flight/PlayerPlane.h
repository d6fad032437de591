// The player's plane: turns the finger into flight on every physics step (speed up and aim at a
// held finger, cruise level when it lifts, turn around on a short tap behind the plane), keeps it
// between the floor and the ceiling, drives its looks (skeletons, exhaust, trail, engine sounds,
// wheels) and offers the few operations props use to act on it.
//
// The body (the root's Rigidbody2D, authored Kinematic) is moved by the transform: each physics
// step the flight model sets the position and rotation, and Physics2D takes the body there before
// it steps, so the props' sensors and the runway's trigger see the plane; no force or velocity
// acts on it.
//
// Rates in the flight model are per physics step, not per second: the feel was tuned that way.
// Screen points here are the engine's (pixels, top-left origin); the limit lines are taken on the
// bottom edge of the screen, so "screen y = 0 from the bottom" is y = screen height from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace sky {

class Animator;
class Camera2DFollow;
class Collider2D;
class DinosaurPilot;
class ParticleSystem;
class SkeletonAnimation;
class TrackEntry;
struct FingerEvent;
struct SkeletonEvent;

// Animation names shared by the front and back skeleton layers.
struct SAName {
    std::string fly = "fly";        // looping flight animation
    std::string rotate = "rotate";  // turn-around, played once
    void Fields(FieldVisitor& v) {
        v.Field("fly", fly);
        v.Field("rotate", rotate);
    }
};

class PlayerPlane final : public Component {
    SKY_COMPONENT(PlayerPlane)
public:
    enum class ControlMode : std::int32_t { PlayerControl = 0, SystemControl = 1, LoseControl = 2 };
    enum class DriveState : std::int32_t { StopDriving = 0, SelfDriving = 1, FastDriving = 2, DecelerateDriving = 3 };
    enum class FlyDirection : std::int32_t { Left = 0, Right = 1 };
    enum class WheelFoldStyle : std::int32_t { BackFold = 0, InsideFold = 1 };
    enum class WheelState : std::int32_t { FoldOut = 0, FoldIn = 1 };

    // Authored fields, in the order the templates list them.
    Ref<GameObject> dinosaurPlayer;        // the pilot object (carries DinosaurPilot)
    bool isFingerDown = false;             // between finger down and finger up
    Ref<GameObject> planeBodyObject;       // body visuals; local scale y +1 heading right, -1 left
    Vec2 flySpeedRang{3, 12};              // x: cruising, y: full speed (units/s)
    float flyRotSpeed = 2;                 // turning rate factor (slerp factor per second)
    Ref<SkeletonAnimation> planeFlySA;
    Ref<SkeletonAnimation> planeRotateSA;
    Ref<SkeletonAnimation> planeBackFlySA;     // optional back layer
    Ref<SkeletonAnimation> planeBackRotateSA;  // optional back layer
    SAName sAName;
    Ref<SkeletonAnimation> propellerSA;    // optional; its time scale shows the engine state
    Ref<GameObject> wheelCollider;         // runway sensor, active only with the wheels folded in
    Ref<GameObject> frontWheel;
    Ref<GameObject> backWheel;
    float wheelFoldAngle = 110;            // degrees
    WheelFoldStyle _wheelFoldStyle = WheelFoldStyle::BackFold;
    Ref<GameObject> effectTail;            // trails are made under it
    Ref<ParticleSystem> defaultPS;         // exhaust puffs while cruising
    TemplateRef defaultTrail;              // trail while flying fast
    TemplateRef otherTrail;                // a prop's special trail, for 10 s
    Ref<Animator> lightningAnim;
    Ref<GameObject> planeNode;             // behind the root: aim directions start here
    float minHigh = 2;                     // floor (world y)
    float maxHigh = 62;                    // ceiling (world y)
    std::string startFlightAudioName = "plane_start";
    std::string highFlightAudioName = "plane_high";
    std::string idleFlightAudioName = "plane_idle";
    std::string downFlightAudioName = "plane_down";
    Ref<SkeletonAnimation> _planeWater;    // optional water spout; its events splash

    void Fields(FieldVisitor& v) override;

    ControlMode GetControlMode() const { return _controlMode; }
    void SetControlMode(ControlMode mode);
    DriveState GetDriveState() const { return _driveState; }
    void SetDriveState(DriveState state);
    FlyDirection GetFlyDirection() const { return _flyDirection; }
    void SetFlyDirection(FlyDirection direction);
    WheelState GetWheelState() const { return _wheelState; }
    void SetWheelState(WheelState state);

    // Scripted sequences, started by the map director (TakeOff) and by the plane itself (Land).
    Routine TakeOff();
    Routine Land();

    // Raised by Land(), for the map director. RunwayDue comes one second in, with the heading
    // side (+1 right, -1 left): the end runway is due and the end sequence starts (as a routine
    // of the plane's component). EngineStopped comes once the engine is still: the music fades.
    enum class LandingStage : std::int32_t { RunwayDue = 0, EngineStopped = 1 };
    Event<PlayerPlane&, LandingStage, float> onLanding;

    // Operations props call.
    void SpeedBoost();       // +15 to both speeds for 0.6 s; overlapping boosts add up
    void EndSpeedBoost();
    void LightningHit();
    void ApplyOtherTrail(const TemplateRef& trail);
    void OtherTrailEnd();    // invoked by name 10 s after ApplyOtherTrail

    // Read-only state, for the camera, the runway and tests.
    float speed() const { return _speed; }
    float targetAngle() const { return _targetAngle; }
    float bodyAngle() const { return _bodyAngle; }
    bool isTurning() const { return _turning; }
    bool isAutoLanding() const { return _autoLanding; }
    bool usesOtherTrail() const { return _useOtherTrail; }
    GameObject* currentTrail() const { return _trail.Get(); }
    float holdTime() const { return _holdTime; }

    void Start() override;
    void FixedUpdate() override;

private:
    void InitFlight();
    // Finger events from the gesture recognizer.
    void OnFingerDown(const FingerEvent& e);
    void OnFingerUp(const FingerEvent& e);
    bool IgnoresTouch(Vec2 screenPoint) const;

    // Physics-step pieces.
    void Steer(float dt);
    void UpdateFlyDirection();
    void Advance(float dt);
    void ClampHeight();
    void AimAtFinger(float dt);
    void GroundGuard(float dt);
    void CeilingGuard(float dt);
    // The line from planeNode to a point on the floor or ceiling `offset` pixels off the screen centre.
    void LimitLine(float screenOffset, float height);
    void RotateToward(float targetZ, float maxDelta);

    // Looks.
    void EffectsStop();
    void EffectsCruise();
    void EffectsFast();
    void EndCurrentTrail();
    void MakeTrail(const TemplateRef& trail);
    void FoldWheelsIn();
    void FoldWheelsOut();
    void SetFlyTimeScale(float scale);
    void SetPropellerTimeScale(float scale);
    void ShowRotateLayer(bool rotating);
    void StartRotateAnimations();
    void StartFlyAnimations();
    void TintSkeleton(SkeletonAnimation* sa, float alpha);
    void OnWheelTrigger(GameObject* self, Collider2D* other);
    void OnWaterEvent(TrackEntry& entry, const SkeletonEvent& e);

    // The turn-around to heading `sign` (+1 right, -1 left). A steered turn lets the plane swing
    // through the turn first; a tap turn (tapAngle: the world z to rotate to) halts the plane,
    // turns it on the spot and gives the control back at the end.
    Routine TurnRoutine(float sign, std::optional<float> tapAngle);

    ControlMode _controlMode = ControlMode::LoseControl;
    DriveState _driveState = DriveState::StopDriving;
    FlyDirection _flyDirection = FlyDirection::Right;
    WheelState _wheelState = WheelState::FoldOut;
    Ref<DinosaurPilot> _pilot;
    Ref<Camera2DFollow> _cameraFollow;
    float _speed = 0;
    float _bodyAngle = 0;         // local z, 0..360
    float _targetAngle = 0;       // -180..180 (atan2)
    Vec3 _fingerScreen{0};
    Vec3 _fingerWorld{0};
    Vec2 _fingerPoint{0};
    Vec2 _fingerDir{1, 0};
    float _holdTime = 0;
    Vec3 _limitScreen{0};
    Vec3 _limitWorld{0};
    Vec2 _limitDir{1, 0};
    float _limitAngle = 0;
    Ref<GameObject> _trail;
    bool _useOtherTrail = false;
    bool _autoLanding = false;
    bool _turning = false;
    bool _tapTurn = false;
};

template <>
struct EnumNames<PlayerPlane::ControlMode> {
    static constexpr const char* const names[] = {"PlayerControl", "SystemControl", "LoseControl"};
    static constexpr int count = 3;
};
template <>
struct EnumNames<PlayerPlane::DriveState> {
    static constexpr const char* const names[] = {"StopDriving", "SelfDriving", "FastDriving", "DecelerateDriving"};
    static constexpr int count = 4;
};
template <>
struct EnumNames<PlayerPlane::FlyDirection> {
    static constexpr const char* const names[] = {"Left", "Right"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<PlayerPlane::WheelFoldStyle> {
    static constexpr const char* const names[] = {"BackFold", "InsideFold"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<PlayerPlane::WheelState> {
    static constexpr const char* const names[] = {"FoldOut", "FoldIn"};
    static constexpr int count = 2;
};

}  // namespace sky
