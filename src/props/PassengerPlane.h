// A passenger plane that shuttles to and fro across the sky, turning back when it comes into
// view far from its origin; its engines hum while it is in view.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class PassengerPlane final : public PropReaction {
    SKY_COMPONENT(PassengerPlane)
public:
    static constexpr float kTurnX = 40;  // local x beyond which it turns back when seen
    static constexpr float kSpeed = 4;   // units per second

    Ref<SkeletonAnimation> _SA;

    PassengerPlane();
    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override;
    void FixedUpdate() override;
    float speed() const { return _speed; }

private:
    float _speed = kSpeed;
};

// Moves an object along its own x axis (its rotation, not its mirrored scale) by `distance`.
void MoveAlongOwnX(GameObject* object, float distance);

}  // namespace sky
