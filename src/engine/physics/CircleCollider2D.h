// A circle around the collider's offset. Under a non-uniform scale it keeps round, with the
// radius scaled by the larger of the object's x and y scale.
#pragma once

#include "engine/physics/Collider2D.h"

namespace sky {

class CircleCollider2D final : public Collider2D {
    SKY_COMPONENT(CircleCollider2D)
public:
    void Fields(FieldVisitor& v) override;

    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void MakeShape(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace sky
