// A hint in the bottom-right corner of a map that fades away once the plane has flown through
// a marked zone.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class Collider2D;

class GuideButton final : public Component {
    SKY_COMPONENT(GuideButton)
public:
    static constexpr float kFade = 0.5f;  // s

    Ref<GameObject> disappearTrigger;

    void Fields(FieldVisitor& v) override;

    void ShowHint();
    void DismissHint();
    void SwitchOff();
    void MoveForWideScreen();
    bool dismissed() const { return _dismissed; }

    void Awake() override;
    void Start() override;

private:
    void OnZoneEntered(Collider2D* other);
    bool _dismissed = false;
};

}  // namespace sky
