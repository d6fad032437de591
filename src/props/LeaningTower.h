// The leaning tower: the first pass of the plane knocks it into its famous tilt, for the rest of
// the map.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class ParticleSystem;

class LeaningTower final : public PropReaction {
    SKY_COMPONENT(LeaningTower)
public:
    static constexpr float kTiltDegrees = -5.3f;
    static constexpr float kTiltSeconds = 0.5f;

    Ref<ParticleSystem> _PS;

    LeaningTower();
    void Fields(FieldVisitor& v) override;
    bool tilted() const { return _tilted; }

protected:
    void React(Collider2D*) override;

private:
    bool _tilted = false;
};

}  // namespace sky
