// A cloud drifting right at its own random speed, wrapping within a fixed local width.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class CloudMove final : public Component {
    SKY_COMPONENT(CloudMove)
public:
    int _MoveWidth = 4096;   // local units; wraps at +-half of it
    float _MinSpeed = 0.01f;  // units per second
    float _MaxSpeed = 0.05f;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    float speed() const { return _speed; }

private:
    float _speed = 0;
};

}  // namespace sky
