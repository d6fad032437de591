/*
 * Runs the addition quiz of the parental gate. Start either shows the locked text or builds the
 * first question, and presses then arrive through the listeners it hooks. A released right answer
 * leads to NextRound or to the pass action, while a wrong press goes to EndWrong, which writes the
 * lock times into MgrPrefab's gateLock, where the next view reads them. The _passing flag covers
 * the delays between these steps, so no second answer or close gets in.
 */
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
    v.Field("_Progress", _Progress);
    v.Field("_Question", _Question);
    v.Field("_LockedEn", _LockedEn);
    v.Field("_LockedCn", _LockedCn);
    v.Field("_Rounds", _Rounds, {1, 5});
}

void NumLockView::SetActions(std::function<void()> onPass, std::function<void()> onCancel) {
    _onPass = std::move(onPass);
    _onCancel = std::move(onCancel);
}

static void ShowText(GameObject* labelObject, const std::string& text) {
    if (!labelObject) return;
    if (auto* label = labelObject->GetComponent<UILabel>()) label->SetText(text);
}

void NumLockView::BuildQuestion() {
    // Two-digit addends whose ones carry, so the sum is 22-98 and adding the digits column by
    // column without the carry gives a wrong answer that is on offer.
    do {
        // 12 and 13 are drawn again because 2 + 3 makes no carry. 27 and 35 are kept: the sum is
        // 62, and forgetting the carry gives 52, the -10 slip.
        a_ = Random::Range(12, 50);
        b_ = Random::Range(12, 50);
    } while (a_ % 10 + b_ % 10 < 10);
    int s = a_ + b_;
    // The wrong answers are the slips a hurried adult might make, so their size gives nothing away.
    static constexpr int kSlips[] = {-11, -10, -9, -1, 1, 9, 10, 11};
    auto slip = [s] {
        int n;
        // Slips that leave two digits are drawn again: for a sum of 98 only -11, -10, -9, -1 and 1
        // can stay. The loop can end for any sum, since the negative slips always fit.
        do n = s + kSlips[Random::Range(0, 8)];
        while (n > 99);
        return n;
    };
    int c = slip();
    // No slip is zero, so c and d both differ from the sum; this loop makes them differ from each
    // other.
    int d = c;
    while (d == c) d = slip();
    _answerIndex = Random::Range(0, 3);
    int f = Random::Range(0, 3);
    while (f == _answerIndex) f = Random::Range(0, 3);
    // The three indices add up to 3, so with the answer at 2 and f at 0 the third is 1.
    int third = 3 - _answerIndex - f;
    answers_[_answerIndex] = s;
    answers_[f] = c;
    answers_[third] = d;
    ShowText(_AddNum1.Get(), std::to_string(a_));
    ShowText(_AddNum2.Get(), std::to_string(b_));
    for (std::size_t i = 0; i < 3 && i < _AnsNums.size(); ++i) ShowText(_AnsNums[i].Get(), std::to_string(answers_[i]));
    ShowText(_Progress.Get(), std::to_string(round_ + 1) + "/" + std::to_string(_Rounds));
}

// Unscaled time keeps the lock's length independent of the game's time scale.
double NumLockView::Now() const { return world().GetTime().unscaledTime; }

void NumLockView::Start() {
    bool chinese = Platform::UsesChinese();
    MgrPrefab* prefab = App::Prefab();
    // Decided once per view: a gate opened while locked stays locked even if the time runs out,
    // and has to be opened again.
    locked_ = prefab && Now() < prefab->gateLock.lockedUntil;
    if (GameObject* hi = chinese ? _HiCn.Get() : _HiEn.Get()) hi->SetActive(true);
    if (locked_) {
        // Only the close button is left: the question is not even drawn.
        for (auto& o : _Question)
            if (o) o->SetActive(false);
        if (GameObject* text = chinese ? _LockedCn.Get() : _LockedEn.Get()) text->SetActive(true);
    } else {
        BuildQuestion();
    }
    _animator = Ref<Animator>(gameObject()->GetComponent<Animator>());
    // A missing button still adds an entry, so homes_ keeps the same indices as _Anses.
    for (auto& a : _Anses) homes_.push_back(a ? a->localPosition() : Vec3(0));
    if (_Close)
        UIEventListener::Get(_Close)->onPress.Add([this](GameObject* b, bool p) { OnClosePressed(b, p); }, this);
    // The close button is hooked before this return, so a locked gate can still be left.
    if (locked_) return;
    for (auto& a : _Anses)
        if (a) UIEventListener::Get(a)->onPress.Add([this](GameObject* b, bool p) { OnAnswerPressed(b, p); }, this);
}

