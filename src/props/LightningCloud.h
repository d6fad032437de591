// A thundercloud: the plane flying in is struck by lightning, the cloud rumbles and the sky
// darkens; both last until the cloud leaves the view. After a strike the cloud rests 1.2 s.
#pragma once

#include "engine/core/Object.h"
#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class LightningCloud final : public PropReaction {
    SKY_COMPONENT(LightningCloud)
public:
    Ref<SkeletonAnimation> _SA;
    Ref<GameObject> skyMask;  // full-view darkening widget (its alpha)

    static constexpr float kRest = 1.2f;       // collider off after a strike, s
    static constexpr float kDarkAlpha = 0.4f;
    static constexpr float kDarkDelay = 0.5f;  // s
    static constexpr float kClearTime = 1;     // s

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override;

protected:
    void React(Collider2D* plane) override;

private:
    Routine Strike(Ref<Collider2D> plane);
};

}  // namespace sky
