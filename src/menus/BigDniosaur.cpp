/*
 * Plays one-shot animations that fall back to a looping rest pose, some with a sound. Start's
 * routine plays the entrance and then has DinosaurIdleOther called by name at a fixed period,
 * until Cheer cancels it and plays a laugh instead.
 */
#include "menus/BigDniosaur.h"

#include <string>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/core/Random.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

namespace {
constexpr const char* kRest = "1-standby";
}  // namespace

void BigDniosaur::Fields(FieldVisitor& v) { v.Field("_SA", _SA); }

void BigDniosaur::Start() { StartRoutine(Appear()); }

Routine BigDniosaur::Appear() {
    co_await WaitSeconds(0.6);
    Play("3-finger");
    Mumble();
    // The first idle variant comes one full period after the entrance, so 4.6 s after Start, and
    // the next at 8.6 s.
    InvokeRepeating("DinosaurIdleOther", kIdlePeriod, kIdlePeriod);
}

void BigDniosaur::Play(const char* animation) {
    if (!_SA) return;
    _SA->SetAnimation(0, animation, false);
    // Queued on the same track, so the rest loop takes over from the one-shot.
    _SA->AddAnimation(0, kRest, true, 0);
}

void BigDniosaur::Mumble() {
    if (MgrAudio* audio = App::Audio())
        audio->PlayTracked("dino_mouth" + std::to_string(Random::Range(1, 5)), false, 1, 1);
}

void BigDniosaur::DinosaurIdleOther() {
    _lastIdle = MgrTool::RandomIntExcept(0, 3, _lastIdle);
    switch (_lastIdle) {
        case 0: Play("1-standby-blink"); break;
        case 1:
            Play("3-finger");
            Mumble();
            break;
        default:
            Play("4-scratch");
            if (MgrAudio* audio = App::Audio()) audio->PlayTracked("dino_head", false, 1, 1);
            break;
    }
}

void BigDniosaur::Cheer() {
    // An idle call still pending would otherwise replace the laugh.
    CancelInvoke("DinosaurIdleOther");
    Play(Random::Range(0, 2) == 0 ? "2-happy" : "2-happy2");
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("dino_laugh", false, 1, 1);
}

SKY_REGISTER_COMPONENT(BigDniosaur, .Method("DinosaurIdleOther", &BigDniosaur::DinosaurIdleOther));

}  // namespace sky
