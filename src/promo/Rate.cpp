/*
 * Shows the button face for the device language and turns a click into opening the channel's
 * rating URL. OnClick gives its feedback first, then uses _ready to drop quick repeats, and last
 * chooses between the parental gate and opening the URL at once. Rearm, called after a delay, lets
 * the next click through.
 */
#include "promo/Rate.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrPrefab.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "ui/UIEventListener.h"

namespace sky {

void Rate::Fields(FieldVisitor& v) {
    v.Field("OK", OK);
    v.Field("_Chinese", _Chinese);
    v.Field("_English", _English);
}

void Rate::MoveForWideScreen() {
    if (OK) OK->SetLocalPosition(Vec3(-325, -49, 0));
}

void Rate::Start() {
    Detection::LayOut(*this, {OK}, [this] { Detection::IfWideScreen([this] { MoveForWideScreen(); }); });
    bool chinese = Platform::UsesChinese();
    if (_Chinese) _Chinese->SetActive(chinese);
    if (_English) _English->SetActive(!chinese);
    if (OK) UIEventListener::Get(OK)->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void Rate::OnClick(GameObject*) {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    MgrTool* tool = App::Tool();
    if (tool) tool->Bounce(OK, 0);
    // Sound and bounce come before this check, so an ignored tap still gets a response.
    if (!_ready) return;
    _ready = false;
    // The button may be gone when the delay ends, so the callback holds a Ref and checks it
    // instead of using this.
    Ref<Rate> me(this);
    if (tool) tool->DelayCall(0.5f, [me] {
        if (Rate* r = me.Get()) r->Rearm();
    });
    App* app = App::Instance();
    auto* platform = world().GetSystem<Platform>();
    if (!app || !platform) return;
    if (app->_ExportType == StoreChannel::ApplePay) {
        // Copied into the callback, which then needs neither this button nor the App when the gate
        // is passed.
        std::string url = app->_RateUrlApplePay;
        if (MgrPrefab* prefab = App::Prefab())
            prefab->ShowParentGate([url] {
                if (World* w = World::Current())
                    if (auto* p = w->GetSystem<Platform>()) p->OpenURL(url);
            });
        return;
    }
    platform->OpenURL(app->RateUrl());
}

SKY_REGISTER_COMPONENT(Rate);

}  // namespace sky
