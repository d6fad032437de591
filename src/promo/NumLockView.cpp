#include "promo/NumLockView.h"

#include <string>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "ui/TweenPosition.h"
#include "ui/TweenScale.h"
#include "ui/UIEventListener.h"
#include "ui/UILabel.h"

namespace sky {

void NumLockView::Fields(FieldVisitor& v) {
    v.Field("_Close", _Close);
    v.Field("_AddNum1", _AddNum1);
    v.Field("_AddNum2", _AddNum2);
    v.Field("_QuePos", _QuePos);
    v.Field("_HiEn", _HiEn);
    v.Field("_HiCn", _HiCn);
    v.Field("_HiCnTr", _HiCnTr);
    v.Field("_HiKo", _HiKo);
    v.Field("_HiJa", _HiJa);
    v.Field("_HiRussian", _HiRussian);
    v.Field("_HiSpanish", _HiSpanish);
    v.Field("_HiFrench", _HiFrench);
    v.Field("_Anses", _Anses);
    v.Field("_AnsNums", _AnsNums);
}

void NumLockView::SetActions(std::function<void()> onPass, std::function<void()> onCancel) {
    _onPass = std::move(onPass);
    _onCancel = std::move(onCancel);
}

static void ShowNumber(GameObject* labelObject, int n) {
    if (!labelObject) return;
    if (auto* label = labelObject->GetComponent<UILabel>()) label->SetText(std::to_string(n));
}

void NumLockView::BuildQuestion() {
    a_ = Random::Range(1, 6);  // 1..5
    b_ = Random::Range(1, 5);  // 1..4
    int s = a_ + b_;
    int c = Random::Range(1, 10);
    while (c == s) c = Random::Range(1, 10);
    int d = Random::Range(1, 10);
    while (d == s || d == c) d = Random::Range(1, 10);
    _answerIndex = Random::Range(0, 3);
    int f = Random::Range(0, 3);
    while (f == _answerIndex) f = Random::Range(0, 3);
    int third = 3 - _answerIndex - f;
    answers_[_answerIndex] = s;
    answers_[f] = c;
    answers_[third] = d;
    ShowNumber(_AddNum1.Get(), a_);
    ShowNumber(_AddNum2.Get(), b_);
    for (std::size_t i = 0; i < 3 && i < _AnsNums.size(); ++i) ShowNumber(_AnsNums[i].Get(), answers_[i]);
}

void NumLockView::Start() {
    BuildQuestion();
    bool chinese = Platform::UsesChinese();
    if (GameObject* hi = chinese ? _HiCn.Get() : _HiEn.Get()) hi->SetActive(true);
    _animator = Ref<Animator>(gameObject()->GetComponent<Animator>());
    if (_Close)
        UIEventListener::Get(_Close)->onPress.Add([this](GameObject* b, bool p) { OnClosePressed(b, p); }, this);
    for (auto& a : _Anses)
        if (a) UIEventListener::Get(a)->onPress.Add([this](GameObject* b, bool p) { OnAnswerPressed(b, p); }, this);
}

int NumLockView::IndexOf(GameObject* button) const {
    for (std::size_t i = 0; i < _Anses.size(); ++i)
        if (_Anses[i].Get() == button) return int(i);
    return -1;
}

void NumLockView::OnAnswerPressed(GameObject* button, bool pressed) {
    if (_passing || !button) return;
    bool right = IndexOf(button) == _answerIndex;
    if (pressed) {
        if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
        PopAnswer(button, 0.2f, 1.2f);
        if (!right && _animator) _animator->Play("Shake");
        return;
    }
    if (!right) return;
    // One pass per view: further presses while the answer flies home are ignored.
    _passing = true;
    if (_QuePos) TweenPosition::Begin(button, 0.3f, _QuePos->localPosition());
    MgrTool* tool = App::Tool();
    Ref<GameObject> self(gameObject());
    Ref<NumLockView> me(this);
    if (!tool) {
        RunPass();
        world().Destroy(gameObject());
        return;
    }
    if (_onPass) {
        // Keep the action apart from the view: the view may be gone by the time it runs.
        auto pass = _onPass;
        tool->DelayCall(0.5f, [pass] { pass(); });
    }
    tool->DelayCall(0.6f, [self] {
        if (GameObject* o = self.Get())
            if (World* w = World::Current()) w->Destroy(o);
    });
}

void NumLockView::PopAnswer(GameObject* button, float duration, float factor) {
    if (_baseScale == Vec3(0)) _baseScale = button->localScale();
    TweenScale::Begin(button, duration, _baseScale * factor);
    Ref<GameObject> b(button);
    Vec3 base = _baseScale;
    if (MgrTool* tool = App::Tool())
        tool->DelayCall(0.1f, [b, duration, base] {
            if (GameObject* o = b.Get()) TweenScale::Begin(o, duration, base);
        });
}

void NumLockView::RunPass() {
    if (_onPass) _onPass();
}

void NumLockView::OnClosePressed(GameObject*, bool pressed) {
    if (!pressed || _passing) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    if (_onCancel) _onCancel();
    world().Destroy(gameObject());
}

SKY_REGISTER_COMPONENT(NumLockView);

}  // namespace sky
