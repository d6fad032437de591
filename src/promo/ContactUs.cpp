#include "promo/ContactUs.h"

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

void ContactUs::Fields(FieldVisitor& v) {
    v.Field("_Chinese", _Chinese);
    v.Field("_English", _English);
    v.Field("_Button", _Button);
    v.Field("_OK", _OK);
    v.Field("_Center", _Center);
}

void ContactUs::MoveForWideScreen() {
    if (_OK) _OK->SetLocalPosition(Vec3(-125, -49, 0));
}

void ContactUs::Start() {
    Detection::LayOut(*this, {_OK}, [this] { Detection::IfWideScreen([this] { MoveForWideScreen(); }); });
    _chinese = Platform::UsesChinese();
    if (_Chinese) _Chinese->SetActive(_chinese);
    if (_English) _English->SetActive(!_chinese);
    if (_Button) UIEventListener::Get(_Button)->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void ContactUs::OnDestroy() {
    if (_Button)
        if (auto* l = _Button->GetComponent<UIEventListener>()) l->onClick.RemoveAll(this);
}

void ContactUs::OnClick(GameObject*) {
    if (!_ready) return;
    _ready = false;
    MgrTool* tool = App::Tool();
    if (tool) tool->BounceSoft(_Center, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    Ref<ContactUs> me(this);
    if (tool) tool->DelayCall(0.5f, [me] {
        if (ContactUs* c = me.Get()) c->Rearm();
    });
    OpenPage(_chinese ? "contactus_cn" : "contactus_en");
}

GameObject* ContactUs::OpenPage(const std::string& name) { return UITools::OpenOnUIRoot(world(), name); }

SKY_REGISTER_COMPONENT(ContactUs);

}  // namespace sky
