/*
 * Sizes a panel so that it fills the screen below a title strip, in units where the screen is 1024
 * wide.
 */
#include "promo/FixAdView.h"

#include "core/helpers/Detection.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "ui/UIPanel.h"

namespace sky {

void FixAdView::Fields(FieldVisitor& v) { v.Field("m_TitleHeight", m_TitleHeight, {0, 2000, "px"}); }

void FixAdView::Start() {
    Detection::LayOut(*this, {}, [this] {
        auto* panel = gameObject()->GetComponent<UIPanel>();
        auto* platform = world().GetSystem<Platform>();
        if (!panel || !platform || platform->screenWidth <= 0) return;
        // A 1024x768 screen gives v = 768; with a 60 strip, y is -414 and the height 708, which as
        // a centre and size spans -60 to -768.
        const float v = static_cast<float>(platform->screenHeight) * 1024.0f / static_cast<float>(platform->screenWidth);
        panel->SetRect(0, -v / 2 - m_TitleHeight / 2, 2000, v - m_TitleHeight);
    });
}

SKY_REGISTER_COMPONENT(FixAdView);

}  // namespace sky
