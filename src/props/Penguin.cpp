/*
 * Hops the penguin off its perch once per appearance. The parent object carries it sideways and
 * down while the skeleton object rises and falls within it, which together make the arc.
 * JumpRoutine never rearms the trigger, so the next hop waits for Appear, which also puts both
 * objects back.
 */
#include "props/Penguin.h"

#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "skeleton/SkeletonAnimation.h"
#include "tween/ParamTween.h"

namespace sky {

void Penguin::Fields(FieldVisitor& v) {
    v.Field("penguinObj", penguinObj);
    v.Field("_SA", _SA);
    v.Field("_PS", _PS);
    PropReaction::Fields(v);
}

void Penguin::Begin() {
    if (_SA) _saHome = _SA->gameObject()->localPosition();
}

void Penguin::Appear() {
    PropReaction::Appear();
    // A hop cut short by leaving the view leaves tweens behind; they must not carry on.
    if (penguinObj) {
        if (auto* t = penguinObj->GetComponent<TweenPosition>()) t->SetEnabled(false);
        penguinObj->SetLocalPosition(Vec3(0));
    }
    if (_SA) {
        ParamTween::Stop(_SA->gameObject());
        // The hop's moves are relative, so one stopped halfway would leave an offset that the next
        // hop builds on.
        _SA->gameObject()->SetLocalPosition(_saHome);
    }
    Set(_SA, "pg1", true);
}

void Penguin::React(Collider2D*) { StartRoutine(JumpRoutine()); }

Routine Penguin::JumpRoutine() {
    Set(_SA, "pg2", false);
    TrackedOnce("penguin_jump");
    if (_SA) ParamTween::MoveBy(_SA->gameObject(), {.amount = Vec3(0, 2, 0), .time = 0.66f, .ease = EaseType::EaseOutQuad,
                                                    .space = TweenSpace::Local});
    if (penguinObj)
        MyTween::MoveTo(penguinObj, 1.33f, Vec3(-2.4f, -2, 0), MyTween::Method::EaseIn, MyTween::Style::Once, 0);
    // The fall starts only once the 0.66 s rise is over; up 2 and down 2 bring the skeleton back
    // to its height within the parent.
    co_await WaitSeconds(0.66);
    if (_SA) ParamTween::MoveBy(_SA->gameObject(), {.amount = Vec3(0, -2, 0), .time = 0.66f,
                                                    .ease = EaseType::EaseInCubic, .space = TweenSpace::Local});
    co_await WaitSeconds(0.3);
    // The splash starts at about 0.96 s, while the fall runs on to about 1.32 s.
    if (_PS) _PS->Play();
}

SKY_REGISTER_COMPONENT(Penguin);

}  // namespace sky
