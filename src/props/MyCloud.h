// A cloud drifting left that wraps from leftPositionX back to rightPositionX.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class MyCloud final : public Component {
    SKY_COMPONENT(MyCloud)
public:
    int leftPositionX = -20;   // world x
    int rightPositionX = 20;   // world x
    float speed = 0.5f;        // units per second

    void Fields(FieldVisitor& v) override;
    void Update() override;
};

}  // namespace sky
