// Floating settings of a body that a Water carries: a box (centre and height in the body's own
// space) whose part under the rest surface gives lift, plus an optional up-and-down sway.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class FloatingObject final : public Component {
    SKY_COMPONENT(FloatingObject)
public:
    Vec2 _Center{0, 0};      // centre of the floating box, body-local
    Vec2 _Size{0, 0};        // size of the floating box; its height is used
    float _Density = 1;      // buoyancy divisor: higher floats lower
    float _SinikDepth = 0;   // extra depth the body sinks to, units
    bool _FixRotation = false;
    bool useSway = false;
    float _SwayRange = 0.1f; // depth range of the swing, units
    float _SwaySpeed = 0.2f; // swings per second

    void Fields(FieldVisitor& v) override;

    Vec3 WorldCenter() const;
};

}  // namespace sky
