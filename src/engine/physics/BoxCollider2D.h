// An axis-aligned box in the object's local space, centred on the collider's offset.
#pragma once

#include "engine/physics/Collider2D.h"

namespace sky {

class BoxCollider2D final : public Collider2D {
    SKY_COMPONENT(BoxCollider2D)
public:
    void Fields(FieldVisitor& v) override;

    const Vec2& size() const { return size_; }
    void SetSize(const Vec2& size);

protected:
    void MakeShape(ShapeSink& sink) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace sky
