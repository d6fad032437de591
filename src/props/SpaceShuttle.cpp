/*
 * Runs a timed launch and puts everything back on the pad afterwards. React starts Launch, a
 * routine that flares the flames, lifts the shuttle, sheds the boosters and fades the loop sound
 * in fixed steps. ResetShuttle runs when the shuttle leaves the view; during a launch it only sets
 * _resetPending, which Launch looks at when it ends. After a launch the trigger comes back on only
 * through ResetShuttle, so there is one launch per reset.
 */
#include "props/SpaceShuttle.h"

#include "core/helpers/MyTween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tween/ParamTween.h"
#include "ui/TweenScale.h"

namespace sky {

// The object has to stay active out of view: Launch must run on there, and Appear does nothing
// that would wake a sleeping shuttle.
SpaceShuttle::SpaceShuttle() { pattern_.sleepOffScreen = false; }

void SpaceShuttle::Fields(FieldVisitor& v) {
    v.Field("fire", fire);
    PropReaction::Fields(v);
    v.Field("parentObj", parentObj);
    v.Field("parts_1", parts_1);
    v.Field("parts_2", parts_2);
}

void SpaceShuttle::React(Collider2D*) {
    PilotJoyful();
    StartRoutine(Launch());
}

void SpaceShuttle::SetLoopVolume(float volume) {
    if (AudioSource* s = _flightLoop.Get()) {
        s->volume = volume;
        s->Refresh();
    }
}

Routine SpaceShuttle::Launch() {
    using M = MyTween::Method;
    using S = MyTween::Style;
    _launching = true;
    TrackedOnce("rocket");
    for (auto& f : fire)
        if (f) TweenScale::Begin(f, 0.3f, Vec3(0.5f, 1.3f, 1));
    co_await WaitSeconds(0.3);
    for (auto& f : fire)
        if (f) TweenScale::Begin(f, 0.3f, Vec3(1, 1, 1));
    co_await WaitSeconds(0.5);
    // Starts 0.8 s into the launch and lasts 10 s, so it ends at 10.8 s, together with the last
    // volume step below.
    MyTween::MoveTo(gameObject(), 10, Vec3(0, 80, 0), M::EaseIn, S::Once, 0);
    co_await WaitSeconds(2.5);
    _flightLoop = TrackedLoop("rocket_fly");
    SetLoopVolume(1);
    co_await WaitSeconds(1.5);

    TrackedOnce("rocket_down");
    GameObject* boosters[2] = {parts_1.Get(), parts_2.Get()};
    const float spin[2] = {-180, 180};
    const Vec3 away[2] = {Vec3(10, 20, 0), Vec3(-10, 20, 0)};
    for (int i = 0; i < 2; ++i) {
        if (!boosters[i]) continue;
        // Once off the shuttle, the boosters no longer follow its climb and can move on their own.
        boosters[i]->SetParent(parentObj.Get(), true);
        ParamTween::RotateAdd(boosters[i], {.amount = Vec3(0, 0, spin[i]), .time = 15, .space = TweenSpace::Local});
        MyTween::MoveTo(boosters[i], 2, away[i], M::Linear, S::Once, 0);
    }
    for (std::size_t i = 2; i < fire.size(); ++i)
        if (fire[i]) TweenScale::Begin(fire[i], 2, Vec3(0));
    co_await WaitSeconds(2);
    const Vec3 fall[2] = {Vec3(20, -15, 0), Vec3(-20, -15, 0)};
    for (int i = 0; i < 2; ++i)
        if (boosters[i]) MyTween::MoveTo(boosters[i], 3, fall[i], M::Linear, S::Once, 0);
    // Four steps of 1 s each, after which the loop is stopped from a volume of 0.2 rather than
    // from full.
    for (float volume : {0.8f, 0.6f, 0.4f, 0.2f}) {
        SetLoopVolume(volume);
        co_await WaitSeconds(1);
    }
    if (AudioSource* s = _flightLoop.Get()) s->Stop();
    // Cleared before the reset below, which would otherwise only postpone itself again.
    _launching = false;
    // The pad left the view during the flight: back on it now, unless it is in view again (then
    // at its next leaving).
    if (_resetPending && !OnScreenNow(vr)) ResetShuttle();
    _resetPending = false;
}

void SpaceShuttle::ResetShuttle() {
    // A launch under way runs to its end out of view and resets then; resetting in the middle
    // would leave its tweens carrying the shuttle and boosters off again.
    if (_launching) {
        _resetPending = true;
        return;
    }
    auto still = [](GameObject* o) {
        if (!o) return;
        if (auto* t = o->GetComponent<TweenPosition>()) t->SetEnabled(false);
        if (auto* t = o->GetComponent<TweenScale>()) t->SetEnabled(false);
        ParamTween::Stop(o);
    };
    still(gameObject());
    gameObject()->SetLocalPosition(kPadPosition);
    GameObject* boosters[2] = {parts_1.Get(), parts_2.Get()};
    const Vec3 seats[2] = {kBooster1Position, kBooster2Position};
    for (int i = 0; i < 2; ++i) {
        if (!boosters[i]) continue;
        still(boosters[i]);
        // The parent comes first, since the seat positions are measured from the shuttle.
        boosters[i]->SetParent(gameObject(), false);
        boosters[i]->SetLocalPosition(seats[i]);
        boosters[i]->SetLocalRotation(Quat(1, 0, 0, 0));
    }
    for (auto& f : fire) {
        still(f);
        // Zero size hides the flames until Launch scales them up.
        if (f) f->SetLocalScale(Vec3(0));
    }
    Arm();
}

SKY_REGISTER_COMPONENT(SpaceShuttle);

}  // namespace sky
