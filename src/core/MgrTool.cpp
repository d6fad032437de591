/*
 * Runs delayed actions, calls at random intervals and scale animations. Delays and animation steps
 * are routines, while repeating calls are counted in Update, so cancelling has to deal with both.
 * Pops and bounces share one list of scale holds: an animation takes a hold with a fresh id, tests
 * it before its next step and stops once another animation has claimed the object.
 */
#include "core/MgrTool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "gestures/GestureInput.h"
#include "tween/ParamTween.h"
#include "ui/TweenScale.h"

namespace sky {

void MgrTool::DelayCall(float seconds, std::function<void()> action) {
    StartRoutine(WaitThenRun(seconds, std::move(action)));
}

Routine MgrTool::WaitThenRun(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    if (action) action();
}

void MgrTool::RunAtEndOfFrame(std::function<void()> action) { StartRoutine(EndOfFrameThenRun(std::move(action))); }

Routine MgrTool::EndOfFrameThenRun(std::function<void()> action) {
    co_await EndOfFrame();
    if (action) action();
}

// Actions still waiting are dropped without being run, including the done action of a drop in
// progress. The tweens are switched off one by one because stopping the routines would only
// prevent the next step, not the one now playing.
void MgrTool::CancelAllDelays() {
    _repeatingCalls.clear();
    // A bounce or pop cut short stays at the scale it has reached: its tween stops with it.
    for (ScaleHold& hold : _scaleHolds)
        if (GameObject* target = hold.target.Get())
            for (auto* t : target->GetComponents<TweenScale>()) t->SetEnabled(false);
    _scaleHolds.clear();
    StopAllRoutines();
}

// An object has at most one entry, so a takeover changes the id in place: the earlier holder's id
// no longer matches, while the rest scale first measured is kept. If an object resting at 1 is at
// 1.3 mid-bounce, the newcomer still gets 1. Ids count up from 1, so 0 matches no hold. The target
// must not be null.
int MgrTool::HoldScale(GameObject* target, Vec3& rest) {
    // A routine that finds its target gone ends without releasing its hold, so entries of
    // destroyed objects are cleared here.
    std::erase_if(_scaleHolds, [](const ScaleHold& h) { return !h.target; });
    for (ScaleHold& hold : _scaleHolds)
        if (hold.target.Get() == target) {
            rest = hold.rest;
            return hold.id = ++_nextHold;
        }
    rest = target->localScale();
    _scaleHolds.push_back({Ref<GameObject>(target), rest, ++_nextHold});
    return _nextHold;
}

bool MgrTool::Holds(int id) const {
    return std::any_of(_scaleHolds.begin(), _scaleHolds.end(), [id](const ScaleHold& h) { return h.id == id; });
}

// An id that has been taken over matches nothing, so a late release cannot drop the newer hold.
void MgrTool::ReleaseScale(int id) {
    std::erase_if(_scaleHolds, [id](const ScaleHold& h) { return h.id == id; });
}

// The count starts at a random point below min, so calls added together do not fire in step. With
// min 2 and max 4, a start of 1.5 and an interval of 3 give a first call after about 1.5 seconds.
void MgrTool::AddRepeatingCall(GameObject* owner, std::function<void()> action, float min, float max) {
    _repeatingCalls.push_back({Ref<GameObject>(owner), std::move(action), {}, Random::Range(0.0f, min),
                               Random::Range(min, max), min, max});
}

void MgrTool::AddRepeatingCall(GameObject* owner, std::function<void(float)> action, float min, float max) {
    _repeatingCalls.push_back({Ref<GameObject>(owner), {}, std::move(action), Random::Range(0.0f, min),
                               Random::Range(min, max), min, max});
}

void MgrTool::Update() {
    if (_repeatingCalls.empty()) return;
    std::erase_if(_repeatingCalls, [](const RepeatingCall& c) { return !c.owner; });
    const float dt = world().GetTime().deltaTime;
    // Index loop: an action may add calls.
    for (std::size_t i = 0; i < _repeatingCalls.size(); ++i) {
        // This reference is good only until the action runs, since an added call can move the
        // vector's storage. The actions are therefore copied, and the next interval and count are
        // stored before either is called.
        RepeatingCall& c = _repeatingCalls[i];
        if (c.elapsed > c.interval) {
            float interval = c.interval;
            auto action = c.action;
            auto valued = c.valuedAction;
            c.interval = Random::Range(c.min, c.max);
            c.elapsed = 0;
            if (action) action();
            // Receives the interval that has just run out, not the newly drawn one.
            if (valued) valued(interval);
        } else {
            c.elapsed += dt;
        }
    }
}

// The factor applies to the rest scale, so pops do not build up: with rest 1 and factor 1.2, a
// second pop during the first aims at 1.2 again, not 1.44.
void MgrTool::PopScale(GameObject* target, float duration, float factor) {
    if (!target) return;
    for (auto* t : target->GetComponents<TweenScale>()) world().DestroyImmediate(t);
    Vec3 s;
    int hold = HoldScale(target, s);
    TweenScale::Begin(target, duration, s * factor);
    StartRoutine(PopBack(Ref<GameObject>(target), duration, s, hold));
}

// The way back starts after a fixed 0.1 seconds, so a longer duration is turned round before it
// reaches full size. The hold is kept until the return has finished, so that an animation starting
// meanwhile still learns the true rest scale.
Routine MgrTool::PopBack(Ref<GameObject> target, float duration, Vec3 scale, int hold) {
    co_await WaitSeconds(0.1);
    if (!target || !Holds(hold)) co_return;
    TweenScale::Begin(target, duration, scale);
    co_await WaitSeconds(duration);
    ReleaseScale(hold);
}

namespace {
const std::vector<std::pair<float, float>> kBounce = {{1.3f, 0.1f}, {0.9f, 0.09f}, {1.2f, 0.08f},
                                                      {1.0f, 0.07f}, {1.05f, 0.06f}, {1.0f, 0.05f}};
const std::vector<std::pair<float, float>> kBounceSoft = {{1.1f, 0.1f}, {0.9f, 0.09f}, {1.05f, 0.08f}, {1.0f, 0.07f}};
}  // namespace

// Within the guard time only a repeat on the same object is ignored; another object bounces at
// once. BounceSoft shares the record of the last bounce but ignores a press on whichever object.
void MgrTool::Bounce(GameObject* target, float delay) {
    if (!target) return;
    double now = world().GetTime().time;
    if (bouncedOnce_ && _lastBounced.Get() == target && now - _lastBounceTime < kBounceGuard) return;
    _lastBounced.Reset(target);
    _lastBounceTime = now;
    bouncedOnce_ = true;
    // The hard bounce measures the scale after its delay.
    StartRoutine(BounceSteps(Ref<GameObject>(target), delay, kBounce, false));
}

void MgrTool::BounceSoft(GameObject* target, float delay) {
    if (!target) return;
    double now = world().GetTime().time;
    if (bouncedOnce_ && now - _lastBounceTime < kBounceGuard) return;
    _lastBounced.Reset(target);
    _lastBounceTime = now;
    bouncedOnce_ = true;
    StartRoutine(BounceSteps(Ref<GameObject>(target), delay, kBounceSoft, true));
}

// With claimFirst the hold is taken before the delay, which ends an older animation early;
// otherwise that one may play on until the delay is over. A soft bounce that loses its hold while
// waiting stops at its first step.
Routine MgrTool::BounceSteps(Ref<GameObject> target, float delay, std::vector<std::pair<float, float>> steps,
                             bool claimFirst) {
    Vec3 s{1};
    int hold = claimFirst && target ? HoldScale(target, s) : 0;
    co_await WaitSeconds(delay);
    if (!target) co_return;
    // The hard bounce takes the object over once its delay has passed.
    if (!claimFirst) hold = HoldScale(target, s);
    for (auto [multiple, seconds] : steps) {
        if (!target || !Holds(hold)) co_return;  // the button went away, or a newer bounce took it
        TweenScale::Begin(target, seconds, s * multiple);
        co_await WaitSeconds(seconds);
    }
    ReleaseScale(hold);
}

void MgrTool::DropIntoParent(GameObject* parent, GameObject* item, GameObject* hopper, float hopHeight, float duration,
                             float delay, std::function<void()> done) {
    StartRoutine(DropSequence(Ref<GameObject>(parent), Ref<GameObject>(item), Ref<GameObject>(hopper), hopHeight,
                              duration, delay, std::move(done)));
}

// Takes delay plus duration in all: the item moves for the whole duration while the hopper rises
// for one half and comes down for the other. Objects are tested again after each wait, and done
// runs even if they have gone.
Routine MgrTool::DropSequence(Ref<GameObject> parent, Ref<GameObject> item, Ref<GameObject> hopper, float hopHeight,
                              float duration, float delay, std::function<void()> done) {
    co_await WaitSeconds(delay);
    if (item && parent) {
        item->SetParent(parent, true);
        TweenPosition::Begin(item, duration, Vec3(0, 0, 0));
    }
    if (hopper)
        ParamTween::MoveBy(hopper, {Vec3(0, hopHeight, 0), duration / 2, 0, EaseType::EaseOutQuad, TweenSpace::Local});
    co_await WaitSeconds(duration / 2);
    if (hopper)
        ParamTween::MoveBy(hopper, {Vec3(0, -hopHeight, 0), duration / 2, 0, EaseType::EaseInCubic, TweenSpace::Local});
    co_await WaitSeconds(duration / 2);
    if (done) done();
}

// max itself is not drawn: min 2, max 5 and except 3 give 2 or 4. The early return keeps the loop
// from running forever when except is the only value, and returns except in that case.
int MgrTool::RandomIntExcept(int min, int max, int except) {
    if (max - min < 1 || (max - min == 1 && min == except)) return min;  // no other value to draw
    int v;
    do v = Random::Range(min, max);
    while (v == except);
    return v;
}

// A false flag leaves gesture input as it is; it does not switch it on. EnableGestures treats
// false the same way.
void MgrTool::DisableGestures(bool flag) {
    if (!flag) return;
    if (auto* g = world().FindObjectOfType<GestureInput>(true); g && g->enabled()) g->SetEnabled(false);
}

void MgrTool::EnableGestures(bool flag) {
    if (!flag) return;
    if (auto* g = world().FindObjectOfType<GestureInput>(true); g && !g->enabled()) g->SetEnabled(true);
}

SKY_REGISTER_COMPONENT(MgrTool);

}  // namespace sky
