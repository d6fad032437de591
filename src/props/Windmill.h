// A windmill whose blades blow the plane along: flying through gives a burst of speed and spins
// the blades up to one turn a second; 0.4 s after the plane has left they wind down again to one
// turn in three seconds, 0.1 s of period per frame. Its hum, chosen when it comes into view,
// plays while it is on screen.
#pragma once

#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class TweenRotation;

class Windmill final : public PropReaction {
    SKY_COMPONENT(Windmill)
public:
    Ref<TweenRotation> spinTween;  // spins the blades, looping; its duration is one turn
    bool _fast = false;

    static constexpr float kFastTurn = 1, kSlowTurn = 3;  // s per turn
    static constexpr float kTurnStep = 0.1f;              // s per frame
    static constexpr float kSlowDownDelay = 0.4f;         // s after the plane has left

    Windmill();
    void Fields(FieldVisitor& v) override;
    void Update() override;
    void Appear() override;
    void Disappear() override;

    void FastFalse();  // invoked by name

protected:
    void React(Collider2D* plane) override;
    void PlaneLeft(Collider2D* plane) override;
};

}  // namespace sky
