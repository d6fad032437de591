// Tweens the alpha of a widget or panel (or of anything UIColorAccess can tint on the object).
#pragma once

#include "ui/UITweener.h"

namespace sky {

class TweenAlpha final : public UITweener {
    SKY_COMPONENT(TweenAlpha)
public:
    float from = 1;
    float to = 1;
    void Fields(FieldVisitor& v) override;
    // From the current alpha to `alpha` over `duration`, starting now.
    static TweenAlpha* Begin(GameObject* go, float duration, float alpha);

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace sky
