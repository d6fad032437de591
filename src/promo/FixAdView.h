// Clips the promotion page's scrolling panel to one screen height below its title strip.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class FixAdView final : public Component {
    SKY_COMPONENT(FixAdView)
public:
    float m_TitleHeight = 60;  // virtual pixels of the strip at the panel's top

    void Fields(FieldVisitor& v) override;
    void Start() override;
};

}  // namespace sky
