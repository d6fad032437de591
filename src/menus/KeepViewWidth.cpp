/*
 * Widens a perspective camera's field of view whenever its aspect changes. Awake keeps the
 * authored angle and height, and each result is worked out from those, so repeated changes do not
 * add up.
 */
#include "menus/KeepViewWidth.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"

namespace sky {

void KeepViewWidth::Fields(FieldVisitor& v) {
    v.Field("width", width, {0, 1000, "units"});
    v.Field("distance", distance, {0.01f, 1000, "units"});
    v.Field("keepBottom", keepBottom);
}

void KeepViewWidth::Awake() {
    if (auto* cam = GetComponent<Camera>()) authoredFov_ = cam->fieldOfView;
    authoredY_ = gameObject()->localPosition().y;
    Apply();
}

void KeepViewWidth::Apply() {
    auto* cam = GetComponent<Camera>();
    if (!cam || cam->orthographic || distance <= 0) return;
    const float aspect = cam->aspect();
    // The negated test turns away a NaN aspect too.
    if (!(aspect > 0) || aspect == appliedAspect_) return;
    appliedAspect_ = aspect;
    // At 4:3 with the default width and distance: 2 * atan(10.25 / 13.33) is about 75.1 degrees.
    const float needed = 2 * std::atan(width * 0.5f / (distance * aspect)) * 180.0f / 3.14159265f;  // degrees
    cam->fieldOfView = std::clamp(std::max(authoredFov_, needed), 1.0f, 170.0f);
    if (keepBottom) {
        constexpr float kRadians = 3.14159265f / 360.0f;  // half a degree, in radians
        // For a level camera this is how far the bottom edge sank: 10 * (0.769 - 0.577), about 1.9
        // units.
        float rise = distance * (std::tan(cam->fieldOfView * kRadians) - std::tan(authoredFov_ * kRadians));
        Vec3 p = gameObject()->localPosition();
        gameObject()->SetLocalPosition({p.x, authoredY_ + rise, p.z});
    }
}

SKY_REGISTER_COMPONENT(KeepViewWidth);

}  // namespace sky
