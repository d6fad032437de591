// The parental gate: an addition quiz an adult must solve before the game leaves for a store,
// a rating page or the web policy. Made by MgrPrefab::ShowParentGate under the scene's UI root.
// The right answer, released, runs the pass action; the close button runs the cancel action.
// The view destroys itself either way.
#pragma once

#include <array>
#include <vector>
#include <functional>

#include "core/MgrLevel.h"
#include "core/MgrPrefab.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Animator;

class NumLockView final : public Component, public ParentGate, public BackClosablePage {
    SKY_COMPONENT(NumLockView)
public:
    // The back key closes it as the close button would.
    Layer backLayer() const override { return Layer::ParentGate; }
    void CloseForBackKey() override { OnClosePressed(nullptr, true); }

    Ref<GameObject> _Close;
    Ref<GameObject> _AddNum1, _AddNum2;  // labels of the two addends
    Ref<GameObject> _QuePos;             // where the right answer flies to
    Ref<GameObject> _HiEn, _HiCn;
    // Never shown: the game speaks Chinese and English only.
    Ref<GameObject> _HiCnTr, _HiKo, _HiJa, _HiRussian, _HiSpanish, _HiFrench;
    std::vector<Ref<GameObject>> _Anses;    // the three answer buttons
    std::vector<Ref<GameObject>> _AnsNums;  // their labels, same order

    void Fields(FieldVisitor& v) override;

    // Called by ShowParentGate right after the copy is made; either may be empty.
    void SetActions(std::function<void()> onPass, std::function<void()> onCancel = {}) override;

    void OnAnswerPressed(GameObject* button, bool pressed);
    void OnClosePressed(GameObject* button, bool pressed);

    // The question as drawn, for checks.
    int addend1() const { return a_; }
    int addend2() const { return b_; }
    int answerIndex() const { return _answerIndex; }
    std::array<int, 3> answers() const { return answers_; }

    void Start() override;

    void BuildQuestion();
    void PopAnswer(GameObject* button, float duration, float factor);
    void RunPass();

private:
    int IndexOf(GameObject* button) const;
    std::function<void()> _onPass, _onCancel;
    int _answerIndex = 0;
    int a_ = 0, b_ = 0;
    std::array<int, 3> answers_{};
    Ref<Animator> _animator;
    Vec3 _baseScale{0, 0, 0};
    bool _passing = false;
};

}  // namespace sky
