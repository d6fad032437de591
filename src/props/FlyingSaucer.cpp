/*
 * Plays one timed routine that carries a sign's letters off or brings them back. Begin records
 * where the letters belong, React picks the direction from _lettersTaken, and Fly flips that flag
 * near its end, so successive runs alternate. Fly's waits line up with the tweens it starts, so
 * durations and waits have to be changed together.
 */
#include "props/FlyingSaucer.h"

#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "tween/ParamTween.h"
#include "ui/TweenScale.h"

namespace sky {

void FlyingSaucer::Fields(FieldVisitor& v) {
    v.Field("saucer", saucer);
    v.Field("lightFx", lightFx);
    v.Field("hollywood", hollywood);
    PropReaction::Fields(v);
}

void FlyingSaucer::Begin() {
    _letterHomes.clear();
    // An empty slot still gets an entry, which keeps _letterHomes in step with hollywood by index.
    for (auto& letter : hollywood) _letterHomes.push_back(letter ? letter->localPosition() : Vec3(0));
}

void FlyingSaucer::React(Collider2D*) { StartRoutine(_lettersTaken ? GiveBack() : Abduct()); }

// The first letter moves after 0.2 + 0.8 + 0.3 = 1.3 s. With nine letters the whole run takes
// about 11 s: 1.3, then 9 x 0.6, then 0.3 + 1 + 3.
Routine FlyingSaucer::Fly(bool giveBack) {
    using M = MyTween::Method;
    using S = MyTween::Style;
    if (saucer) MyTween::MoveTo(saucer, 1, Vec3(-9, 8, 0), M::EaseInOut, S::Once, 0);
    TrackedOnce("ufo_in");
    co_await WaitSeconds(0.2);
    TrackedLoop("ufo");
    co_await WaitSeconds(0.8);
    TrackedOnce("ufo_move");
    if (lightFx) TweenScale::Begin(lightFx, 0.3f, Vec3(1, 1, 1));
    co_await WaitSeconds(0.3);

    TrackedOnce("ufo_hollywood");
    if (lightFx) {
        if (giveBack)
            ParamTween::RotateTo(lightFx, {.amount = Vec3(0, 0, -15), .time = 0.2f, .space = TweenSpace::Local});
        else
            TweenRotation::Begin(lightFx, 0.2f, EulerDegrees(Vec3(0, 0, 6)));
    }
    // The sweep lasts 6 s, the time ten letters take at 0.6 s each.
    if (saucer) MyTween::MoveTo(saucer, 6, Vec3(3.5f, 8, 0), M::Linear, S::Once, 0);
    for (std::size_t i = 0; i < hollywood.size(); ++i) {
        GameObject* letter = hollywood[i].Get();
        if (letter) {
            if (giveBack) {
                // The homes are local positions, so the letter goes back under the prop before its
                // tween starts.
                letter->SetParent(gameObject(), true);
                TweenPosition::Begin(letter, 1, _letterHomes[i]);
                TweenScale::Begin(letter, 1, Vec3(1, 1, 1));
                ParamTween::RotateTo(letter, {.amount = Vec3(0), .time = 1, .space = TweenSpace::Local});
            } else if (saucer) {
                // As a child of the saucer, a letter heading for local zero follows it while it
                // moves.
                letter->SetParent(saucer, true);
                TweenPosition::Begin(letter, 1, Vec3(0));
                TweenScale::Begin(letter, 1, Vec3(0));
                // The upper bound is excluded, so the turn is between -90 and 80 degrees in steps
                // of 10.
                float spin = 10.0f * Random::Range(-9, 9);
                ParamTween::RotateAdd(letter, {.amount = Vec3(0, 0, spin), .time = 1, .space = TweenSpace::Local});
            }
        }
        // Empty slots wait too, so the rhythm does not change.
        co_await WaitSeconds(kLetterInterval);
    }

    if (lightFx) {
        TweenScale::Begin(lightFx, 0.3f, Vec3(0, 1, 1));
        ParamTween::RotateTo(lightFx, {.amount = Vec3(0), .time = giveBack ? 0.3f : 0.2f, .space = TweenSpace::Local});
    }
    co_await WaitSeconds(0.3);
    if (saucer) MyTween::MoveTo(saucer, 1, Vec3(-2, 10, 0), M::EaseInOut, S::Once, 0);
    _lettersTaken = !giveBack;
    co_await WaitSeconds(1);
    StopTracked("ufo");
    TrackedOnce("ufo_away");
    co_await WaitSeconds(3);
    // Comes last, so that the prop is made ready again after the saucer has left and _lettersTaken
    // is settled.
    Arm();
}

SKY_REGISTER_COMPONENT(FlyingSaucer);

}  // namespace sky
