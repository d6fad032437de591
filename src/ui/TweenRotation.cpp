/*
 * Turns an object between two rotations kept as Euler angles but blended as quaternions.
 */
#include "ui/TweenRotation.h"

#include "engine/core/GameObject.h"

namespace sky {

void TweenRotation::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
}

void TweenRotation::OnUpdate(float f, bool) {
    // slerp takes the shorter arc: 0 to 270 about one axis turns 90 the other way, and 0 to 360
    // does not turn.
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

SKY_REGISTER_COMPONENT(TweenRotation);

}  // namespace sky
