// An airship that wanders slowly around its place and greets the plane every time it passes.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class Airship final : public PropReaction {
    SKY_COMPONENT(Airship)
public:
    static constexpr float kArrived = 0.1f;  // units from the target

    Ref<SkeletonAnimation> _SA;

    Airship();
    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void FixedUpdate() override;
    Vec3 home() const { return _home.World(*gameObject()); }
    Vec3 target() const { return _target.World(*gameObject()); }

protected:
    void Begin() override;
    void React(Collider2D*) override;

private:
    ParentSpacePoint _home;
    ParentSpacePoint _target;
    bool _moving = false;
    float _stepLength = 0;
};

}  // namespace sky
