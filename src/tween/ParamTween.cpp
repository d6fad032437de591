/*
 * Adds a component that moves or turns its object along an easing curve. The factories store the
 * arguments through Add; Update then waits out the delay, samples the start pose once, and hands
 * the eased fraction to Apply each frame. When the time is up it destroys itself and calls
 * onComplete last.
 */
#include "tween/ParamTween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

// Each curve maps 0 to 0 and 1 to 1, so a finished tween lands on its target. The in-out halves
// meet at 0.5.
float ParamTween::Ease(EaseType type, float t) {
    constexpr float halfPi = 1.5707963f;
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::EaseInQuad: return t * t;
        case EaseType::EaseOutQuad: return -t * (t - 2);
        case EaseType::EaseInOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case EaseType::EaseInCubic: return t * t * t;
        case EaseType::EaseOutCubic: { float u = t - 1; return u * u * u + 1; }
        case EaseType::EaseInOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case EaseType::EaseInSine: return 1 - std::cos(t * halfPi);
        case EaseType::EaseOutSine: return std::sin(t * halfPi);
        case EaseType::EaseInOutSine: return -0.5f * (std::cos(2 * halfPi * t) - 1);
    }
    return t;
}

// Nothing is sampled here, and a null or destroyed target gives a null result.
ParamTween* ParamTween::Add(GameObject* target, Kind kind, TweenArgs args) {
    if (!target || target->IsDestroyed()) return nullptr;
    auto* t = target->AddComponent<ParamTween>();
    t->kind_ = kind;
    t->args_ = std::move(args);
    return t;
}

ParamTween* ParamTween::MoveBy(GameObject* target, TweenArgs args) { return Add(target, Kind::MoveBy, std::move(args)); }
ParamTween* ParamTween::RotateTo(GameObject* target, TweenArgs args) { return Add(target, Kind::RotateTo, std::move(args)); }
ParamTween* ParamTween::RotateAdd(GameObject* target, TweenArgs args) { return Add(target, Kind::RotateAdd, std::move(args)); }

void ParamTween::Stop(GameObject* target) {
    if (!target) return;
    for (auto* t : target->GetComponents<ParamTween>()) t->world().DestroyImmediate(t);
}

void ParamTween::Update() {
    GameObject* go = gameObject();
    float dt = world().GetTime().deltaTime;
    if (args_.delay > 0) {
        args_.delay -= dt;
        if (args_.delay > 0) return;
        // The overshoot counts as play time: 0.1 of delay left and a frame of 0.25 start the tween
        // 0.15 seconds in.
        dt = -args_.delay;
    }
    bool local = args_.space == TweenSpace::Local;
    // Sampled after the delay, so the tween starts from wherever the object is by then.
    if (!begun_) {
        begun_ = true;
        moveOffset_ = local ? go->rotation() * args_.amount : args_.amount;
        startEuler_ = local ? go->localEulerAngles() : go->eulerAngles();
        if (kind_ == Kind::RotateTo) {
            // Turn the short way round on each axis.
            targetEuler_ = startEuler_;
            // From 350 to 10 the target becomes 370, a turn of 20 rather than -340.
            for (int i = 0; i < 3; ++i) targetEuler_[i] = startEuler_[i] + DeltaAngle(startEuler_[i], args_.amount[i]);
        } else {
            // The amount is kept whole, so 720 makes two full turns.
            targetEuler_ = startEuler_ + args_.amount;
        }
    }
    elapsed_ += dt;
    // A time of zero or less finishes on the first update after the delay.
    float t = args_.time > 0 ? Clamp01(elapsed_ / args_.time) : 1.0f;
    Apply(Ease(args_.ease, t));
    if (t >= 1) {
        // Moved to the stack because the component, and args_ with it, must not be touched after
        // DestroyImmediate.
        auto done = std::move(args_.onComplete);
        world().DestroyImmediate(this);
        if (done) done();
    }
}

void ParamTween::Apply(float e) {
    GameObject* go = gameObject();
    bool local = args_.space == TweenSpace::Local;
    if (kind_ == Kind::MoveBy) {
        // Moves by what the curve added since the last frame, so a parent moving at the same
        // time carries the object along (a hop on a moving object stays a hop).
        go->Translate(moveOffset_ * (e - movedSoFar_));
        // With an offset of 10, eased values 0.3 and then 0.5 move it by 3 and then 2.
        movedSoFar_ = e;
    } else {
        Vec3 euler = startEuler_ + (targetEuler_ - startEuler_) * e;
        if (local) go->SetLocalEulerAngles(euler);
        else go->SetEulerAngles(euler);
    }
}

SKY_REGISTER_COMPONENT(ParamTween);

}  // namespace sky
