// An animated hand that shows a tap: it grows in after a second, then the hand presses while
// the touch dot and two ripple rings play their authored tweens.
#pragma once

#include "menus/FingerGuide.h"

namespace sky {

class FingerGuideClick final : public FingerGuide {
    SKY_COMPONENT(FingerGuideClick)
public:
    Ref<GameObject> finger, fingerPoint, circular1, circular2;

    void Fields(FieldVisitor& v) override;

    void ShowGuide();

    void Start() override;

private:
    Routine PlayTap();
};

}  // namespace sky
