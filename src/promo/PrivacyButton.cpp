#include "promo/PrivacyButton.h"

#include "core/App.h"
#include "core/Detection.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/ResourceStore.h"
#include "ui/UIEventListener.h"
#include "ui/UIRoot.h"
#include "ui/UITools.h"

namespace sky {

void PrivacyButton::Fields(FieldVisitor& v) {
    v.Field("_OK", _OK);
    v.Field("_Center", _Center);
    v.Field("_Chinese", _Chinese);
    v.Field("_English", _English);
    v.Field("_ChineseTr", _ChineseTr);
    v.Field("_Korean", _Korean);
    v.Field("_Japanese", _Japanese);
    v.Field("_French", _French);
    v.Field("_Russian", _Russian);
    v.Field("_Spanish", _Spanish);
    v.Field("_German", _German);
}

void PrivacyButton::MoveForWideScreen() {
    if (_OK) _OK->SetLocalPosition(Vec3(-225, -49, 0));
}

void PrivacyButton::Start() {
    Detection::LayOut(*this, {_OK}, [this] { Detection::IfWideScreen([this] { MoveForWideScreen(); }); });
    _chinese = Platform::UsesChinese();
    if (_Chinese) _Chinese->SetActive(_chinese);
    if (_English) _English->SetActive(!_chinese);
    _clickTarget = _chinese ? _Chinese : _English;
    if (_clickTarget)
        UIEventListener::Get(_clickTarget)->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void PrivacyButton::OnDestroy() {
    if (_clickTarget)
        if (auto* l = _clickTarget->GetComponent<UIEventListener>()) l->onClick.RemoveAll(this);
}

void PrivacyButton::OnClick(GameObject*) {
    if (!_ready) return;
    _ready = false;
    MgrTool* tool = App::Tool();
    if (tool) tool->BounceSoft(_Center, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    Ref<PrivacyButton> me(this);
    if (tool) tool->DelayCall(0.2f, [me] {
        if (PrivacyButton* b = me.Get()) b->Rearm();
    });
    OpenPage(_chinese ? "privacy_chinese" : "privacy_english");
}

GameObject* PrivacyButton::OpenPage(const std::string& name) { return UITools::OpenOnUIRoot(world(), name); }

SKY_REGISTER_COMPONENT(PrivacyButton);

}  // namespace sky
