// Tweens the position, local unless worldSpace.
#pragma once

#include "ui/UITweener.h"

namespace sky {

class TweenPosition final : public UITweener {
    SKY_COMPONENT(TweenPosition)
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    bool worldSpace = false;
    void Fields(FieldVisitor& v) override;
    // From the current position to `position` over `duration`, starting now.
    static TweenPosition* Begin(GameObject* go, float duration, const Vec3& position, bool worldSpace = false);

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace sky
