/*
 * Runs a two-language page button whose subclass supplies the page names, guard time and click
 * target. Start fixes the language, shows the matching face and hooks the click; OnClick then
 * drops _ready, and a delayed Rearm raises it again.
 */
#include "promo/BilingualPageButton.h"

#include "core/App.h"
#include "core/helpers/Detection.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "ui/UIEventListener.h"
#include "ui/UITools.h"

namespace sky {

void BilingualPageButton::Fields(FieldVisitor& v) {
    v.Field("_Chinese", _Chinese);
    v.Field("_English", _English);
    v.Field("_OK", _OK);
    v.Field("_Center", _Center);
}

void BilingualPageButton::MoveForWideScreen() {
    if (_OK) _OK->SetLocalPosition(_pages.wideScreenOK);
}

void BilingualPageButton::Start() {
    Detection::LayOut(*this, {_OK.Get()}, [this] { Detection::IfWideScreen([this] { MoveForWideScreen(); }); });
    _chinese = Platform::UsesChinese();
    if (_Chinese) _Chinese->SetActive(_chinese);
    if (_English) _English->SetActive(!_chinese);
    // A null target leaves the button without a click handler.
    if (GameObject* target = ClickTarget())
        UIEventListener::Get(target)->onClick.Add([this](GameObject* b) { OnClick(b); }, this);
}

void BilingualPageButton::OnClick(GameObject*) {
    if (!_ready) return;
    _ready = false;
    MgrTool* tool = App::Tool();
    if (tool) tool->BounceSoft(_Center, 0);
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    // The delayed call holds a Ref instead of this, because the button may be destroyed before the
    // guard time is over.
    Ref<BilingualPageButton> me(this);
    if (tool) tool->DelayCall(_pages.guardSeconds, [me] {
        if (BilingualPageButton* b = me.Get()) b->Rearm();
    });
    // Uses the language stored by Start, so the page matches the face on show.
    OpenPage(_chinese ? _pages.chinese : _pages.english);
}

GameObject* BilingualPageButton::OpenPage(const std::string& name) { return UITools::OpenOnUIRoot(world(), name); }

}  // namespace sky
