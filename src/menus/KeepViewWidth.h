// On a menu's main camera: a screen narrower than the layout was made for (4:3 against 16:9)
// opens the field of view until `width` world units fit across at `distance` in front, so
// nothing authored near the sides falls off; the view grows taller instead, about the middle or,
// with `keepBottom`, above the authored bottom edge (ground stays on the ground). Screens as wide
// as the layout or wider keep the authored field of view.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class KeepViewWidth final : public Component {
    SKY_COMPONENT(KeepViewWidth)
public:
    float width = 20.5f;     // world units: a 16:9 view at 60 degrees, 10 units away
    float distance = 10;     // world units in front of the camera
    bool keepBottom = false;  // raise the camera so the bottom edge at `distance` stays put

    void Fields(FieldVisitor& v) override;

    void Awake() override;
    void LateUpdate() override { Apply(); }

private:
    void Apply();
    float authoredFov_ = 60;
    float authoredY_ = 0;
    float appliedAspect_ = -1;
};

}  // namespace sky
