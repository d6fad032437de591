// The privacy button: opens the privacy page of the device language ("privacy_chinese" or
// "privacy_english", templates at the resource store root) under the UI root.
#pragma once

#include <string>

#include "engine/Component.h"

namespace sky {

class PrivacyButton final : public Component {
    SKY_COMPONENT(PrivacyButton)
public:
    Ref<GameObject> _OK;      // moved on wide screens
    Ref<GameObject> _Center;  // bounces when pressed
    Ref<GameObject> _Chinese, _English;
    // Never activated: the game speaks Chinese and English only.
    Ref<GameObject> _ChineseTr, _Korean, _Japanese, _French, _Russian, _Spanish, _German;

    void Fields(FieldVisitor& v) override;

    void OnClick(GameObject* button);
    void Rearm() { _ready = true; }
    void MoveForWideScreen();
    // A copy of the named resource template under the scene's UI root; null when either is missing.
    GameObject* OpenPage(const std::string& name);

    void Start() override;

private:
    bool _ready = true;
    bool _chinese = false;
    Ref<GameObject> _clickTarget;
};

}  // namespace sky
