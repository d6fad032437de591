/*
 * Starts tweens of position, rotation, scale, colour and alpha. Each full overload hands the
 * result of the tween type's Begin to Shape, which sets method, style and delay; the short forms
 * call the full one with Linear and Once. Begin runs first, so these settings reach a tween that
 * already has its target and duration, and the same pointer goes back to the caller.
 */
#include "core/helpers/MyTween.h"

#include "engine/core/GameObject.h"

namespace sky {

namespace {

// Writes all four settings on every call, so values left by an earlier use of the same tween
// cannot carry over. A null from Begin comes back as null.
template <class T>
T* Shape(T* t, UITweener::Method method, UITweener::Style style, float delay) {
    if (!t) return nullptr;
    t->method = method;
    t->style = style;
    t->delay = delay;
    t->ignoreTimeScale = false;
    return t;
}

}  // namespace

TweenPosition* MyTween::MoveTo(GameObject* go, float duration, const Vec3& position, Method method, Style style,
                               float delay) {
    return Shape(TweenPosition::Begin(go, duration, position), method, style, delay);
}

// The fourth argument is the delay: MoveTo(go, 0.5f, p, 1) becomes Linear, Once, delay 1, and
// without it the delay is 0.
TweenPosition* MyTween::MoveTo(GameObject* go, float duration, const Vec3& position, float delay) {
    return MoveTo(go, duration, position, Method::Linear, Style::Once, delay);
}

TweenRotation* MyTween::RotateTo(GameObject* go, float duration, const Quat& rotation, Method method, Style style,
                                 float delay) {
    return Shape(TweenRotation::Begin(go, duration, rotation), method, style, delay);
}

TweenRotation* MyTween::RotateTo(GameObject* go, float duration, const Quat& rotation, float delay) {
    return RotateTo(go, duration, rotation, Method::Linear, Style::Once, delay);
}

TweenScale* MyTween::ScaleTo(GameObject* go, float duration, const Vec3& scale, Method method, Style style,
                             float delay) {
    return Shape(TweenScale::Begin(go, duration, scale), method, style, delay);
}

TweenScale* MyTween::ScaleTo(GameObject* go, float duration, const Vec3& scale, float delay) {
    return ScaleTo(go, duration, scale, Method::Linear, Style::Once, delay);
}

TweenColor* MyTween::ColorTo(GameObject* go, float duration, const Color& color, Method method, Style style,
                             float delay) {
    return Shape(TweenColor::Begin(go, duration, color), method, style, delay);
}

TweenColor* MyTween::ColorTo(GameObject* go, float duration, const Color& color, float delay) {
    return ColorTo(go, duration, color, Method::Linear, Style::Once, delay);
}

TweenAlpha* MyTween::AlphaTo(GameObject* go, float duration, float alpha, Method method, Style style, float delay) {
    return Shape(TweenAlpha::Begin(go, duration, alpha), method, style, delay);
}

TweenAlpha* MyTween::FadeTo(GameObject* go, float duration, float alpha, float delay) {
    return AlphaTo(go, duration, alpha, Method::Linear, Style::Once, delay);
}

}  // namespace sky
