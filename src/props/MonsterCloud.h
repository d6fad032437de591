// A grumpy storm cloud with a face: the plane wakes it, it rumbles and the sky darkens until it
// leaves the view.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;
struct SkeletonEvent;

class MonsterCloud final : public PropReaction {
    SKY_COMPONENT(MonsterCloud)
public:
    static constexpr float kSkyAlpha = 0.4f;

    Ref<SkeletonAnimation> _SA;
    Ref<GameObject> skyMask;  // full-view darkening picture; its alpha is the darkness

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override;
    static void OnSkeletonEvent(const SkeletonEvent& e);
    int appearances() const { return _appearCount; }

protected:
    void React(Collider2D*) override;

private:
    int _appearCount = 0;
};

}  // namespace sky
