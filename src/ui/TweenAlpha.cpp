/*
 * Fades whatever UIColorAccess can tint on the object; Begin sets the two ends and OnUpdate writes
 * the blend between them.
 */
#include "ui/TweenAlpha.h"

#include "engine/core/GameObject.h"
#include "ui/UIColorAccess.h"

namespace sky {

void TweenAlpha::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from, {0, 1});
    v.Field("to", to, {0, 1});
}

void TweenAlpha::OnUpdate(float f, bool) { UIColorAccess::SetAlpha(*gameObject(), Lerp(from, to, f)); }

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenAlpha>(go, duration);
    // An object with no readable alpha starts as fully opaque.
    t->from = UIColorAccess::GetAlpha(*go).value_or(1.0f);
    t->to = alpha;
    FinishBegin(t, duration);
    return t;
}

SKY_REGISTER_COMPONENT(TweenAlpha);

}  // namespace sky
