// A privacy or contact page: closes on its close button or its backdrop; its optional link
// button opens the full policy on the web, behind the parental gate on the Apple channel.
#pragma once

#include <string>

#include "core/MgrLevel.h"
#include "engine/core/Component.h"

namespace sky {

class PrivacyPolicy final : public Component, public BackClosablePage {
    SKY_COMPONENT(PrivacyPolicy)
public:
    // The back key closes it as the close button would.
    Layer backLayer() const override { return Layer::PolicyPage; }
    void CloseForBackKey() override { Close(); }

    Ref<GameObject> _CloseButton, _Mask;
    Ref<GameObject> _UrlButton;  // optional
    std::string _Url;

    void Fields(FieldVisitor& v) override;

    void Close();
    void OnUrlPressed(GameObject* button, bool pressed);
    void OpenPolicyUrl();

    void Start() override;
};

}  // namespace sky
