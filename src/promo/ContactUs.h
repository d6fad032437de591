// The contact button: opens the contact page of the device language ("contactus_cn" or
// "contactus_en", templates at the resource store root) under the UI root.
#pragma once

#include <string>

#include "engine/Component.h"

namespace sky {

class ContactUs final : public Component {
    SKY_COMPONENT(ContactUs)
public:
    Ref<GameObject> _Chinese, _English;
    Ref<GameObject> _Button;  // receives the click
    Ref<GameObject> _OK;      // moved on wide screens
    Ref<GameObject> _Center;  // bounces

    void Fields(FieldVisitor& v) override;

    void OnClick(GameObject* button);
    void Rearm() { _ready = true; }
    void MoveForWideScreen();
    GameObject* OpenPage(const std::string& name);

    void Start() override;

private:
    bool _ready = true;
    bool _chinese = false;
};

}  // namespace sky
