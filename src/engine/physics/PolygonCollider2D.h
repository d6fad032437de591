// A closed outline in the object's local space, shifted by the collider's offset. Convex outlines
// of up to 8 points are one Box2D polygon; larger or concave (simple) outlines are split into
// triangles, which still report as one collider.
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace sky {

class PolygonCollider2D final : public Collider2D {
    SKY_COMPONENT(PolygonCollider2D)
public:
    void Fields(FieldVisitor& v) override;

    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void MakeShape(ShapeSink& sink) const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace sky
