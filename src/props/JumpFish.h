// A fish that leaps out of the water in an arc when the plane skims over, and can leap again
// once it is back under.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class ParticleSystem;
class SkeletonAnimation;

class JumpFish final : public PropReaction {
    SKY_COMPONENT(JumpFish)
public:
    Ref<GameObject> fish;            // moved sideways
    Ref<SkeletonAnimation> _SA;      // the fish skeleton, moved up and down
    Ref<ParticleSystem> _startPS;    // splash as it leaves the water
    Ref<ParticleSystem> _endPS;      // splash as it dives back

    void Fields(FieldVisitor& v) override;

protected:
    void React(Collider2D*) override;

private:
    Routine JumpRoutine();
};

}  // namespace sky
