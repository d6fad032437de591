// The privacy button: opens the privacy page of the device language ("privacy_chinese" or
// "privacy_english") under the UI root; taps within 0.2 s of an accepted one are ignored. The
// face shown takes the click.
#pragma once

#include "promo/BilingualPageButton.h"

namespace sky {

class PrivacyButton final : public BilingualPageButton {
    SKY_COMPONENT(PrivacyButton)
public:
    // Never activated: the game speaks Chinese and English only.
    Ref<GameObject> _ChineseTr, _Korean, _Japanese, _French, _Russian, _Spanish, _German;

    PrivacyButton();

    void Fields(FieldVisitor& v) override;

protected:
    GameObject* ClickTarget() override { return chinese() ? _Chinese : _English; }
};

}  // namespace sky
