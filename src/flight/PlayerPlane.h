// The player's plane: turns the finger into flight on every physics step (speed up and aim at a
// held finger, cruise level when it lifts, turn around on a short tap behind the plane), keeps it
// between the floor and the ceiling, drives its looks (skeletons, exhaust, trail, engine sounds,
// wheels) and offers the few operations props use to act on it.
//
// The component holds the authored fields, the finger handling, the states' setters, the
// scripted sequences (take-off, landing, turn-around) and the props' operations. The flight
// itself is a PlaneFlightModel and the looks a PlaneLooks, both owned here.
//
// The body (the root's Rigidbody2D, authored Kinematic) is moved by its transform: each physics
// step the flight model sets the position and rotation, and Physics2D takes the body there before
// it steps, so the props' sensors and the runway's trigger see the plane; no force or velocity
// acts on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "flight/PlaneFlightModel.h"
#include "flight/PlaneLooks.h"

namespace sky {

class Animator;
class Camera2DFollow;
class Collider2D;
class DinosaurPilot;
class ParticleSystem;
class SkeletonAnimation;
class TrackEntry;
class World;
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
    using ControlMode = PlaneFlightModel::ControlMode;
    using DriveState = PlaneFlightModel::DriveState;
    using FlyDirection = PlaneFlightModel::FlyDirection;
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

    PlayerPlane();

    ControlMode GetControlMode() const { return _flight.controlMode; }
    void SetControlMode(ControlMode mode);
    DriveState GetDriveState() const { return _flight.driveState; }
    void SetDriveState(DriveState state);
    FlyDirection GetFlyDirection() const { return _flight.flyDirection; }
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
    void SpeedBoost();       // faster at both speeds for a while; overlapping boosts add up
    void EndSpeedBoost();
    void LightningHit();
    void ApplyOtherTrail(const TemplateRef& trail);
    void OtherTrailEnd();    // invoked by name a while after ApplyOtherTrail

    // Read-only state, for the camera, the runway and tests.
    float speed() const { return _flight.speed; }
    float targetAngle() const { return _flight.targetAngle; }
    float bodyAngle() const { return _flight.bodyAngle; }
    bool isTurning() const { return _flight.turning; }
    bool isAutoLanding() const { return _flight.autoLanding; }
    bool usesOtherTrail() const { return _looks.usesOtherTrail(); }
    GameObject* currentTrail() const { return _looks.currentTrail(); }
    float holdTime() const { return _flight.holdTime; }
    const PlaneFlightModel& flight() const { return _flight; }

    void Start() override;
    void FixedUpdate() override;

private:
    // Finger events from the gesture recognizer.
    void OnFingerDown(const FingerEvent& e);
    void OnFingerUp(const FingerEvent& e);
    bool IgnoresTouch(Vec2 screenPoint) const;
    PlaneFlightModel::Surroundings Surroundings() const;
    void OnWheelTrigger(GameObject* self, Collider2D* other);
    void OnWaterEvent(TrackEntry& entry, const SkeletonEvent& e);

    // The turn-around to heading `sign` (+1 right, -1 left). A steered turn lets the plane swing
    // through the turn first; a tap turn (tapAngle: the world z to rotate to) halts the plane,
    // turns it on the spot and gives the control back at the end.
    Routine TurnRoutine(float sign, std::optional<float> tapAngle);

    PlaneFlightModel _flight;
    PlaneLooks _looks{*this};
    WheelState _wheelState = WheelState::FoldOut;
    Ref<DinosaurPilot> _pilot;
    Ref<Camera2DFollow> _cameraFollow;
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
