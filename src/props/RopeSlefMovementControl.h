// Swings the first segment of a Rope sideways by itself: its body becomes kinematic with a
// velocity of (2 sin t, 0), a period of 2 pi seconds and a peak speed of 2 units/s.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class Rope;

class RopeSlefMovementControl final : public Component {
    SKY_COMPONENT(RopeSlefMovementControl)
public:
    Ref<Rope> rope;

    static constexpr float kPeakSpeed = 2;  // units/s

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> _firstSegment;
    float _elapsed = 0;  // s
};

}  // namespace sky
