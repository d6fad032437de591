// A button that answers the finger: it swells while pressed and bounces back to its own size
// when released. Clicks are heard through the object's UIEventListener as usual. The bounce runs
// in real time, so buttons of a paused game (time scale 0) still answer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class UIEventListener;

class UIButton final : public Component {
    SKY_COMPONENT(UIButton)
public:
    Ref<GameObject> tweenTarget;   // what swells; empty: the button itself
    float pressedScale = 1.2f;     // times its own scale while pressed
    float pressDuration = 0.08f;   // s
    float releaseDuration = 0.4f;  // s, the bounce back

    void Fields(FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    GameObject* Target() const;
    void OnPress(bool pressed);
    Ref<UIEventListener> listener_;
    Vec3 baseScale_{1, 1, 1};
};

}  // namespace sky
