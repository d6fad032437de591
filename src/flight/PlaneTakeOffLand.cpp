// The plane's two scripted sequences: the take-off from the start runway and the landing on the
// moving runway. Both steer the plane only through its own states and tweens, and the camera
// through its offset fields.
#include "flight/PlayerPlane.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flight/Camera2DFollow.h"
#include "flight/DinosaurPilot.h"
#include "flight/PlanePOPManage.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"

namespace sky {

Routine PlayerPlane::TakeOff() {
    MgrAudio* audio = App::Audio();
    SetControlMode(ControlMode::SystemControl);
    SetDriveState(DriveState::FastDriving);  // not under the child's control yet: no engine sound change
    if (audio) audio->PlayTracked(startFlightAudioName, false, 0.75f, 1);
    co_await WaitSeconds(0.55);

    if ((audio = App::Audio())) audio->PlayTracked(highFlightAudioName, true, 0.75f, 1);
    co_await WaitSeconds(0.65);

    // Nose up while accelerating along its own x axis: the plane climbs off the runway.
    TweenArgs climb;
    climb.amount = Vec3(0, 0, 30);
    climb.time = 1.7f;
    climb.ease = EaseType::Linear;
    climb.space = TweenSpace::World;
    ParamTween::RotateTo(gameObject(), climb);
    co_await WaitSeconds(0.5);

    SetWheelState(WheelState::FoldIn);
    if (_cameraFollow) _cameraFollow->offsetRatio = Vec3(9, 9, 1);
    co_await WaitSeconds(1.8);

    if (_cameraFollow) _cameraFollow->offset = Vec3(0, 0, -10);
    SetControlMode(ControlMode::PlayerControl);
    SetDriveState(isFingerDown ? DriveState::FastDriving : DriveState::SelfDriving);
}

Routine PlayerPlane::Land() {
    if (auto* pop = GetComponent<PlanePOPManage>()) pop->StartRoutine(pop->ReleaseAll());
    co_await WaitSeconds(1);

    const float side = planeBodyObject ? planeBodyObject->localScale().y : 1.0f;
    onLanding.Invoke(*this, LandingStage::RunwayDue, side);
    SetDriveState(DriveState::DecelerateDriving);
    co_await WaitSeconds(1);

    // The engine winds down in one-second steps while the view slides toward the end runway.
    EffectsStop();
    SetPropellerTimeScale(2);
    SetFlyTimeScale(0.7f);
    if (_cameraFollow) _cameraFollow->offset = Vec3(side * 2, 0, -11);
    co_await WaitSeconds(1);

    SetPropellerTimeScale(1);
    SetFlyTimeScale(0.5f);
    if (_cameraFollow) _cameraFollow->offset = Vec3(side * 3, 0, -11);
    co_await WaitSeconds(1);

    SetPropellerTimeScale(0.5f);
    SetFlyTimeScale(0.3f);
    if (_cameraFollow) _cameraFollow->offset = Vec3(side * 4, 0, -11);
    co_await WaitSeconds(1);

    SetPropellerTimeScale(0.3f);
    SetFlyTimeScale(0.1f);
    if (_cameraFollow) _cameraFollow->offset = Vec3(side * 5, 0, -11);
    if (MgrAudio* audio = App::Audio()) {
        audio->PlayTracked(downFlightAudioName, false, 0.75f, 1);
        audio->StopTracked(idleFlightAudioName);
        audio->StopTracked(highFlightAudioName);
    }
    co_await WaitSeconds(1);

    SetPropellerTimeScale(0);
    SetFlyTimeScale(0);
    onLanding.Invoke(*this, LandingStage::EngineStopped, side);  // the music fades out
    if (_pilot) StartRoutine(_pilot->JumpOut(side));
    // Props no longer react to the landed plane.
    if (planeBodyObject)
        if (auto* body = planeBodyObject->GetComponent<Collider2D>()) body->SetEnabled(false);
}

}  // namespace sky
