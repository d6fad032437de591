/*
 * Supplies the shared alpha, depth and clipping rectangle of a group of widgets. The rectangle
 * lives in the panel's local space; it is turned into world corners and a screen box for a camera,
 * while hit tests bring the world point into local space instead.
 */
#include "ui/UIPanel.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "ui/UIWidget.h"

namespace sky {

void UIPanel::Fields(FieldVisitor& v) {
    v.Field("alpha", alpha, {0, 1});
    v.Field("depth", depth, {-50000, 50000});
    v.Field("clipping", clipping);
    v.Field("clipCenter", clipCenter);
    v.Field("clipSize", clipSize);
}

void UIPanel::SetRect(float x, float y, float w, float h) {
    clipping = true;
    clipCenter = {x, y};
    // Negative sizes become 0, which leaves an empty rectangle rather than an inverted one.
    clipSize = {std::max(0.0f, w), std::max(0.0f, h)};
}

float UIPanel::finalAlpha() const { return UIWidget::InheritedAlpha(*gameObject()); }

UIPanel* UIPanel::Find(const GameObject* object) {
    return object ? object->GetComponentInParent<UIPanel>() : nullptr;
}

std::array<Vec3, 4> UIPanel::worldClipCorners() const {
    Vec2 h = clipSize * 0.5f;
    const GameObject* o = gameObject();
    return {o->TransformPoint({clipCenter.x - h.x, clipCenter.y + h.y, 0}),
            o->TransformPoint({clipCenter.x + h.x, clipCenter.y + h.y, 0}),
            o->TransformPoint({clipCenter.x + h.x, clipCenter.y - h.y, 0}),
            o->TransformPoint({clipCenter.x - h.x, clipCenter.y - h.y, 0})};
}

ScreenRect UIPanel::ScreenClipRect(const Camera& camera) const {
    // Starts inverted, so the first corner sets both bounds. For a rotated panel the resulting box
    // is larger than the rectangle itself.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& c : worldClipCorners()) {
        Vec3 s = camera.WorldToScreenPoint(c);
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Compares distances from the centre with half the size, edges included: with a width of 1024
// around 0, x = 512 is inside and 513 is not. Local z is ignored.
bool UIPanel::Contains(const Vec3& worldPoint) const {
    if (!clipping) return true;
    Vec3 p = gameObject()->InverseTransformPoint(worldPoint);
    Vec2 d = glm::abs(Vec2(p) - clipCenter);
    return d.x <= clipSize.x * 0.5f && d.y <= clipSize.y * 0.5f;
}

// Climbs from the object to the top, so one enabled clipping panel that excludes the point is
// enough to hide it; disabled panels do not clip.
bool UIPanel::IsVisible(const GameObject& object, const Vec3& worldPoint) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto* p : o->GetComponents<UIPanel>())
            if (p->enabled() && !p->Contains(worldPoint)) return false;
    return true;
}

SKY_REGISTER_COMPONENT(UIPanel);

}  // namespace sky
