// One small trigger per surface edge of a Water: a body crossing it, going in or coming out,
// disturbs the surface at the centre of that edge.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class Water;

class WaterDetector final : public Component {
    SKY_COMPONENT(WaterDetector)
public:
    void Awake() override;
    void OnTriggerEnter2D(Collider2D* other) override { Report(other); }
    void OnTriggerExit2D(Collider2D* other) override { Report(other); }

private:
    void Report(Collider2D* other);
    Ref<Water> _water;
};

}  // namespace sky
