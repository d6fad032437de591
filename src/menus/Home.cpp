/*
 * Runs a button with two looks that ignores input while _busy is set. Start hooks up press and
 * click and schedules Ready, which clears the flag; each accepted click sets it again for a short
 * guard time. A click on the closed look also opens it, plays a sound and asks for the next level,
 * while a click on the open look only renews the guard.
 */
#include "menus/Home.h"

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "ui/TweenScale.h"
#include "ui/UIEventListener.h"

namespace sky {

void Home::Fields(FieldVisitor& v) {
    v.Field("_LockSprite", _LockSprite);
    v.Field("_UnlockSprite", _UnlockSprite);
    v.Field("_NextLevel", _NextLevel);
}

void Home::Start() {
    // The open look starts at zero size, so SetClosed can grow it in from nothing.
    if (_UnlockSprite) _UnlockSprite->SetLocalScale(Vec3(0));
    Detection::LayOut(*this, {gameObject()}, [this] { Detection::AdjustForWideScreen(gameObject(), DetectionKind::Home); });
    auto* l = UIEventListener::Get(gameObject());
    l->onPress.Add([this](GameObject*, bool pressed) { OnPress(pressed); }, this);
    l->onClick.Add([this](GameObject*) { OnClick(); }, this);
    ReadyAfter(kDeafAtStart);
}

void Home::ReadyAfter(float seconds) {
    // The call may come after the button is gone, hence the Ref that is tested first.
    if (MgrTool* tool = App::Tool())
        tool->DelayCall(seconds, [self = Ref<Home>(this)] {
            if (self) self->Ready();
        });
}

void Home::OnPress(bool pressed) {
    if (_busy) return;
    GameObject* look = _closed ? _LockSprite.Get() : _UnlockSprite.Get();
    if (look) TweenScale::Begin(look, 0.2f, Vec3(pressed ? 1.2f : 1.0f));
}

void Home::OnClick() {
    if (_busy) return;
    _busy = true;
    ReadyAfter(kClickGuard);
    if (!_closed) return;
    SetClosed(false);
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("button_press", false, 1, 1);
    if (MgrLevel* level = App::Level()) level->LoadLevel(_NextLevel, 0.5f, LoadMode::LoadingCacheStreamFadeAsync);
}

void Home::SetClosed(bool closed) {
    _closed = closed;
    GameObject* show = closed ? _LockSprite.Get() : _UnlockSprite.Get();
    GameObject* hide = closed ? _UnlockSprite.Get() : _LockSprite.Get();
    if (show) {
        show->SetActive(true);
        TweenScale::Begin(show, 0.3f, Vec3(1));
        MyTween::AlphaTo(show, 0.3f, 1, MyTween::Method::Linear, MyTween::Style::Once, 0);
    }
    // The other look is shrunk and faded out but stays active.
    if (hide) {
        TweenScale::Begin(hide, 0.3f, Vec3(0));
        MyTween::AlphaTo(hide, 0.3f, 0, MyTween::Method::Linear, MyTween::Style::Once, 0);
    }
    if (show)
        if (MgrTool* tool = App::Tool()) tool->Bounce(show, 0.3f);
}

SKY_REGISTER_COMPONENT(Home, .Method("Ready", &Home::Ready));

}  // namespace sky
