// One-call tweens of the UI toolkit: each gets (or adds) the object's tween of that kind,
// restarts it from the object's current value to the target and returns it, so a finish handler
// can be attached. They always run in game time: a time scale of 0 holds them. A duration of 0
// or less sets the target at once and leaves the tween disabled.
#pragma once

#include "engine/core/Math.h"
#include "ui/TweenAlpha.h"
#include "ui/TweenColor.h"
#include "ui/TweenPosition.h"
#include "ui/TweenRotation.h"
#include "ui/TweenScale.h"

namespace sky {

class GameObject;

class MyTween {
public:
    using Method = UITweener::Method;
    using Style = UITweener::Style;

    // Local position.
    static TweenPosition* MoveTo(GameObject* go, float duration, const Vec3& position, Method method, Style style,
                                 float delay);
    static TweenPosition* MoveTo(GameObject* go, float duration, const Vec3& position, float delay = 0);
    // Local rotation.
    static TweenRotation* RotateTo(GameObject* go, float duration, const Quat& rotation, Method method, Style style,
                                   float delay);
    static TweenRotation* RotateTo(GameObject* go, float duration, const Quat& rotation, float delay = 0);
    // Local scale.
    static TweenScale* ScaleTo(GameObject* go, float duration, const Vec3& scale, Method method, Style style,
                               float delay);
    static TweenScale* ScaleTo(GameObject* go, float duration, const Vec3& scale, float delay = 0);
    // Colour of a widget (or what UIColorAccess can tint).
    static TweenColor* ColorTo(GameObject* go, float duration, const Color& color, Method method, Style style,
                               float delay);
    static TweenColor* ColorTo(GameObject* go, float duration, const Color& color, float delay = 0);
    // Alpha of a widget or panel (or what UIColorAccess can tint).
    static TweenAlpha* AlphaTo(GameObject* go, float duration, float alpha, Method method, Style style, float delay);
    // AlphaTo, linear and once.
    static TweenAlpha* FadeTo(GameObject* go, float duration, float alpha, float delay = 0);
};

}  // namespace sky
