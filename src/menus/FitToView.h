// Sizes a sprite to the main camera's view at the sprite's depth, so a background or a ground
// strip fills the screen edge to edge on any screen shape without reaching past it.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class FitToView final : public Component {
    SKY_COMPONENT(FitToView)
public:
    bool fitWidth = true;
    bool fitHeight = false;
    float inset = 0.01f;  // world units kept inside each edge

    void Fields(FieldVisitor& v) override;

    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};

}  // namespace sky
