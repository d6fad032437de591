/*
 * Gives the base class a circle at its offset; SetRadius turns a negative radius into 0, which
 * yields no fixture.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

namespace sky {

SKY_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("radius", radius_, {0, 1e6f});
}

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    ShapeChanged();
}

void CircleCollider2D::MakeShape(ShapeSink& sink) const { sink.Circle(offset(), radius_); }

}  // namespace sky
