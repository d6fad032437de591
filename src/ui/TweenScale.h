// Tweens the local scale.
#pragma once

#include "ui/UITweener.h"
// The position and rotation tweens used to live here; existing includes of this header keep them.
#include "ui/TweenPosition.h"
#include "ui/TweenRotation.h"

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

}  // namespace sky
