/*
 * Turns drive states, turns, wheel moves and hits into animation speeds, tweens, particles, trails
 * and sounds, working on parts that belong to plane_. Those parts are tested before use, so a
 * plane without a back layer, wheel or propeller goes through the same calls. The fly and rotate
 * skeletons swap by alpha, apart from restarting their animations. Two values carry over between
 * calls: the trail now remembered, and the flag that picks which template the next fast drive
 * uses.
 */
#include "flight/PlaneLooks.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/MyTween.h"
#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "flight/PlaneTrail.h"
#include "flight/PlayerPlane.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"

namespace sky {

namespace {

Quat ZRotation(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, Vec3(0, 0, 1)); }

// Alpha 0 hides a layer without deactivating its object; the tint goes back to white at the same
// time.
void TintSkeleton(SkeletonAnimation* sa, float alpha) {
    if (sa) sa->color = Color(1, 1, 1, alpha);
}

// Setup pose, no tracks, then the one animation, on the front layer and the optional back one.
void RestartLayers(SkeletonAnimation* front, SkeletonAnimation* back, const std::string& name, bool loop) {
    for (SkeletonAnimation* sa : {front, back}) {
        if (!sa) continue;
        // The setup pose puts back what the old animation moved and the new one may not touch, and
        // clearing the tracks leaves nothing queued or mixing from before.
        sa->SetToSetupPose();
        sa->ClearTracks();
        sa->SetAnimation(0, name, loop);
    }
}

}  // namespace

void PlaneLooks::Init() {
    TintSkeleton(plane_.planeFlySA.Get(), 1);
    // The rotate layer is hidden and gets no animation here; StartRotateAnimations supplies it.
    TintSkeleton(plane_.planeRotateSA.Get(), 0);
    if (plane_.planeFlySA) plane_.planeFlySA->SetAnimation(0, plane_.sAName.fly, true);
    if (plane_.planeBackFlySA) {
        TintSkeleton(plane_.planeBackFlySA.Get(), 1);
        TintSkeleton(plane_.planeBackRotateSA.Get(), 0);
        plane_.planeBackFlySA->SetAnimation(0, plane_.sAName.fly, true);
    }
}

// ---- drive states -------------------------------------------------------------------------------

void PlaneLooks::PlayEngineSound(DriveState state, ControlMode mode) {
    MgrAudio* audio = App::Audio();
    if (!audio) return;
    // An early return leaves the current engine sound as it is. A stopped plane idles only under
    // system control, and the roar needs the player at the controls, so a scripted fast flight
    // keeps whatever loop was playing.
    if (state == DriveState::StopDriving && mode != ControlMode::SystemControl) return;
    if (state == DriveState::FastDriving && mode != ControlMode::PlayerControl) return;
    // Full speed roars; every other state idles the engine.
    const bool high = state == DriveState::FastDriving;
    const float volume = state == DriveState::DecelerateDriving ? tuning.decelerateVolume : tuning.engineVolume;
    audio->PlayTracked(high ? plane_.highFlightAudioName : plane_.idleFlightAudioName, true, volume, 1);
    // Stopping the other loop keeps the roar and the idle from sounding together.
    audio->StopTracked(high ? plane_.idleFlightAudioName : plane_.highFlightAudioName);
}

void PlaneLooks::ShowDrive(DriveState state) {
    if (state == DriveState::DecelerateDriving) return;  // the landing winds the engine down itself
    const bool cruise = state == DriveState::SelfDriving;
    // The cruise rocking is a ping-pong tween with no end of its own, so stopping or going fast
    // must start a one-shot tween back to 0.
    if (GameObject* body = plane_.planeBodyObject.Get()) {
        if (cruise)  // a gentle rocking that lasts until the next tilt
            MyTween::RotateTo(body, tuning.rockHalfPeriod, ZRotation(tuning.rockAngle), MyTween::Method::EaseInOut,
                              MyTween::Style::PingPong, 0);
        else
            MyTween::RotateTo(body, tuning.levelOffTime, ZRotation(0), MyTween::Method::Linear, MyTween::Style::Once, 0);
    }
    if (state == DriveState::StopDriving) {
        EffectsStop();
        SetPropellerTimeScale(tuning.propellerStop);
        SetFlyTimeScale(tuning.flyStop);
    } else if (cruise) {
        EffectsCruise();
        SetPropellerTimeScale(tuning.propellerCruise);
        SetFlyTimeScale(tuning.flyCruise);
    } else {
        // Only FastDriving gets this far, since decelerating returned at the top.
        EffectsFast();
        SetPropellerTimeScale(tuning.propellerFast);
        SetFlyTimeScale(tuning.flyFast);
    }
}

// Front and back layers get the same rate, so they stay in step.
void PlaneLooks::SetFlyTimeScale(float scale) {
    if (plane_.planeFlySA) plane_.planeFlySA->timeScale = scale;
    if (plane_.planeBackFlySA) plane_.planeBackFlySA->timeScale = scale;
}

void PlaneLooks::SetPropellerTimeScale(float scale) {
    if (plane_.propellerSA) plane_.propellerSA->timeScale = scale;
}

// ---- exhaust and trails -------------------------------------------------------------------------

void PlaneLooks::EndCurrentTrail() {
    // The object is not destroyed here: a PlaneTrail is told to end, and the reference is dropped
    // either way, so a later call cannot end the same trail twice.
    if (GameObject* trail = trail_.Get())
        if (auto* pt = trail->GetComponent<PlaneTrail>()) pt->EndTrail();
    trail_.Reset();
}

