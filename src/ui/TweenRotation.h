// Tweens the local rotation between two sets of Euler angles (degrees).
#pragma once

#include "ui/UITweener.h"

namespace sky {

class TweenRotation final : public UITweener {
    SKY_COMPONENT(TweenRotation)
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    void Fields(FieldVisitor& v) override;
    // From the current rotation to `rotation` over `duration`, starting now.
    static TweenRotation* Begin(GameObject* go, float duration, const Quat& rotation);

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace sky
