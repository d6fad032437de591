// A statue that stands still until the plane passes, then comes to life.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class Goddess final : public PropReaction {
    SKY_COMPONENT(Goddess)
public:
    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Appear() override;

protected:
    void React(Collider2D*) override;
};

}  // namespace sky
