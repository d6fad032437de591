// Fireworks that light one after another whenever they come into view.
#pragma once

#include <vector>

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;
struct SkeletonEvent;

class Fireworks final : public PropReaction {
    SKY_COMPONENT(Fireworks)
public:
    static constexpr float kInterval = 0.6f;  // s between two rockets

    std::vector<Ref<SkeletonAnimation>> _SA;

    Fireworks();
    void Fields(FieldVisitor& v) override;
    void Appear() override;
    static void OnSkeletonEvent(const SkeletonEvent& e);

protected:
    void Begin() override;

private:
    Routine IgniteInTurn();
};

}  // namespace sky
