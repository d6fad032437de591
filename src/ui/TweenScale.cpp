/*
 * Scales an object linearly on each axis between two local scales.
 */
#include "ui/TweenScale.h"

#include "engine/core/GameObject.h"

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
    // Starting from the present scale avoids a jump when a tween begins partway through another
    // change.
    t->from = go->localScale();
    t->to = scale;
    FinishBegin(t, duration);
    return t;
}

SKY_REGISTER_COMPONENT(TweenScale);

}  // namespace sky
