// What the player's plane shows and sounds like: the front and back skeleton layers (flying and
// turning), the propeller, the wheels, the exhaust puffs and trails, the engine sounds for each
// drive state, the lightning flash and the water spout's splashes. It reads the plane's authored
// fields and changes only the objects they name; it never moves the plane.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "flight/PlaneFlightModel.h"

namespace sky {

class GameObject;
class PlayerPlane;
class SkeletonAnimation;
struct TemplateRef;

// The looks' numbers.
struct PlaneLooksTuning {
    float engineVolume = 0.75f;        // 0..1, the engine sounds in flight
    float decelerateVolume = 1;        // 0..1, the idle sound while decelerating
    float levelOffTime = 0.5f;         // s: the body tilts back to level on a halt or full speed
    float rockAngle = 4;               // deg: the body's gentle rocking while cruising...
    float rockHalfPeriod = 1.111111f;  // s: ...one way, then back
    // Propeller and flying-layer time scales for a halt, cruising and full speed.
    float propellerStop = 0, propellerCruise = 1, propellerFast = 3;
    float flyStop = 0, flyCruise = 0.6f, flyFast = 1;
    float wheelFoldTime = 0.8f;        // s: the wheels fold in or out
    int waterSoundCount = 3;           // "whale_water1" .. "whale_water3"
    float otherTrailTime = 10;         // s a prop's trail lasts
};

class PlaneLooks {
public:
    using ControlMode = PlaneFlightModel::ControlMode;
    using DriveState = PlaneFlightModel::DriveState;

    explicit PlaneLooks(PlayerPlane& plane) : plane_(plane) {}

    PlaneLooksTuning tuning;

    // The flying layers shown and looping, the turning layers hidden.
    void Init();

    // The engine sound for a new drive state under `mode`: a halt changes it only under a
    // sequence's control, full speed only under the child's.
    void PlayEngineSound(DriveState state, ControlMode mode);
    // The body's tilt, exhaust, trail and animation speeds for a new drive state.
    void ShowDrive(DriveState state);

    void EffectsStop();
    void SetFlyTimeScale(float scale);
    void SetPropellerTimeScale(float scale);

    // The turn-around's layers: the turning layers shown instead of the flying ones, restarted.
    void ShowRotateLayer(bool rotating);
    void StartRotateAnimations();
    void StartFlyAnimations();

    // The wheels fold in (flying) or out (on a runway), with their sound.
    void FoldWheels(bool in);

    // A prop's trail in place of the default one while flying fast; back to the default.
    void UseOtherTrail(const TemplateRef& trail, bool flyingFast);
    void EndOtherTrail(bool flyingFast);
    bool usesOtherTrail() const { return useOtherTrail_; }
    GameObject* currentTrail() const { return trail_.Get(); }

    void LightningFlash();
    void WaterSplash();

private:
    void EndCurrentTrail();
    void MakeTrail(const TemplateRef& trail);
    void EffectsCruise();
    void EffectsFast();
    // Whether this plane's wheels make a sound when they move (the amphibian's do not).
    bool WheelsSound() const;

    PlayerPlane& plane_;
    Ref<GameObject> trail_;
    bool useOtherTrail_ = false;
};

}  // namespace sky
