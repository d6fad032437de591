/*
 * Blends between two colours and writes the result through UIColorAccess, with alpha blended along
 * with the tint.
 */
#include "ui/TweenColor.h"

#include "engine/core/GameObject.h"
#include "ui/UIColorAccess.h"

namespace sky {

void TweenColor::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
}

void TweenColor::OnUpdate(float f, bool) { UIColorAccess::Set(*gameObject(), Color::Lerp(from, to, f)); }

TweenColor* TweenColor::Begin(GameObject* go, float duration, const Color& color) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenColor>(go, duration);
    // Read before the first write, so the tween continues from the colour shown; white stands in
    // when there is none.
    t->from = UIColorAccess::Get(*go).value_or(Color::White());
    t->to = color;
    FinishBegin(t, duration);
    return t;
}

SKY_REGISTER_COMPONENT(TweenColor);

}  // namespace sky