void PlaneLooks::MakeTrail(const TemplateRef& trail) {
    // trail_ changes only after a copy has been made, so each early return leaves the earlier
    // trail remembered. An empty reference means no trail is wanted and passes quietly, while a
    // path with no template is logged.
    if (trail.Empty() || !plane_.effectTail) return;
    World& world = plane_.world();
    auto doc = world.FindTemplate(trail.path);
    if (!doc) {
        Log::Warning("PlayerPlane: no trail template " + trail.path);
        return;
    }
    GameObject* copy = SceneLoader::Instantiate(world, *doc, plane_.effectTail.Get());
    if (!copy) return;
    // The template's own placement is overwritten, so the trail sits exactly on effectTail, at the
    // body's scale if there is a body.
    copy->SetLocalPosition(Vec3(0));
    copy->SetLocalRotation(Quat(1, 0, 0, 0));
    copy->SetLocalScale(plane_.planeBodyObject ? plane_.planeBodyObject->localScale() : Vec3(1));
    trail_.Reset(copy);
}

void PlaneLooks::EffectsStop() {
    if (plane_.defaultPS) plane_.defaultPS->Stop();
    EndCurrentTrail();
}

void PlaneLooks::EffectsCruise() {
    if (plane_.defaultPS) plane_.defaultPS->Play();
    EndCurrentTrail();
}

void PlaneLooks::EffectsFast() {
    if (plane_.defaultPS) plane_.defaultPS->Stop();
    // A trail still there from before keeps going; the new one is remembered instead.
    MakeTrail(useOtherTrail_ ? plane_.otherTrail : plane_.defaultTrail);
}

void PlaneLooks::UseOtherTrail(const TemplateRef& trail, bool flyingFast) {
    plane_.otherTrail = trail;
    // In fast flight the trail is swapped at once; otherwise it is just stored, and EffectsFast
    // picks it up through the flag.
    if (flyingFast) {
        EndCurrentTrail();
        MakeTrail(plane_.otherTrail);
    }
    useOtherTrail_ = true;
}

void PlaneLooks::EndOtherTrail(bool flyingFast) {
    plane_.otherTrail = TemplateRef{};
    // A slower plane needs no swap: with the flag cleared, the next EffectsFast makes the default
    // trail.
    if (flyingFast) {
        EndCurrentTrail();
        MakeTrail(plane_.defaultTrail);
    }
    useOtherTrail_ = false;
}

// ---- skeleton layers ----------------------------------------------------------------------------

void PlaneLooks::ShowRotateLayer(bool rotating) {
    const float fly = rotating ? 0.0f : 1.0f;
    TintSkeleton(plane_.planeFlySA.Get(), fly);
    TintSkeleton(plane_.planeBackFlySA.Get(), fly);
    TintSkeleton(plane_.planeRotateSA.Get(), 1 - fly);
    TintSkeleton(plane_.planeBackRotateSA.Get(), 1 - fly);
}

void PlaneLooks::StartRotateAnimations() {
    RestartLayers(plane_.planeRotateSA.Get(), plane_.planeBackRotateSA.Get(), plane_.sAName.rotate, false);
}

void PlaneLooks::StartFlyAnimations() {
    RestartLayers(plane_.planeFlySA.Get(), plane_.planeBackFlySA.Get(), plane_.sAName.fly, true);
}

// ---- wheels -------------------------------------------------------------------------------------

bool PlaneLooks::WheelsSound() const { return plane_.gameObject()->name() != "playerplane_b(Clone)"; }

void PlaneLooks::FoldWheels(bool in) {
    // The plane that WheelsSound excludes still moves its wheels, just without the sound.
    if (MgrAudio* audio = App::Audio(); audio && WheelsSound()) audio->PlayOnce(in ? "retract_wheel" : "relax_wheel", 1, 1);
    TweenArgs args;
    args.time = tuning.wheelFoldTime;
    args.ease = EaseType::EaseInOutSine;
    args.space = TweenSpace::Local;
    // Folded, the front wheel turns back; the back wheel turns back too, or forward for inside folding.
    const float angle = plane_.wheelFoldAngle;
    // Amounts are target angles, not increments, so repeating a fold does not add up. With a fold
    // angle of 80, folding takes the front wheel to -80 and the back one to -80, or to 80 for an
    // inside fold; unfolding takes both to 0.
    const bool inside = plane_._wheelFoldStyle == PlayerPlane::WheelFoldStyle::InsideFold;
    if (plane_.frontWheel) {
        args.amount = Vec3(0, 0, in ? -angle : 0.0f);
        ParamTween::RotateTo(plane_.frontWheel.Get(), args);
    }
    if (plane_.backWheel) {
        // The same args serve both wheels, so time, easing and space match and just the angle is
        // replaced.
        args.amount = Vec3(0, 0, in ? (inside ? angle : -angle) : 0.0f);
        ParamTween::RotateTo(plane_.backWheel.Get(), args);
    }
}

// ---- effects ------------------------------------------------------------------------------------

void PlaneLooks::LightningFlash() {
    if (Animator* anim = plane_.lightningAnim.Get()) {
        // Enabled before Play so the clip can run; nothing here disables it again afterwards.
        if (!anim->enabled()) anim->SetEnabled(true);
        anim->Play("LightningFxAnimation", 0);
    }
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("cloud_hit", 1, 1);
}

void PlaneLooks::WaterSplash() {
    // The upper bound is one past the count so the last clip can come up too: a count of 3 calls
    // Range(1, 4).
    if (MgrAudio* audio = App::Audio())
        audio->PlayOnce("whale_water" + std::to_string(Random::Range(1, tuning.waterSoundCount + 1)), 1, 1);
}

}  // namespace sky
