// Tweens the colour of a widget (or of anything UIColorAccess can tint on the object).
#pragma once

#include "ui/UITweener.h"

namespace sky {

class TweenColor final : public UITweener {
    SKY_COMPONENT(TweenColor)
public:
    Color from = Color::White();
    Color to = Color::White();
    void Fields(FieldVisitor& v) override;
    // From the current colour to `color` over `duration`, starting now.
    static TweenColor* Begin(GameObject* go, float duration, const Color& color);

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace sky
