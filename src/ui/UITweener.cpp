/*
 * Advances a factor between 0 and 1 with time, shapes it by a curve or an easing method and passes
 * it to the subclass through OnUpdate. Start, Play and the frame loop all go through Update, which
 * adds only the time since lastTime_, so several calls in one frame do not advance the tween
 * twice. started_ tells whether the time base is set; clearing it makes the next Update or Play
 * begin anew, delay included.
 */
#include "ui/UITweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace sky {

void UITweener::Fields(FieldVisitor& v) {
    v.Field("method", method);
    v.Field("style", style);
    v.Field("animationCurve", animationCurve);
    v.Field("useCurve", useCurve);
    v.Field("delay", delay, {0, 1e6f, "s"});
    v.Field("duration", duration, {0, 1e6f, "s"});
    v.Field("ignoreTimeScale", ignoreTimeScale);
    v.Field("tweenGroup", tweenGroup);
}

// Every method runs from 0 to 1. Halfway, EaseIn gives about 0.29, EaseOut 0.71, EaseInOut 0.5 and
// BounceOut about 0.77.
float UITweener::Ease(Method m, float t) {
    auto bounce = [](float x) {
        if (x < 1 / 2.75f) return 7.5625f * x * x;
        if (x < 2 / 2.75f) { x -= 1.5f / 2.75f; return 7.5625f * x * x + 0.75f; }
        if (x < 2.5f / 2.75f) { x -= 2.25f / 2.75f; return 7.5625f * x * x + 0.9375f; }
        x -= 2.625f / 2.75f;
        return 7.5625f * x * x + 0.984375f;
    };
    constexpr float pi2 = 6.2831853f;
    switch (m) {
        case Method::Linear: return t;
        case Method::EaseIn: return 1 - std::sin(0.5f * pi2 * 0.5f * (1 - t));
        case Method::EaseOut: return std::sin(0.5f * pi2 * 0.5f * t);
        case Method::EaseInOut: return t - std::sin(t * pi2) / pi2;
        case Method::BounceIn: return 1 - bounce(1 - t);
        case Method::BounceOut: return bounce(t);
    }
    return t;
}

void UITweener::Start() {
    if (!started_) {
        // A new tween has been running since this frame began (it was made during the last one).
        const Time& time = world().GetTime();
        double now = ignoreTimeScale ? time.unscaledTime : time.time;
        started_ = true;
        baseTime_ = lastTime_ = now - (ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    }
    Update();
}

void UITweener::Update() {
    const Time& time = world().GetTime();
    float delta = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    double now = ignoreTimeScale ? time.unscaledTime : time.time;
    if (!started_) {
        // Restarted: it runs from now.
        started_ = true;
        baseTime_ = lastTime_ = now;
    }
    // Only the part of this frame after the delay counts, and a frame counts once (Start and
    // Update both land here on the first frame).
    double begin = baseTime_ + delay;
    // With a delay ending at 10.50, a last update at 10.47 and now at 10.52, the step is 0.02 s;
    // for a duration of 2 s that adds 0.01 to the factor.
    float step = std::clamp(float(now - std::max(lastTime_, begin)), 0.0f, delta);
    lastTime_ = now;
    if (now < begin) return;
    factor_ += amountPerDelta() * step;
    if (style == Style::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // The overshoot is reflected: 1.2 becomes 0.8 and the tween runs back. Only the sign
            // of amountPerDelta_ matters, as its size is worked out from duration.
            factor_ = 1 - (factor_ - std::floor(factor_));
            amountPerDelta_ = -std::abs(amountPerDelta_);
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            amountPerDelta_ = std::abs(amountPerDelta_);
        }
    }
    if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
        factor_ = Clamp01(factor_);
        Sample(factor_, true);
        // Switched off before the event, so a handler that calls Play leaves the tween running.
        SetEnabled(false);
        onFinished.Invoke();
    } else {
        Sample(factor_, false);
    }
}

void UITweener::Sample(float factor, bool finished) {
    float v = Clamp01(factor);
    v = useCurve ? animationCurve.Evaluate(v) : Ease(method, v);
    OnUpdate(v, finished);
}

// factor_ is kept, so a change of direction in mid-run turns back from the current value.
void UITweener::Play(bool forward) {
    amountPerDelta_ = forward ? std::abs(amountPerDelta_) : -std::abs(amountPerDelta_);
    const Time& time = world().GetTime();
    double now = ignoreTimeScale ? time.unscaledTime : time.time;
    if (!started_) {
        started_ = true;
        baseTime_ = lastTime_ = now;  // the delay counts from now
    } else if (!enabled()) {
        lastTime_ = now;  // the time spent switched off does not count
    }
    SetEnabled(true);
    Update();
}

// The beginning is factor 1 when playing in reverse. A tween that is switched off stays off until
// Play.
void UITweener::ResetToBeginning() {
    started_ = false;
    factor_ = amountPerDelta() < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

// Applies the end value and stops without invoking onFinished.
void UITweener::Finish() {
    factor_ = amountPerDelta() < 0 ? 0.0f : 1.0f;
    Sample(factor_, true);
    SetEnabled(false);
}

}  // namespace sky
