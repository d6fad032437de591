#include "flight/PlayerPlane.h"

#include <iterator>

#include "core/App.h"
#include "core/relays/Collider2DEvent.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/helpers/MyTween.h"
#include "engine/core/Animator.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/World.h"
#include "flight/Camera2DFollow.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlanePOPManage.h"
#include "gestures/GestureInput.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"
#include "ui/UIEventSystem.h"

namespace sky {

namespace {
// How the camera frames the plane: in the air (wheels in) it follows in height too and closer;
// on a runway (wheels out) it keeps its height and stands back a unit.
constexpr Vec3 kAirFollowRatio{9, 9, 1};
constexpr Vec3 kAirFollowOffset{0, 0, -10};
constexpr Vec3 kRunwayFollowRatio{9, 9, 0};
constexpr Vec3 kRunwayFollowOffset{0, 0, -11};

// The turn-around's timings (s) and shape.
struct TurnTiming {
    double swingBeforeTurn = 0.46;  // a steered turn swings through first...
    double rotateLayerTime = 0.53;  // ...the body turns over, the trail flips...
    double settleTime = 0.52;       // ...then the pilot waits before it reacts
    float tapTurnTime = 0.5f;       // a tap turn swings the nose round this fast
    float flipNarrowing = 0.08f;    // the body is this much shorter halfway through (x scale)
    float flipSliver = 0.05f;       // and this high (y scale)
};
constexpr TurnTiming kTurn;

// The take-off's timings (s) and climb.
struct TakeOffTiming {
    double engineStart = 0.55;  // the start sound, then the engine runs high...
    double runUp = 0.65;        // ...while the plane runs along the runway
    float climbAngle = 30;      // deg: then the nose comes up...
    float climbTime = 1.7f;     // ...over this long, and the plane climbs off along its nose
    double wheelsUp = 0.5;      // the wheels fold this long into the climb
    double handOver = 1.8;      // and the child takes over this long after
};
constexpr TakeOffTiming kTakeOff;

// The landing's engine wind-down: a stage a second, each slower, while the camera slides
// `cameraLead` units toward the end runway.
struct WindDownStage {
    float propeller, fly, cameraLead;
};
constexpr double kLandingStep = 1;  // s between the landing's steps
constexpr WindDownStage kWindDown[] = {{2, 0.7f, 2}, {1, 0.5f, 3}, {0.5f, 0.3f, 4}, {0.3f, 0.1f, 5}};
}  // namespace

PlayerPlane::PlayerPlane() {
    _flight.onTurn = [this](FlyDirection to, bool tap) {
        const float sign = to == FlyDirection::Right ? 1.0f : -1.0f;
        const float angle = to == FlyDirection::Right ? 0.0f : 180.0f;
        StartRoutine(TurnRoutine(sign, tap ? std::optional<float>(angle) : std::nullopt));
    };
}

void PlayerPlane::Fields(FieldVisitor& v) {
    v.Field("dinosaurPlayer", dinosaurPlayer);
    v.Field("isFingerDown", isFingerDown);
    v.Field("planeBodyObject", planeBodyObject);
    v.Field("flySpeedRang", flySpeedRang);
    v.Field("flyRotSpeed", flyRotSpeed);
    v.Field("planeFlySA", planeFlySA);
    v.Field("planeRotateSA", planeRotateSA);
    v.Field("planeBackFlySA", planeBackFlySA);
    v.Field("planeBackRotateSA", planeBackRotateSA);
    v.Field("sAName", sAName);
    v.Field("propellerSA", propellerSA);
    v.Field("wheelCollider", wheelCollider);
    v.Field("frontWheel", frontWheel);
    v.Field("backWheel", backWheel);
    v.Field("wheelFoldAngle", wheelFoldAngle, {0, 360, "deg"});
    v.Field("_wheelFoldStyle", _wheelFoldStyle);
    v.Field("effectTail", effectTail);
    v.Field("defaultPS", defaultPS);
    v.Field("defaultTrail", defaultTrail);
    v.Field("otherTrail", otherTrail);
    v.Field("lightningAnim", lightningAnim);
    v.Field("planeNode", planeNode);
    v.Field("minHigh", minHigh);
    v.Field("maxHigh", maxHigh);
    v.Field("startFlightAudioName", startFlightAudioName);
    v.Field("highFlightAudioName", highFlightAudioName);
    v.Field("idleFlightAudioName", idleFlightAudioName);
    v.Field("downFlightAudioName", downFlightAudioName);
    v.Field("_planeWater", _planeWater);
}

// ---- start-up -----------------------------------------------------------------------------------

void PlayerPlane::Start() {
    if (dinosaurPlayer) _pilot.Reset(dinosaurPlayer->GetComponent<DinosaurPilot>());
    if (Camera* cam = Camera::main()) _cameraFollow.Reset(cam->GetComponent<Camera2DFollow>());
    _flight.controlMode = ControlMode::LoseControl;
    SetDriveState(DriveState::StopDriving);
    _looks.Init();
    if (wheelCollider)
        Collider2DEvent::Get(wheelCollider.Get())
            ->Event_TriggerEnter2D.Add([this](GameObject* self, Collider2D* other) { OnWheelTrigger(self, other); }, this);
    if (_planeWater)
        _planeWater->Event_Event.Add([this](TrackEntry& entry, const SkeletonEvent& e) { OnWaterEvent(entry, e); }, this);
    if (GestureInput* gestures = GestureInput::Instance()) {
        gestures->OnFingerDown.Add([this](const FingerEvent& e) { OnFingerDown(e); }, this);
        gestures->OnFingerUp.Add([this](const FingerEvent& e) { OnFingerUp(e); }, this);
    }
}

// ---- input --------------------------------------------------------------------------------------

bool PlayerPlane::IgnoresTouch(Vec2 screenPoint) const {
    GameObject* under = UIEventSystem::ObjectUnder(world(), screenPoint);
    return !under || under->CompareTag("UI") || under->CompareTag("IgnoreObject");
}

void PlayerPlane::OnFingerDown(const FingerEvent& e) {
    isFingerDown = true;
    if (IgnoresTouch(e.position)) return;
    if (_flight.controlMode == ControlMode::PlayerControl) SetDriveState(DriveState::FastDriving);
}

void PlayerPlane::OnFingerUp(const FingerEvent& e) {
    isFingerDown = false;
    if (_flight.controlMode != ControlMode::PlayerControl) return;
    // A lift ends fast flight wherever it lands (on a button, under the leave dialog): only the
    // landing heeds what is under the finger.
    if (IgnoresTouch(e.position)) {
        if (_flight.driveState == DriveState::FastDriving) SetDriveState(DriveState::SelfDriving);
        return;
    }
    SetDriveState(DriveState::SelfDriving);
    if (_wheelState == WheelState::FoldIn) return;
    // Wheels down on a runway: lifting the finger lands.
    SetControlMode(ControlMode::SystemControl);
    SetDriveState(DriveState::FastDriving);
    _flight.autoLanding = true;
    StartRoutine(Land());
}

// ---- physics step -------------------------------------------------------------------------------

PlaneFlightModel::Surroundings PlayerPlane::Surroundings() const {
    PlaneFlightModel::Surroundings s;
    s.aimNode = planeNode.Get();
    s.camera = Camera::main();
    if (GestureInput* gestures = GestureInput::Instance()) s.finger = gestures->GetFinger(0).position;
    s.speedRange = flySpeedRang;
    s.turnRate = flyRotSpeed;
    s.minHigh = minHigh;
    s.maxHigh = maxHigh;
    return s;
}

void PlayerPlane::FixedUpdate() {
    _flight.Step(*gameObject(), Surroundings(), world().GetTime().fixedDeltaTime);
    if (gameObject()->position().y >= _flight.tuning.wheelsUpHeight) SetWheelState(WheelState::FoldIn);
}

// ---- states -------------------------------------------------------------------------------------

void PlayerPlane::SetControlMode(ControlMode mode) { _flight.controlMode = mode; }

void PlayerPlane::SetDriveState(DriveState state) {
    if (state == _flight.driveState) return;
    _looks.PlayEngineSound(state, _flight.controlMode);
    if (_pilot) {
        if (state == DriveState::FastDriving) _pilot->StartDrive(true);
        else if (state != DriveState::DecelerateDriving) _pilot->StartIdle();
    }
    _looks.ShowDrive(state);
    _flight.driveState = state;
}

void PlayerPlane::SetFlyDirection(FlyDirection direction) { _flight.SetFlyDirection(direction); }

void PlayerPlane::SetWheelState(WheelState state) {
    if (state == _wheelState || _flight.turning) return;
    const bool in = state == WheelState::FoldIn;
    if (wheelCollider) wheelCollider->SetActive(in);
    _looks.FoldWheels(in);
    if (_cameraFollow) {
        _cameraFollow->offsetRatio = in ? kAirFollowRatio : kRunwayFollowRatio;
        _cameraFollow->offset = in ? kAirFollowOffset : kRunwayFollowOffset;
    }
    _wheelState = state;
}

void PlayerPlane::OnWheelTrigger(GameObject*, Collider2D* other) {
    if (other && other->gameObject()->CompareTag("PlaneRunway")) SetWheelState(WheelState::FoldOut);
}

void PlayerPlane::OnWaterEvent(TrackEntry&, const SkeletonEvent& e) {
    if (e.name == "begin") _looks.WaterSplash();
}

// ---- operations for props -----------------------------------------------------------------------

void PlayerPlane::SpeedBoost() {
    const float boost = _flight.tuning.speedBoost;
    flySpeedRang += Vec2(boost, boost);
    if (MgrTool* tool = App::Tool()) {
        Ref<PlayerPlane> self(this);
        tool->DelayCall(_flight.tuning.speedBoostTime, [self] {
            if (self) self->EndSpeedBoost();
        });
    }
}

void PlayerPlane::EndSpeedBoost() {
    const float boost = _flight.tuning.speedBoost;
    flySpeedRang -= Vec2(boost, boost);
}

void PlayerPlane::LightningHit() { _looks.LightningFlash(); }

void PlayerPlane::ApplyOtherTrail(const TemplateRef& trail) {
    CancelInvoke("OtherTrailEnd");
    _looks.UseOtherTrail(trail, _flight.driveState == DriveState::FastDriving);
    Invoke("OtherTrailEnd", _looks.tuning.otherTrailTime);
}

void PlayerPlane::OtherTrailEnd() { _looks.EndOtherTrail(_flight.driveState == DriveState::FastDriving); }

// ---- take-off and landing -----------------------------------------------------------------------
// Both steer the plane only through its own states and tweens, and the camera through its
// offset fields.

Routine PlayerPlane::TakeOff() {
    MgrAudio* audio = App::Audio();
    SetControlMode(ControlMode::SystemControl);
    SetDriveState(DriveState::FastDriving);  // not under the child's control yet: no engine sound change
    if (audio) audio->PlayTracked(startFlightAudioName, false, _looks.tuning.engineVolume, 1);
    co_await WaitSeconds(kTakeOff.engineStart);

    if ((audio = App::Audio())) audio->PlayTracked(highFlightAudioName, true, _looks.tuning.engineVolume, 1);
    co_await WaitSeconds(kTakeOff.runUp);

    // Nose up while accelerating along its own x axis: the plane climbs off the runway.
    TweenArgs climb;
    climb.amount = Vec3(0, 0, kTakeOff.climbAngle);
    climb.time = kTakeOff.climbTime;
    climb.ease = EaseType::Linear;
    climb.space = TweenSpace::World;
    ParamTween::RotateTo(gameObject(), climb);
    co_await WaitSeconds(kTakeOff.wheelsUp);

    SetWheelState(WheelState::FoldIn);
    if (_cameraFollow) _cameraFollow->offsetRatio = kAirFollowRatio;
    co_await WaitSeconds(kTakeOff.handOver);

    if (_cameraFollow) _cameraFollow->offset = kAirFollowOffset;
    SetControlMode(ControlMode::PlayerControl);
    SetDriveState(isFingerDown ? DriveState::FastDriving : DriveState::SelfDriving);
}

Routine PlayerPlane::Land() {
    if (auto* pop = GetComponent<PlanePOPManage>()) pop->StartRoutine(pop->ReleaseAll());
    co_await WaitSeconds(kLandingStep);

    const float side = planeBodyObject ? planeBodyObject->localScale().y : 1.0f;
    onLanding.Invoke(*this, LandingStage::RunwayDue, side);
    SetDriveState(DriveState::DecelerateDriving);
    co_await WaitSeconds(kLandingStep);

    // The engine winds down in one-second steps while the view slides toward the end runway.
    _looks.EffectsStop();
    for (const WindDownStage& stage : kWindDown) {
        _looks.SetPropellerTimeScale(stage.propeller);
        _looks.SetFlyTimeScale(stage.fly);
        if (_cameraFollow) _cameraFollow->offset = Vec3(side * stage.cameraLead, 0, kRunwayFollowOffset.z);
        if (&stage == &kWindDown[std::size(kWindDown) - 1])
            if (MgrAudio* audio = App::Audio()) {
                audio->PlayTracked(downFlightAudioName, false, _looks.tuning.engineVolume, 1);
                audio->StopTracked(idleFlightAudioName);
                audio->StopTracked(highFlightAudioName);
            }
        co_await WaitSeconds(kLandingStep);
    }

    _looks.SetPropellerTimeScale(_looks.tuning.propellerStop);
    _looks.SetFlyTimeScale(_looks.tuning.flyStop);
    onLanding.Invoke(*this, LandingStage::EngineStopped, side);  // the music fades out
    if (_pilot) StartRoutine(_pilot->JumpOut(side));
    // Props no longer react to the landed plane.
    if (planeBodyObject)
        if (auto* body = planeBodyObject->GetComponent<Collider2D>()) body->SetEnabled(false);
}

// ---- turning around -----------------------------------------------------------------------------

Routine PlayerPlane::TurnRoutine(float sign, std::optional<float> tapAngle) {
    const bool tap = tapAngle.has_value();
    if (tap) {
        SetControlMode(ControlMode::LoseControl);
        SetDriveState(DriveState::StopDriving);  // the plane halts and swings round on the spot
    }
    _flight.turning = true;
    if (!tap) co_await WaitSeconds(kTurn.swingBeforeTurn);
    if (tap) {
        TweenArgs args;
        args.amount = Vec3(0, 0, *tapAngle);
        args.time = kTurn.tapTurnTime;
        args.ease = EaseType::Linear;
        args.space = TweenSpace::World;
        ParamTween::RotateTo(gameObject(), args);
    }
    co_await EndOfFrame();
    if (GameObject* trail = _looks.currentTrail())
        MyTween::ScaleTo(trail, float(kTurn.rotateLayerTime), Vec3(1, sign, 1));
    // The whole body turns over at once, fly layer, propeller, wheels and pilot together, along
    // the turning layer's own curve: down to a sliver by halfway, then the mirror image opens
    // out. Turning only the body's layer would leave the other parts full size around a line.
    // The sliver keeps some height, so the body's colliders never lose their area.
    const double flipStart = world().GetTime().time;
    for (;;) {
        const float f = Clamp01(float((world().GetTime().time - flipStart) / kTurn.rotateLayerTime));
        const float half = f < 0.5f ? 2 * f : 2 - 2 * f;  // 0 at either end, 1 halfway
        const float height = 1 - (1 - kTurn.flipSliver) * half * half * (3 - 2 * half);
        if (planeBodyObject)
            planeBodyObject->SetLocalScale(Vec3(1 - kTurn.flipNarrowing * std::sin(glm::pi<float>() * f),
                                                (f < 0.5f ? -sign : sign) * height, 1));
        if (f >= 1) break;
        co_await NextFrame();
    }
    if (planeBodyObject) planeBodyObject->SetLocalScale(Vec3(1, sign, 1));
    co_await EndOfFrame();
    _looks.StartFlyAnimations();
    _flight.turning = false;
    if (tap) {
        _flight.tapTurn = false;
        SetControlMode(ControlMode::PlayerControl);
        SetDriveState(DriveState::SelfDriving);
    }
    co_await WaitSeconds(kTurn.settleTime);
    // A second turn started meanwhile has the pilot react at its own end.
    if (!_flight.turning && _pilot) _pilot->ReactToTurn();
}

SKY_REGISTER_COMPONENT(PlayerPlane, .Method("OtherTrailEnd", &PlayerPlane::OtherTrailEnd)
                                        .Method("EndSpeedBoost", &PlayerPlane::EndSpeedBoost));

}  // namespace sky
