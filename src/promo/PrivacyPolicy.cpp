/*
 * Wires the page's buttons when it starts and handles what they do: closing the page or opening
 * its URL. The close button and the backdrop share Close, while the link button goes through
 * OnUrlPressed, which picks the direct or the gated way to the browser.
 */
#include "promo/PrivacyPolicy.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrPrefab.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "ui/UIEventListener.h"

namespace sky {

void PrivacyPolicy::Fields(FieldVisitor& v) {
    v.Field("_CloseButton", _CloseButton);
    v.Field("_Mask", _Mask);
    v.Field("_UrlButton", _UrlButton);
    v.Field("_Url", _Url);
}

void PrivacyPolicy::Start() {
    for (GameObject* b : {_CloseButton.Get(), _Mask.Get()})
        if (b) UIEventListener::Get(b)->onClick.Add([this](GameObject*) { Close(); }, this);
    if (_UrlButton)
        UIEventListener::Get(_UrlButton)->onPress.Add([this](GameObject* b, bool p) { OnUrlPressed(b, p); }, this);
}

void PrivacyPolicy::Close() {
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    // Destruction goes through MgrPrefab when there is one; otherwise the world destroys the page
    // directly.
    if (MgrPrefab* prefab = App::Prefab()) prefab->DestroyLater(gameObject(), 0);
    else world().Destroy(gameObject());
}

void PrivacyPolicy::OpenPolicyUrl() {
    if (auto* platform = world().GetSystem<Platform>()) platform->OpenURL(_Url);
}

void PrivacyPolicy::OnUrlPressed(GameObject*, bool pressed) {
    // The handler is called for press and release alike; acting on the press alone opens the link
    // once per tap.
    if (!pressed) return;
    App* app = App::Instance();
    // On this channel the URL is opened from the gate's callback alone, so without a MgrPrefab
    // nothing opens.
    if (app && app->_ExportType == StoreChannel::ApplePay) {
        std::string url = _Url;
        // By value: the page may be closed while the gate is open.
        if (MgrPrefab* prefab = App::Prefab())
            prefab->ShowParentGate([url] {
                if (World* w = World::Current())
                    if (auto* p = w->GetSystem<Platform>()) p->OpenURL(url);
            });
        return;
    }
    OpenPolicyUrl();
}

SKY_REGISTER_COMPONENT(PrivacyPolicy);

}  // namespace sky
