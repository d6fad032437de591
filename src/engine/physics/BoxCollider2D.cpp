/*
 * Gives the base class its four corners counter-clockwise from the lower left; a size change asks
 * for new fixtures.
 */
#include "engine/physics/BoxCollider2D.h"

#include <array>

namespace sky {

SKY_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("size", size_);
}

void BoxCollider2D::SetSize(const Vec2& size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::MakeShape(ShapeSink& sink) const {
    // Size (2, 1) at offset (1, 0) spans (0, -0.5) to (2, 0.5).
    const Vec2 h = size_ * 0.5f;
    const Vec2 o = offset();
    const std::array<Vec2, 4> corners{o + Vec2(-h.x, -h.y), o + Vec2(h.x, -h.y), o + Vec2(h.x, h.y), o + Vec2(-h.x, h.y)};
    sink.Polygon(corners);
}

}  // namespace sky