int NumLockView::IndexOf(GameObject* button) const {
    for (std::size_t i = 0; i < _Anses.size(); ++i)
        if (_Anses[i].Get() == button) return int(i);
    return -1;
}

void NumLockView::OnAnswerPressed(GameObject* button, bool pressed) {
    if (_passing || locked_ || !button) return;
    // An unknown button gives -1, which never equals the answer index and so counts as wrong.
    bool right = IndexOf(button) == _answerIndex;
    if (pressed) {
        if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
        PopAnswer(button, 0.2f, 1.2f);
        // A wrong answer ends the try on the press itself, while a right one counts only on
        // release.
        if (!right) EndWrong();
        return;
    }
    if (!right) return;
    // Further presses while the answer flies home are ignored.
    _passing = true;
    if (_QuePos) TweenPosition::Begin(button, 0.3f, _QuePos->localPosition());
    MgrTool* tool = App::Tool();
    Ref<GameObject> self(gameObject());
    // With three rounds, round_ 0 and 1 lead to another sum and round_ 2 goes on to the pass
    // action.
    if (round_ + 1 < _Rounds) {
        Ref<NumLockView> me(this);
        if (!tool) return NextRound();
        // The 0.5 s leaves time for the 0.3 s flight before the button is put back.
        tool->DelayCall(0.5f, [me] {
            if (NumLockView* v = me.Get()) v->NextRound();
        });
        return;
    }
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
    // Set 0.1 s after the pass action, so that the action is due before the view goes.
    tool->DelayCall(0.6f, [self] {
        if (GameObject* o = self.Get())
            if (World* w = World::Current()) w->Destroy(o);
    });
}

void NumLockView::NextRound() {
    ++round_;
    for (std::size_t i = 0; i < _Anses.size() && i < homes_.size(); ++i)
        if (GameObject* a = _Anses[i].Get()) {
            a->SetLocalPosition(homes_[i]);
        }
    BuildQuestion();
    // Cleared last, so presses count again only when the new sum and its answer index are in
    // place.
    _passing = false;
}

// The try is over: the view shakes, shuts the gate for a while and closes as if cancelled.
void NumLockView::EndWrong() {
    // Blocks the answers and the close button during the delay, so the cancel action cannot run a
    // second time.
    _passing = true;
    if (_animator) _animator->Play("Shake");
    if (MgrPrefab* prefab = App::Prefab()) {
        auto& lock = prefab->gateLock;
        double now = Now();
        // A wrong answer at 1000 s with the last one at 500 s locks until 1300 s; with the last
        // one at 300 s the gap is 700 s and the lock ends at 1060 s. lastWrong must be updated
        // after this line, or the gap would always be zero.
        lock.lockedUntil = now + (now - lock.lastWrong < kRepeatWindow ? kLockRepeat : kLockFirst);
        lock.lastWrong = now;
    }
    // Holds its own copy of the cancel action, so that still runs if the view is destroyed during
    // the delay.
    auto close = [cancel = _onCancel, self = Ref<GameObject>(gameObject())] {
        if (cancel) cancel();
        if (GameObject* o = self.Get())
            if (World* w = World::Current()) w->Destroy(o);
    };
    if (MgrTool* tool = App::Tool()) tool->DelayCall(0.5f, close);
    else close();
}

void NumLockView::PopAnswer(GameObject* button, float duration, float factor) {
    // Zero means not taken yet. The scale is read once, from the first button pressed, and serves
    // all answers, so a press during a pop cannot take the enlarged size as the resting one.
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
    // Acts on the press, not the release. The back key also comes through here, and is ignored
    // like a tap while an answer flies or the try is ending.
    if (!pressed || _passing) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    if (_onCancel) _onCancel();
    world().Destroy(gameObject());
}

SKY_REGISTER_COMPONENT(NumLockView);

}  // namespace sky
