// Drags the first segment of a Rope to the pointer: the segment's body becomes kinematic and is
// moved to the pointer's world position every frame, pulling the rest of the chain after it.
#pragma once

#include "engine/core/Component.h"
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

private:
    Ref<GameObject> _firstSegment;
};

}  // namespace sky
