/*
 * Hands the shape sink an outline shifted by the collider's offset, working on a copy so the
 * stored points stay unshifted; fewer than three points give no shape.
 */
#include "engine/physics/PolygonCollider2D.h"

namespace sky {

SKY_REGISTER_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("points", points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::MakeShape(ShapeSink& sink) const {
    if (points_.size() < 3) return;
    std::vector<Vec2> shifted(points_);
    for (Vec2& p : shifted) p += offset();
    sink.Polygon(shifted);
}

}  // namespace sky
