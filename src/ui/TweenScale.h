// Tweens the local scale.
#pragma once

#include "ui/UITweener.h"

namespace sky {

class TweenScale final : public UITweener {
    SKY_COMPONENT(TweenScale)
public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};
    void Fields(FieldVisitor& v) override;
    // From the current scale to `scale` over `duration`, starting now.
    static TweenScale* Begin(GameObject* go, float duration, const Vec3& scale);

protected:
    void OnUpdate(float factor, bool finished) override;
};

// Tweens the position, local unless worldSpace.
class TweenPosition final : public UITweener {
    SKY_COMPONENT(TweenPosition)
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    bool worldSpace = false;
    void Fields(FieldVisitor& v) override;
    static TweenPosition* Begin(GameObject* go, float duration, const Vec3& position, bool worldSpace = false);

protected:
    void OnUpdate(float factor, bool finished) override;
};

// Tweens the local rotation between two sets of Euler angles (degrees).
class TweenRotation final : public UITweener {
    SKY_COMPONENT(TweenRotation)
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    void Fields(FieldVisitor& v) override;
    static TweenRotation* Begin(GameObject* go, float duration, const Quat& rotation);

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace sky
