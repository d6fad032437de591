/*
 * Runs the pilot's animations as two lasting modes, idle and drive, with short reactions laid over
 * them. A reaction ends through a named timer that calls KeepDinosaurAction, which resumes
 * whichever mode was last accepted. While _busy is set, mode changes and new reactions are
 * dropped, not queued. JumpOut stands apart: it ignores _busy, cancels the timers and plays a
 * timed sequence of its own.
 */
#include "flight/DinosaurPilot.h"

#include <string>
#include <vector>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "core/helpers/MyTween.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"

namespace sky {

namespace {
// One slot per world. It holds a Ref, so Instance can give null after the pilot is gone, and the
// pilot started last replaces an earlier one.
struct LivePilot final : WorldSystem {
    Ref<DinosaurPilot> pilot;
};
constexpr float kReactionTime = 1.3f;      // joyful and surprised reactions keep the pilot busy this long
constexpr float kTurnReactionTime = 1.43f;
constexpr float kHop = 0.476f;             // one beat of the jump out of the plane
}  // namespace

void DinosaurPilot::Fields(FieldVisitor& v) { v.Field("_SA", _SA); }

DinosaurPilot* DinosaurPilot::Instance(World& world) {
    auto* live = world.GetSystem<LivePilot>();
    return live ? live->pilot.Get() : nullptr;
}

void DinosaurPilot::Start() {
    world().SystemOf<LivePilot>().pilot.Reset(this);
    StartIdle();
}

void DinosaurPilot::StartIdle() {
    if (_busy) return;
    _mode = PilotMode::Idle;
    // Cancelling first keeps repeated calls from stacking sleepy timers. The stand animation is
    // queued, not set, so whatever is playing is not cut off.
    CancelInvoke("DinosaurIdleOther");
    if (_SA) _SA->AddAnimation(0, "idle01_stand", true, 0);
    InvokeRepeating("DinosaurIdleOther", 5, 3);
}

void DinosaurPilot::DinosaurIdleOther() {
    if (!_SA) return;
    _SA->SetAnimation(0, Random::Range(0, 2) == 0 ? "idle04_asleep" : "idle04_asleep2", false);
    _SA->AddAnimation(0, "idle01_stand", true, 0);
}

void DinosaurPilot::StartDrive(bool lookBack) {
    if (_busy) return;
    _mode = PilotMode::Drive;
    CancelInvoke("DinosaurIdleOther");
    if (!_SA) return;
    if (lookBack) {
        _SA->SetAnimation(0, "idle07-backwards", false);
        _SA->AddAnimation(0, "idle01_stand", true, 0);
    } else {
        _SA->SetAnimation(0, "idle01_stand", true);
    }
}

// Setting _busy shields the animation until KeepDinosaurAction clears it 1.3 s later. The idle
// timer must stop too, since DinosaurIdleOther does not look at _busy and would cut in.
void DinosaurPilot::ReactJoyful() {
    if (_busy) return;
    _busy = true;
    CancelInvoke("DinosaurIdleOther");
    if (MgrTool* tool = App::Tool()) tool->DelayCall(0.5f, &DinosaurPilot::PlayHappySound);
    if (_SA) _SA->SetAnimation(0, "idle03_joyful", false);
    Invoke("KeepDinosaurAction", kReactionTime);
}

void DinosaurPilot::ReactSurprised() {
    if (_busy) return;
    _busy = true;
    CancelInvoke("DinosaurIdleOther");
    if (MgrTool* tool = App::Tool()) tool->DelayCall(0.4f, &DinosaurPilot::PlaySurprisedSound);
    if (_SA) _SA->SetAnimation(0, "idle02_suprized", false);
    Invoke("KeepDinosaurAction", kReactionTime);
}

// Leaves _busy unset, so a mode change or a stronger reaction can still replace this one.
void DinosaurPilot::ReactToTurn() {
    if (_busy) return;
    CancelInvoke("DinosaurIdleOther");
    if (Random::Range(0, 3) != 0) {
        if (_SA) _SA->SetAnimation(0, "idle09-dizzy", false);
        if (MgrAudio* audio = App::Audio()) audio->PlayOnce("vertigo" + std::to_string(Random::Range(2, 4)), 1, 1);
    } else {
        if (_SA) _SA->SetAnimation(0, "idle03_joyful2", false);
        if (MgrTool* tool = App::Tool()) tool->DelayCall(0.5f, &DinosaurPilot::PlayTurnHappySound);
    }
    Invoke("KeepDinosaurAction", kTurnReactionTime);
}

void DinosaurPilot::KeepDinosaurAction() {
    // Must be cleared before the calls below, which return at once while the pilot is busy.
    _busy = false;
    if (_mode == PilotMode::Drive)
        StartDrive(false);
    else
        StartIdle();
}

// Paced in beats of 0.476 s once the first fixed step has passed: one beat of preparation, one
// rising, one falling, then the landing sound and a last beat before normal animation speed
// returns, about 1.9 s in all.
Routine DinosaurPilot::JumpOut(float /*side*/) {
    // The routine runs on the plane's component, so this pilot may die first: check after waits.
    Ref<DinosaurPilot> self(this);
    if (_SA) _SA->SetAnimation(0, "idle01_stand", true);
    CancelInvoke("DinosaurIdleOther");
    // A reaction still pending would otherwise put the stand or sleepy animations back in the
    // middle of the jump.
    CancelInvoke("KeepDinosaurAction");
    co_await NextFixedStep();
    if (!self) co_return;

    GameObject* pilot = gameObject();
    // The turn's duck tween may leave a flat z scale, which has no inverse to re-parent with.
    Vec3 s = pilot->localScale();
    if (s.z == 0) pilot->SetLocalScale(Vec3(s.x, s.y, 1));
    pilot->SetParent(nullptr, true);
    Vec3 walkTarget = pilot->position();
    if (Camera* cam = Camera::main()) {
        GameObject* camObj = cam->gameObject();
        // The third value is the distance from the camera to the z = 0 plane, for example 11 for a
        // camera at z = -11. Only the x of the result is used; the landing height is fixed at 0.3.
        // With no main camera the pilot lands where it is.
        Vec3 ground = cam->ScreenToWorldPoint(Vec3(cam->pixelWidth() / 2, cam->pixelHeight(), -camObj->position().z));
        walkTarget = Vec3(ground.x, 0.3f, 0);
    }
    Ref<GameObject> skin = _SA ? _SA->gameObject() : nullptr;
    if (_SA) {
        _SA->timeScale = 0.7f;
        _SA->SetAnimation(0, "idle05_jump", false);
        _SA->AddAnimation(0, "idle05_wave", false, 0);
        _SA->AddAnimation(0, "idle06-daiji", true, 0);
    }
    if (MgrTool* tool = App::Tool()) tool->DelayCall(2, &DinosaurPilot::PlayJumpHappySound);
    co_await WaitSeconds(kHop);
    if (!self) co_return;

    if (skin) {
        // The skin makes the vertical hop while the pilot object travels to walkTarget over two
        // beats, so the two motions add up to an arc. The skin rises 3 and falls 2.5; the short
        // tween after landing takes out the remaining 0.5.
        TweenArgs up;
        up.amount = Vec3(0, 3, 0);
        up.time = kHop;
        up.ease = EaseType::EaseOutSine;
        ParamTween::MoveBy(skin, up);
    }
    MyTween::MoveTo(pilot, kHop * 2, walkTarget, MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("jump_plane", false, 1, 1);
    co_await WaitSeconds(kHop);
    if (!self) co_return;

    if (skin) {
        TweenArgs down;
        down.amount = Vec3(0, -2.5f, 0);
        down.time = kHop;
        down.ease = EaseType::EaseInSine;
        ParamTween::MoveBy(skin, down);
    }
    co_await WaitSeconds(kHop);
    if (!self) co_return;

    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("into_grand", false, 1, 1);
    if (skin) MyTween::MoveTo(skin, 0.2f, Vec3(0), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    co_await WaitSeconds(kHop);
    if (!self) co_return;
    if (_SA) _SA->timeScale = 1;
}

// This and the other sound functions are static and look up the audio manager when they run, so a
// delayed call does not depend on the pilot still existing.
void DinosaurPilot::PlayHappySound() {
    if (MgrAudio* audio = App::Audio()) audio->PlayRandom({"happy1", "happy2", "happy3"}, false);
}

void DinosaurPilot::PlaySurprisedSound() {
    if (MgrAudio* audio = App::Audio()) audio->PlayRandom({"hit_surperse1", "hit_surperse2"}, false);
}

void DinosaurPilot::PlayTurnHappySound() {
    if (MgrAudio* audio = App::Audio()) audio->PlayRandom({"happy1", "happy3"}, false);
}

void DinosaurPilot::PlayJumpHappySound() {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("happy" + std::to_string(Random::Range(1, 4)), 1, 1);
}

// These strings must match the ones given to Invoke, InvokeRepeating and CancelInvoke.
SKY_REGISTER_COMPONENT(DinosaurPilot, .Method("DinosaurIdleOther", &DinosaurPilot::DinosaurIdleOther)
                                          .Method("KeepDinosaurAction", &DinosaurPilot::KeepDinosaurAction));

}  // namespace sky
