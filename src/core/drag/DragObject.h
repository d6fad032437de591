// One finger drags the object on a plane facing the camera; movement along the object's own x and
// y axes is scaled by _DragScale.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class DragObject : public Component {
    SKY_COMPONENT(DragObject)
public:
    Vec2 _DragScale{1, 1};
    Vec3 _CurrentPos{0, 0, 0};  // the latest point where the finger met the drag plane

    void Fields(FieldVisitor& v) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void Pressed(bool down);
    virtual void Dragged(Vec2 delta);
    // Steps shared with the range-limited drag: the world offset of this drag event (zero on the
    // first one after a press), or nullopt when the event is not ours or the ray misses the plane.
    std::optional<Vec3> DragOffset(bool writeCurrent);

    bool started_ = false;
    bool pressed_ = false;
    Vec3 lastHit_{0, 0, 0};
    std::int32_t touchId_ = -1;
    Vec3 planePoint_{0, 0, 0};
    Vec3 planeNormal_{0, 0, -1};
};

}  // namespace sky
