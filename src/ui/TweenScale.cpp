#include "ui/TweenScale.h"

#include "engine/GameObject.h"

namespace sky {

void TweenScale::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
}

void TweenScale::OnUpdate(float f, bool) { gameObject()->SetLocalScale(from + (to - from) * f); }

TweenScale* TweenScale::Begin(GameObject* go, float duration, const Vec3& scale) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenScale>(go, duration);
    t->from = go->localScale();
    t->to = scale;
    FinishBegin(t, duration);
    return t;
}

void TweenPosition::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("worldSpace", worldSpace);
}

void TweenPosition::OnUpdate(float f, bool) {
    Vec3 p = from + (to - from) * f;
    if (worldSpace) gameObject()->SetPosition(p);
    else gameObject()->SetLocalPosition(p);
}

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, const Vec3& position, bool worldSpace) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenPosition>(go, duration);
    t->worldSpace = worldSpace;
    t->from = worldSpace ? go->position() : go->localPosition();
    t->to = position;
    FinishBegin(t, duration);
    return t;
}

void TweenRotation::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
}

void TweenRotation::OnUpdate(float f, bool) {
    gameObject()->SetLocalRotation(glm::slerp(EulerDegrees(from), EulerDegrees(to), f));
}

TweenRotation* TweenRotation::Begin(GameObject* go, float duration, const Quat& rotation) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenRotation>(go, duration);
    t->from = go->localEulerAngles();
    t->to = ToEulerDegrees(rotation);
    FinishBegin(t, duration);
    return t;
}

SKY_REGISTER_COMPONENT(TweenScale);
SKY_REGISTER_COMPONENT(TweenPosition);
SKY_REGISTER_COMPONENT(TweenRotation);

}  // namespace sky
