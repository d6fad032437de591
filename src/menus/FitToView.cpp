/*
 * Derives the sprite's size from the camera's view at Start and again in each LateUpdate, so it
 * follows camera and scale changes.
 */
#include "menus/FitToView.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace sky {

void FitToView::Fields(FieldVisitor& v) {
    v.Field("fitWidth", fitWidth);
    v.Field("fitHeight", fitHeight);
    v.Field("inset", inset, {0, 10, "units"});
}

void FitToView::Fit() {
    auto* sprite = GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!sprite || !cam) return;
    float distance = cam->ToCameraSpace(gameObject()->position()).z;
    // At or behind the camera there is no view to fit, so the old size stays.
    if (distance <= 0) return;
    Vec2 half = cam->HalfExtentsAt(distance);
    Vec3 scale = gameObject()->lossyScale();
    // Dividing by the world scale cancels it out: a half width of 8 at scale 2 gives 15.98 / 2 =
    // 7.99.
    if (fitWidth && scale.x != 0) sprite->size.x = std::max(0.0f, 2 * (half.x - inset)) / std::abs(scale.x);
    if (fitHeight && scale.y != 0) sprite->size.y = std::max(0.0f, 2 * (half.y - inset)) / std::abs(scale.y);
    sprite->BoundsChanged();
}

SKY_REGISTER_COMPONENT(FitToView);

}  // namespace sky
