// A cloud drifting left that wraps from leftPositionX back to rightPositionX. The bounds are x in
// its parent's space (world x for a cloud at the top), so a cloud inside a world strip wraps
// within the strip wherever the strip has jumped to.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class MyCloud final : public Component {
    SKY_COMPONENT(MyCloud)
public:
    int leftPositionX = -20;   // x in the parent's space
    int rightPositionX = 20;   // x in the parent's space
    float speed = 0.5f;        // units per second

    void Fields(FieldVisitor& v) override;
    void Update() override;
};

}  // namespace sky
