// Drags the first segment of a Rope to the pointer: the segment's body becomes kinematic and is
// moved to the pointer's world position every frame, pulling the rest of the chain after it, for
// as long as a finger that went down on the rope stays down. Taps and steering elsewhere leave
// the rope alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class Rope;

class DragRopeWithMouse final : public Component {
    SKY_COMPONENT(DragRopeWithMouse)
public:
    Ref<Rope> rope;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // World units from a segment that a finger may go down and still take the rope.
    static constexpr float kGrabRadius = 1.0f;

private:
    Vec3 PointerOnRopePlane() const;
    bool OnRope(Vec3 point) const;
    Ref<GameObject> _firstSegment;
    bool _held = false;
};

}  // namespace sky
