// A gorilla on a landmark that waves or beats its chest when the plane flies by.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class Gorilla final : public PropReaction {
    SKY_COMPONENT(Gorilla)
public:
    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Appear() override;

protected:
    void React(Collider2D*) override;
};

}  // namespace sky
