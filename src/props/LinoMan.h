// The sphinx: snores while it sleeps, opens its eyes when the plane flies by.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;
struct SkeletonEvent;

class LinoMan final : public PropReaction {
    SKY_COMPONENT(LinoMan)
public:
    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    static void OnSkeletonEvent(const SkeletonEvent& e);

protected:
    void Begin() override;
    void React(Collider2D*) override;
};

}  // namespace sky
