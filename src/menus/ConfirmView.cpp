/*
 * Stops game time when the dialog wakes and restarts it on either answer. Awake shows the right
 * language, sizes the shade and hooks up both buttons. OnStay and OnLeave share Close, which sets
 * _closing so that only the first answer counts, and OnLeave then loads the level.
 */
#include "menus/ConfirmView.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "ui/UIEventListener.h"
#include "ui/UIRoot.h"
#include "ui/UIWidget.h"

namespace sky {

void ConfirmView::Fields(FieldVisitor& v) {
    v.Field("_Chinese", _Chinese);
    v.Field("_English", _English);
    v.Field("_Japanese", _Japanese);
    v.Field("_Korean", _Korean);
    v.Field("_ChineseTr", _ChineseTr);
    v.Field("_Russian", _Russian);
    v.Field("_Spanish", _Spanish);
    v.Field("_French", _French);
    v.Field("_German", _German);
    v.Field("_Danish", _Danish);
    v.Field("closeButton", closeButton);
    v.Field("trueButton", trueButton);
    v.Field("_BackLevelName", _BackLevelName);
}

void ConfirmView::Awake() {
    // One flag drives both texts, so they are never both switched on; every language other than
    // Chinese gets English.
    bool chinese = Platform::UsesChinese();
    if (_Chinese) _Chinese->SetActive(chinese);
    if (_English) _English->SetActive(!chinese);
    // The shade behind the dialog covers exactly the screen, whatever its shape.
    if (GameObject* dim = gameObject()->Find("Dim"))
        if (auto* w = dim->GetComponent<UIWidget>())
            if (UIRoot* root = UIRoot::Find(world())) {
                Vec2 size = root->virtualSize();
                w->SetDimensions(size.x, size.y);
            }
    // The scale belongs to the whole world, not to this dialog, so each way out has to go through
    // Close to undo it.
    world().GetTime().timeScale = 0;
    if (closeButton) UIEventListener::Get(closeButton)->onClick.Add([this](GameObject* b) { OnStay(b); }, this);
    if (trueButton) UIEventListener::Get(trueButton)->onClick.Add([this](GameObject* b) { OnLeave(b); }, this);
}

void ConfirmView::Close() {
    _closing = true;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    // Time returns to 1, not to a remembered scale.
    world().GetTime().timeScale = 1;
    world().Destroy(gameObject());
}

void ConfirmView::OnStay(GameObject*) {
    if (_closing) return;
    Close();
}

void ConfirmView::OnLeave(GameObject*) {
    if (_closing) return;
    // Closing first means the load is requested with time running again.
    Close();
    if (MgrLevel* level = App::Level()) level->LoadLevel(_BackLevelName, 0, LoadMode::LoadingCacheStreamFadeAsync);
}

SKY_REGISTER_COMPONENT(ConfirmView);

}  // namespace sky
