/*
 * Moves an object in a straight line between two points, in world or parent space.
 */
#include "ui/TweenPosition.h"

#include "engine/core/GameObject.h"

namespace sky {

void TweenPosition::Fields(FieldVisitor& v) {
    UITweener::Fields(v);
    v.Field("from", from);
    v.Field("to", to);
    v.Field("worldSpace", worldSpace);
}

void TweenPosition::OnUpdate(float f, bool) {
    // The factor is not clamped here, so a value outside 0 to 1 goes past the ends.
    Vec3 p = from + (to - from) * f;
    if (worldSpace) gameObject()->SetPosition(p);
    else gameObject()->SetLocalPosition(p);
}

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, const Vec3& position, bool worldSpace) {
    if (!go) return nullptr;
    auto* t = Prepare<TweenPosition>(go, duration);
    t->worldSpace = worldSpace;
    // Must be read in the same space OnUpdate writes, or the object would jump at the start.
    t->from = worldSpace ? go->position() : go->localPosition();
    t->to = position;
    FinishBegin(t, duration);
    return t;
}

SKY_REGISTER_COMPONENT(TweenPosition);

}  // namespace sky
