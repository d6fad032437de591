// A balloon that bursts when the plane flies into it or the child taps it, and is gone for good.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class Ballon final : public PropReaction {
    SKY_COMPONENT(Ballon)
public:
    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    // Press handler of the UI toolkit: bursts on press, ignores the release.
    void OnPressed(GameObject* self, bool pressed);
    bool burst() const { return _burst; }

protected:
    void Begin() override;
    void React(Collider2D*) override { Burst(); }

private:
    void Burst();
    bool _burst = false;
};

}  // namespace sky
