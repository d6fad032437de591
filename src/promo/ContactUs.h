// The contact button: opens the contact page of the device language ("contactus_cn" or
// "contactus_en") under the UI root; taps within 0.5 s of an accepted one are ignored.
#pragma once

#include "promo/BilingualPageButton.h"

namespace sky {

class ContactUs final : public BilingualPageButton {
    SKY_COMPONENT(ContactUs)
public:
    Ref<GameObject> _Button;  // receives the click

    ContactUs();

    void Fields(FieldVisitor& v) override;

protected:
    GameObject* ClickTarget() override { return _Button; }
};

}  // namespace sky
