// The rate button: opens this channel's rating page; on the Apple channel the parental gate
// comes first. Taps within 0.5 s of an accepted one only bounce the button.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class Rate final : public Component {
    SKY_COMPONENT(Rate)
public:
    Ref<GameObject> OK;
    Ref<GameObject> _Chinese, _English;

    void Fields(FieldVisitor& v) override;

    void OnClick(GameObject* button);
    void Rearm() { _ready = true; }
    void MoveForWideScreen();

    void Start() override;

private:
    bool _ready = true;
};

}  // namespace sky
