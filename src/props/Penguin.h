// A penguin on the ice that hops down into the water when the plane flies over.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class ParticleSystem;
class SkeletonAnimation;

class Penguin final : public PropReaction {
    SKY_COMPONENT(Penguin)
public:
    Ref<GameObject> penguinObj;  // moving parent of the penguin
    Ref<SkeletonAnimation> _SA;  // moved up and down by the hop
    Ref<ParticleSystem> _PS;     // splash on landing

    void Fields(FieldVisitor& v) override;
    void Appear() override;

protected:
    void Begin() override;
    void React(Collider2D*) override;

private:
    Routine JumpRoutine();
    Vec3 _saHome{0};  // the skeleton's local position at start
};

}  // namespace sky
