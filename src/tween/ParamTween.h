// Parameter-table tweens on any object: rotate-to, rotate-add and move-by over a duration with an
// easing curve, in local or world space, in game time. Each call adds one tween component that
// removes itself when done.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace sky {

enum class EaseType {
    Linear,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInSine, EaseOutSine, EaseInOutSine,
};

enum class TweenSpace { Local, World };

struct TweenArgs {
    Vec3 amount{0, 0, 0};      // move-by offset, rotate-add degrees, or rotate-to Euler angles
    float time = 1;            // seconds
    float delay = 0;           // seconds before it starts
    EaseType ease = EaseType::EaseOutQuad;
    TweenSpace space = TweenSpace::World;
    std::function<void()> onComplete;
};

class ParamTween final : public Component {
    SKY_COMPONENT(ParamTween)
public:
    enum class Kind { MoveBy, RotateTo, RotateAdd };

    static ParamTween* MoveBy(GameObject* target, TweenArgs args);
    static ParamTween* RotateTo(GameObject* target, TweenArgs args);
    static ParamTween* RotateAdd(GameObject* target, TweenArgs args);
    // Stops every parameter tween on the object (without completing them).
    static void Stop(GameObject* target);

    static float Ease(EaseType type, float t);

    void Update() override;

private:
    static ParamTween* Add(GameObject* target, Kind kind, TweenArgs args);
    void Apply(float eased);
    Kind kind_ = Kind::MoveBy;
    TweenArgs args_;
    float elapsed_ = 0;
    bool begun_ = false;
    Vec3 moveOffset_{0};     // along the object's own axes at the start in local space
    float movedSoFar_ = 0;   // eased fraction of moveOffset_ already applied
    Vec3 startEuler_{0};
    Vec3 targetEuler_{0};
};

}  // namespace sky
