// A cannon that blows bubbles at the plane: from the first time it comes into view it fires every
// 2 s (1 s after that first view), a "pop" in its "idle1" animation letting a bubble go from the
// muzzle. Off screen it sleeps; leaving and re-entering the view does not start a second cycle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class BubbleCannon final : public PropReaction {
    SKY_COMPONENT(BubbleCannon)
public:
    Ref<SkeletonAnimation> _SA;
    TemplateRef cloneBubble;   // a bubble: Bubble and a 2D rigid body
    Ref<GameObject> clonePoint; // the muzzle
    int _shownCount = 0;

    static constexpr float kFirstShot = 1, kShotPeriod = 2;  // s
    static constexpr int kMinPush = 7, kMaxPush = 10;         // force = k x 200 N along the muzzle

    BubbleCannon();
    void Fields(FieldVisitor& v) override;
    void Appear() override;

    void Fire();  // invoked by name

private:
    void OnCannonEvent(const SkeletonEvent& e);
};

}  // namespace sky
