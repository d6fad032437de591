#include "flight/PlayerPlane.h"

#include <cmath>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/helpers/MyTween.h"
#include "core/relays/Collider2DEvent.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "flight/Camera2DFollow.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlaneTrail.h"
#include "gestures/GestureInput.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"
#include "ui/UIEventSystem.h"

namespace sky {

namespace {
// Flight tuning. Speed changes are per physics step, not per second.
constexpr float kCruiseAccelPerStep = 1.0f;
constexpr float kFastAccelPerStep = 0.5f;
constexpr float kDecelPerStep = 0.06f;
constexpr float kGuardBand = 8;           // guards act this close to the floor or ceiling (units)
constexpr float kLimitBeyond = 0.1f;      // limit lines aim just past the floor/ceiling
constexpr float kGuardOffsetPx = 400;     // limit point ahead of the screen centre (pixels)
constexpr float kLandingOffsetPx = 500;
constexpr float kGuardSnapDegPerSec = 100;
constexpr float kWheelsUpHeight = 4;      // wheels fold above this, tap turns only above it
constexpr float kTapTime = 0.2f;          // s; a longer hold is not a tap
// Hold time is summed from float physics steps; ten steps of 0.02 must still count as 0.2 s.
constexpr float kTapSlack = 1e-4f;
// A nose set to 105 degrees reads back as 104.99999 through the rotation; the dead-zone edges
// must still count.
constexpr float kAngleSlack = 1e-3f;
constexpr float kSpeedBoost = 15;
constexpr float kSpeedBoostTime = 0.6f;
constexpr float kOtherTrailTime = 10;

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat ZRotation(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 0, 1)); }

// Depth of the z = 0 plane in front of the camera.
float DepthOfGround(const Camera& cam) { return -cam.gameObject()->position().z; }
}  // namespace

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
    InitFlight();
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

