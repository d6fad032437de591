// Tween components of the UI toolkit: a value moves from `from` to `to` over `duration` after
// `delay`, shaped by an easing method or a custom curve, once, looping or ping-ponging.
// They run in game time unless ignoreTimeScale is set, so a time scale of 0 holds them.
// Timing: a tween added during a frame runs from that frame's time (its first update counts the
// whole next frame); one restarted by Begin, ResetToBeginning or a first Play runs from its next
// update. The delay counts from that start, and only the time after it moves the tween.
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace sky {

class UITweener : public Component {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };

    Method method = Method::Linear;
    Style style = Style::Once;
    AnimationCurve animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    bool useCurve = false;  // shape with animationCurve instead of method
    float delay = 0;
    float duration = 1;
    bool ignoreTimeScale = false;
    int tweenGroup = 0;

    // Called when a Once tween reaches its end (either end when playing in reverse).
    Event<> onFinished;

    void Fields(FieldVisitor& v) override;

    float tweenFactor() const { return factor_; }
    // 1 playing forward, -1 in reverse.
    float direction() const { return amountPerDelta() < 0 ? -1.0f : 1.0f; }

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    // Jumps to the end in the current direction and applies it.
    void Finish();
    // Applies the value at a factor in [0, 1].
    void Sample(float factor, bool finished);

    // Easing of the methods, for t in [0, 1].
    static float Ease(Method m, float t);

    void Start() override;
    void Update() override;

protected:
    virtual void OnUpdate(float factor, bool finished) = 0;
    // Adds (or reuses) a tweener of type T, sets its duration, restarts it from the beginning:
    // forward, once, linear, no delay, in game time.
    template <class T>
    static T* Prepare(GameObject* go, float duration) {
        T* t = go->GetComponent<T>();
        if (!t) t = go->AddComponent<T>();
        t->started_ = false;
        t->duration = duration;
        t->delay = 0;
        t->ignoreTimeScale = false;
        t->factor_ = 0;
        t->amountPerDelta_ = std::abs(t->amountPerDelta());
        t->style = Style::Once;
        t->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        t->useCurve = false;
        t->method = Method::Linear;
        t->SetEnabled(true);
        return t;
    }
    template <class T>
    static void FinishBegin(T* t, float duration) {
        if (duration <= 0) {
            t->Sample(1, true);
            t->SetEnabled(false);
        }
    }

private:
    float amountPerDelta() const {
        if (duration <= 0) return 1000;
        float mag = 1.0f / duration;
        return amountPerDelta_ < 0 ? -mag : mag;
    }
    float amountPerDelta_ = 1;
    float factor_ = 0;
    bool started_ = false;
    double baseTime_ = 0;  // when it was (re)started; the delay counts from here
    double lastTime_ = 0;  // how far it has run
};

template <>
struct EnumNames<UITweener::Method> {
    static constexpr const char* const names[] = {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"};
    static constexpr int count = 6;
};
template <>
struct EnumNames<UITweener::Style> {
    static constexpr const char* const names[] = {"Once", "Loop", "PingPong"};
    static constexpr int count = 3;
};

}  // namespace sky