void PlayerPlane::InitFlight() {
    _controlMode = ControlMode::LoseControl;
    SetDriveState(DriveState::StopDriving);
    TintSkeleton(planeFlySA.Get(), 1);
    TintSkeleton(planeRotateSA.Get(), 0);
    if (planeFlySA) planeFlySA->SetAnimation(0, sAName.fly, true);
    if (planeBackFlySA) {
        TintSkeleton(planeBackFlySA.Get(), 1);
        TintSkeleton(planeBackRotateSA.Get(), 0);
        planeBackFlySA->SetAnimation(0, sAName.fly, true);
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
    if (_controlMode == ControlMode::PlayerControl) SetDriveState(DriveState::FastDriving);
}

void PlayerPlane::OnFingerUp(const FingerEvent& e) {
    isFingerDown = false;
    if (IgnoresTouch(e.position) || _controlMode != ControlMode::PlayerControl) return;
    SetDriveState(DriveState::SelfDriving);
    if (_wheelState == WheelState::FoldIn) return;
    // Wheels down on a runway: lifting the finger lands.
    SetControlMode(ControlMode::SystemControl);
    SetDriveState(DriveState::FastDriving);
    _autoLanding = true;
    StartRoutine(Land());
}

// ---- physics step -------------------------------------------------------------------------------

void PlayerPlane::FixedUpdate() {
    const float dt = world().GetTime().fixedDeltaTime;
    Steer(dt);
    Advance(dt);
    ClampHeight();
    if (gameObject()->position().y >= kWheelsUpHeight) SetWheelState(WheelState::FoldIn);
}

void PlayerPlane::Advance(float dt) {
    switch (_driveState) {
        case DriveState::StopDriving: _speed = 0; break;
        case DriveState::SelfDriving: _speed = MoveTowards(_speed, flySpeedRang.x, kCruiseAccelPerStep); break;
        case DriveState::FastDriving: _speed = MoveTowards(_speed, flySpeedRang.y, kFastAccelPerStep); break;
        default: _speed = MoveTowards(_speed, 0, kDecelPerStep); break;
    }
    GameObject* go = gameObject();
    go->SetPosition(go->position() + go->right() * (_speed * dt));
}

void PlayerPlane::ClampHeight() {
    GameObject* go = gameObject();
    Vec3 p = go->position();
    if (p.y <= minHigh) go->SetPosition({p.x, minHigh, 0});
    p = go->position();
    if (p.y >= maxHigh) go->SetPosition({p.x, maxHigh, 0});
}

void PlayerPlane::Steer(float dt) {
    GameObject* go = gameObject();
    _bodyAngle = go->localEulerAngles().z;
    UpdateFlyDirection();

    if (_controlMode == ControlMode::SystemControl) {
        // Scripted: tweens turn the plane, except during the landing glide toward the floor.
        if (!_autoLanding) return;
        LimitLine(_flyDirection == FlyDirection::Left ? -kLandingOffsetPx : kLandingOffsetPx, minHigh - kLimitBeyond);
        _targetAngle = _limitAngle;
    } else if (_controlMode == ControlMode::PlayerControl && _driveState == DriveState::SelfDriving) {
        _targetAngle = _flyDirection == FlyDirection::Right ? 0.0f : 180.0f;
        if (!_tapTurn && !_turning && go->position().y > kWheelsUpHeight && _holdTime > 0 &&
            _holdTime <= kTapTime + kTapSlack && planeNode) {
            float nodeX = planeNode->position().x;
            if (_fingerPoint.x > nodeX && _flyDirection == FlyDirection::Left) {
                _tapTurn = true;
                SetFlyDirection(FlyDirection::Right);
            } else if (_fingerPoint.x < nodeX && _flyDirection == FlyDirection::Right) {
                _tapTurn = true;
                SetFlyDirection(FlyDirection::Left);
            }
        }
        _holdTime = 0;
    } else if (_controlMode == ControlMode::PlayerControl && _driveState == DriveState::FastDriving) {
        AimAtFinger(dt);
        if (go->position().y < minHigh + kGuardBand) GroundGuard(dt);
        if (go->position().y > maxHigh - kGuardBand) CeilingGuard(dt);
    }
    // Anything else keeps the current target.

    go->SetRotation(glm::slerp(go->rotation(), ZRotation(_targetAngle), Clamp01(flyRotSpeed * dt)));
}

void PlayerPlane::UpdateFlyDirection() {
    // Between 75 and 105 and between 255 and 285 degrees the heading holds.
    const float s = kAngleSlack;
    if (_bodyAngle >= 105 - s && _bodyAngle <= 255 + s && !_turning) SetFlyDirection(FlyDirection::Left);
    if ((_bodyAngle >= 285 - s || _bodyAngle <= 75 + s) && !_turning) SetFlyDirection(FlyDirection::Right);
}

void PlayerPlane::LimitLine(float screenOffset, float height) {
    Camera* cam = Camera::main();
    if (!cam) return;
    // The bottom edge of the screen: y = 0 counted from the bottom is the full height from the top.
    _limitScreen = Vec3(cam->pixelWidth() / 2 + screenOffset, cam->pixelHeight(), DepthOfGround(*cam));
    Vec3 world = cam->ScreenToWorldPoint(_limitScreen);
    _limitWorld = Vec3(world.x, height, 0);
    Vec3 from = planeNode ? planeNode->position() : gameObject()->position();
    Vec2 d(_limitWorld.x - from.x, _limitWorld.y - from.y);
    float len = glm::length(d);
    _limitDir = len > 0 ? d / len : Vec2(0, 0);
    _limitAngle = std::atan2(_limitDir.y, _limitDir.x) * kRad2Deg;
}

void PlayerPlane::AimAtFinger(float dt) {
    Camera* cam = Camera::main();
    _holdTime += dt;
    if (!cam) return;
    GestureInput* gestures = GestureInput::Instance();
    if (!gestures) return;
    Vec2 screen = gestures->GetFinger(0).position;  // engine screen pixels, top-left origin
    _fingerScreen = Vec3(screen.x, screen.y, DepthOfGround(*cam));
    _fingerWorld = cam->ScreenToWorldPoint(_fingerScreen);
    _fingerPoint = Vec2(_fingerWorld.x, _fingerWorld.y);
    Vec3 from = planeNode ? planeNode->position() : gameObject()->position();
    Vec2 d(_fingerWorld.x - from.x, _fingerWorld.y - from.y);
    float len = glm::length(d);
    if (len <= 0) return;  // finger exactly on the node: no direction, keep the aim
    _fingerDir = d / len;
    _targetAngle = std::atan2(_fingerDir.y, _fingerDir.x) * kRad2Deg;
}

void PlayerPlane::RotateToward(float targetZ, float maxDelta) {
    GameObject* go = gameObject();
    Vec3 e = go->localEulerAngles();
    go->SetLocalEulerAngles({e.x, e.y, MoveTowards(e.z, targetZ, maxDelta)});
}

void PlayerPlane::GroundGuard(float dt) {
    const float snap = kGuardSnapDegPerSec * dt;
    if (_bodyAngle >= 270 && _bodyAngle < 360) {
        // Nose down heading right: the limit line lies between -90 and 0.
        LimitLine(kGuardOffsetPx, minHigh - kLimitBeyond);
        if (_targetAngle > -180 && _targetAngle < _limitAngle)
            _targetAngle = _limitAngle;
        else if (_targetAngle >= _limitAngle + 180 && _targetAngle <= 180)
            _targetAngle = _limitAngle + 170;  // finger behind and below: loop up, not through the floor
        if (_bodyAngle >= 255 && _bodyAngle <= _limitAngle + 360) RotateToward(_limitAngle + 360, snap);
    } else if (_bodyAngle > 180 && _bodyAngle < 270) {
        // Nose down heading left: the limit line lies between -180 and -90.
        LimitLine(-kGuardOffsetPx, minHigh - kLimitBeyond);
        if (_targetAngle > _limitAngle && _targetAngle < 0)
            _targetAngle = _limitAngle;
        else if (_targetAngle >= 0 && _targetAngle <= _limitAngle + 180)
            _targetAngle = _limitAngle + 190;
        if (_bodyAngle >= _limitAngle + 360 && _bodyAngle <= 285) RotateToward(_limitAngle + 360, snap);
    }
}

void PlayerPlane::CeilingGuard(float dt) {
    const float snap = kGuardSnapDegPerSec * dt;
    if (_bodyAngle > 0 && _bodyAngle <= 90) {
        // Nose up heading right: the limit line lies between 0 and 90.
        LimitLine(kGuardOffsetPx, maxHigh + kLimitBeyond);
        if (_targetAngle > _limitAngle && _targetAngle <= 180)
            _targetAngle = _limitAngle;
        else if (_targetAngle > -180 && _targetAngle <= _limitAngle - 180)
            _targetAngle = _limitAngle - 170;
        if (_bodyAngle >= _limitAngle && _bodyAngle <= 105) RotateToward(_limitAngle, snap);
    } else if (_bodyAngle > 90 && _bodyAngle < 180) {
        // Nose up heading left: the limit line lies between 90 and 180.
        LimitLine(-kGuardOffsetPx, maxHigh + kLimitBeyond);
        if (_targetAngle >= 0 && _targetAngle < _limitAngle)
            _targetAngle = _limitAngle;
        else if (_targetAngle >= _limitAngle - 180 && _targetAngle < 0)
            _targetAngle = _limitAngle - 190;
        if (_bodyAngle >= 75 && _bodyAngle <= _limitAngle) RotateToward(_limitAngle, snap);
    }
}

// ---- states -------------------------------------------------------------------------------------

void PlayerPlane::SetControlMode(ControlMode mode) { _controlMode = mode; }

void PlayerPlane::SetDriveState(DriveState state) {
    if (state == _driveState) return;
    MgrAudio* audio = App::Audio();
    GameObject* body = planeBodyObject.Get();
    switch (state) {
        case DriveState::StopDriving:
            if (audio && _controlMode == ControlMode::SystemControl) {
                audio->PlayTracked(idleFlightAudioName, true, 0.75f, 1);
                audio->StopTracked(highFlightAudioName);
            }
            if (_pilot) _pilot->StartIdle();
            if (body) MyTween::RotateTo(body, 0.5f, ZRotation(0), MyTween::Method::Linear, MyTween::Style::Once, 0);
            EffectsStop();
            SetPropellerTimeScale(0);
            SetFlyTimeScale(0);
            break;
        case DriveState::SelfDriving:
            if (audio) {
                audio->PlayTracked(idleFlightAudioName, true, 0.75f, 1);
                audio->StopTracked(highFlightAudioName);
            }
            if (_pilot) _pilot->StartIdle();
            // A gentle rocking that lasts until the next tilt.
            if (body)
                MyTween::RotateTo(body, 1.111111f, ZRotation(4), MyTween::Method::EaseInOut, MyTween::Style::PingPong, 0);
            EffectsCruise();
            SetPropellerTimeScale(1);
            SetFlyTimeScale(0.6f);
            break;
        case DriveState::FastDriving:
            if (audio && _controlMode == ControlMode::PlayerControl) {
                audio->PlayTracked(highFlightAudioName, true, 0.75f, 1);
                audio->StopTracked(idleFlightAudioName);
            }
            if (_pilot) _pilot->StartDrive(true);
            if (body) MyTween::RotateTo(body, 0.5f, ZRotation(0), MyTween::Method::Linear, MyTween::Style::Once, 0);
            EffectsFast();
            SetPropellerTimeScale(3);
            SetFlyTimeScale(1);
            break;
        case DriveState::DecelerateDriving:
            if (audio) {
                audio->PlayTracked(idleFlightAudioName, true, 1, 1);
                audio->StopTracked(highFlightAudioName);
            }
            break;
    }
    _driveState = state;
}

void PlayerPlane::SetFlyDirection(FlyDirection direction) {
    if (direction == _flyDirection || _turning) return;
    const float sign = direction == FlyDirection::Right ? 1.0f : -1.0f;
    const float angle = direction == FlyDirection::Right ? 0.0f : 180.0f;
    StartRoutine(TurnRoutine(sign, _tapTurn ? std::optional<float>(angle) : std::nullopt));
    _flyDirection = direction;
}

void PlayerPlane::SetWheelState(WheelState state) {
    if (state == _wheelState || _turning) return;
    if (state == WheelState::FoldIn) {
        if (wheelCollider) wheelCollider->SetActive(true);
        FoldWheelsIn();
        if (_cameraFollow) {
            _cameraFollow->offsetRatio = Vec3(9, 9, 1);
            _cameraFollow->offset = Vec3(0, 0, -10);
        }
    } else {
        if (wheelCollider) wheelCollider->SetActive(false);
        FoldWheelsOut();
        if (_cameraFollow) {
            _cameraFollow->offsetRatio = Vec3(9, 9, 0);
            _cameraFollow->offset = Vec3(0, 0, -11);
        }
    }
    _wheelState = state;
}

// ---- operations for props -----------------------------------------------------------------------

void PlayerPlane::SpeedBoost() {
    flySpeedRang += Vec2(kSpeedBoost, kSpeedBoost);
    if (MgrTool* tool = App::Tool()) {
        Ref<PlayerPlane> self(this);
        tool->DelayCall(kSpeedBoostTime, [self] {
            if (self) self->EndSpeedBoost();
        });
    }
}

void PlayerPlane::EndSpeedBoost() { flySpeedRang -= Vec2(kSpeedBoost, kSpeedBoost); }

void PlayerPlane::LightningHit() {
    if (lightningAnim) {
        if (!lightningAnim->enabled()) lightningAnim->SetEnabled(true);
        lightningAnim->Play("LightningFxAnimation", 0);
    }
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("cloud_hit", 1, 1);
}

void PlayerPlane::ApplyOtherTrail(const TemplateRef& trail) {
    otherTrail = trail;
    CancelInvoke("OtherTrailEnd");
    if (_driveState == DriveState::FastDriving) {
        EndCurrentTrail();
        MakeTrail(otherTrail);
    }
    _useOtherTrail = true;
    Invoke("OtherTrailEnd", kOtherTrailTime);
}

void PlayerPlane::OtherTrailEnd() {
    otherTrail = TemplateRef{};
    if (_driveState == DriveState::FastDriving) {
        EndCurrentTrail();
        MakeTrail(defaultTrail);
    }
    _useOtherTrail = false;
}

// ---- looks --------------------------------------------------------------------------------------

void PlayerPlane::EndCurrentTrail() {
    if (GameObject* trail = _trail.Get())
        if (auto* pt = trail->GetComponent<PlaneTrail>()) pt->EndTrail();
    _trail.Reset();
}

void PlayerPlane::MakeTrail(const TemplateRef& trail) {
    if (trail.Empty() || !effectTail) return;
    auto doc = world().FindTemplate(trail.path);
    if (!doc) {
        Log::Warning("PlayerPlane: no trail template " + trail.path);
        return;
    }
    GameObject* copy = SceneLoader::Instantiate(world(), *doc, effectTail.Get());
    if (!copy) return;
    copy->SetLocalPosition(Vec3(0));
    copy->SetLocalRotation(Quat(1, 0, 0, 0));
    copy->SetLocalScale(planeBodyObject ? planeBodyObject->localScale() : Vec3(1));
    _trail.Reset(copy);
}

void PlayerPlane::EffectsStop() {
    if (defaultPS) defaultPS->Stop();
    EndCurrentTrail();
}

void PlayerPlane::EffectsCruise() {
    if (defaultPS) defaultPS->Play();
    EndCurrentTrail();
}

void PlayerPlane::EffectsFast() {
    if (defaultPS) defaultPS->Stop();
    // A trail still there from before keeps going; the new one is remembered instead.
    MakeTrail(_useOtherTrail ? otherTrail : defaultTrail);
}

void PlayerPlane::SetFlyTimeScale(float scale) {
    if (planeFlySA) planeFlySA->timeScale = scale;
    if (planeBackFlySA) planeBackFlySA->timeScale = scale;
}

void PlayerPlane::SetPropellerTimeScale(float scale) {
    if (propellerSA) propellerSA->timeScale = scale;
}

void PlayerPlane::TintSkeleton(SkeletonAnimation* sa, float alpha) {
    if (sa) sa->color = Color(1, 1, 1, alpha);
}

void PlayerPlane::ShowRotateLayer(bool rotating) {
    const float fly = rotating ? 0.0f : 1.0f;
    TintSkeleton(planeFlySA.Get(), fly);
    TintSkeleton(planeBackFlySA.Get(), fly);
    TintSkeleton(planeRotateSA.Get(), 1 - fly);
    TintSkeleton(planeBackRotateSA.Get(), 1 - fly);
}

namespace {
// Setup pose, no tracks, then the one animation, on the front layer and the optional back one.
void RestartLayers(SkeletonAnimation* front, SkeletonAnimation* back, const std::string& name, bool loop) {
    for (SkeletonAnimation* sa : {front, back}) {
        if (!sa) continue;
        sa->SetToSetupPose();
        sa->ClearTracks();
        sa->SetAnimation(0, name, loop);
    }
}
}  // namespace

void PlayerPlane::StartRotateAnimations() {
    RestartLayers(planeRotateSA.Get(), planeBackRotateSA.Get(), sAName.rotate, false);
}

void PlayerPlane::StartFlyAnimations() { RestartLayers(planeFlySA.Get(), planeBackFlySA.Get(), sAName.fly, true); }

void PlayerPlane::FoldWheelsIn() {
    if (MgrAudio* audio = App::Audio(); audio && gameObject()->name() != "playerplane_b(Clone)")
        audio->PlayOnce("retract_wheel", 1, 1);
    TweenArgs args;
    args.time = 0.8f;
    args.ease = EaseType::EaseInOutSine;
    args.space = TweenSpace::Local;
    if (frontWheel) {
        args.amount = Vec3(0, 0, -wheelFoldAngle);
        ParamTween::RotateTo(frontWheel.Get(), args);
    }
    if (backWheel) {
        args.amount = Vec3(0, 0, _wheelFoldStyle == WheelFoldStyle::InsideFold ? wheelFoldAngle : -wheelFoldAngle);
        ParamTween::RotateTo(backWheel.Get(), args);
    }
}

void PlayerPlane::FoldWheelsOut() {
    if (MgrAudio* audio = App::Audio(); audio && gameObject()->name() != "playerplane_b(Clone)")
        audio->PlayOnce("relax_wheel", 1, 1);
    TweenArgs args;
    args.time = 0.8f;
    args.ease = EaseType::EaseInOutSine;
    args.space = TweenSpace::Local;
    args.amount = Vec3(0);
    if (frontWheel) ParamTween::RotateTo(frontWheel.Get(), args);
    if (backWheel) ParamTween::RotateTo(backWheel.Get(), args);
}

void PlayerPlane::OnWheelTrigger(GameObject*, Collider2D* other) {
    if (other && other->gameObject()->CompareTag("PlaneRunway")) SetWheelState(WheelState::FoldOut);
}

void PlayerPlane::OnWaterEvent(TrackEntry&, const SkeletonEvent& e) {
    if (e.name != "begin") return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("whale_water" + std::to_string(Random::Range(1, 4)), 1, 1);
}

// ---- turning around -----------------------------------------------------------------------------

Routine PlayerPlane::TurnRoutine(float sign, std::optional<float> tapAngle) {
    const bool tap = tapAngle.has_value();
    if (tap) {
        SetControlMode(ControlMode::LoseControl);
        SetDriveState(DriveState::StopDriving);  // the plane halts and swings round on the spot
    }
    _turning = true;
    if (!tap) co_await WaitSeconds(0.46);
    if (dinosaurPlayer)
        MyTween::ScaleTo(dinosaurPlayer.Get(), 0.27f, Vec3(0.2f, 0, 0), MyTween::Method::Linear, MyTween::Style::Once, 0);
    if (tap) {
        TweenArgs args;
        args.amount = Vec3(0, 0, *tapAngle);
        args.time = 0.5f;
        args.ease = EaseType::Linear;
        args.space = TweenSpace::World;
        ParamTween::RotateTo(gameObject(), args);
    }
    StartRotateAnimations();
    co_await EndOfFrame();
    if (_trail) MyTween::ScaleTo(_trail.Get(), 0.53f, Vec3(1, sign, 1));
    ShowRotateLayer(true);
    co_await WaitSeconds(0.53);
    ShowRotateLayer(false);
    if (planeBodyObject) planeBodyObject->SetLocalScale(Vec3(1, sign, 1));
    co_await EndOfFrame();
    StartFlyAnimations();
    _turning = false;
    if (tap) {
        _tapTurn = false;
        SetControlMode(ControlMode::PlayerControl);
        SetDriveState(DriveState::SelfDriving);
    }
    co_await WaitSeconds(0.52);
    // A second turn started meanwhile restores the pilot itself.
    if (!_turning) {
        if (dinosaurPlayer)
            MyTween::ScaleTo(dinosaurPlayer.Get(), 0.1f, Vec3(1, 1, 0), MyTween::Method::Linear, MyTween::Style::Once, 0);
        if (_pilot) _pilot->ReactToTurn();
    }
}

SKY_REGISTER_COMPONENT(PlayerPlane, .Method("OtherTrailEnd", &PlayerPlane::OtherTrailEnd)
                                        .Method("EndSpeedBoost", &PlayerPlane::EndSpeedBoost));

}  // namespace sky
