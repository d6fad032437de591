// The parental gate: an addition quiz an adult must solve before the game leaves for a store,
// a rating page or the web policy. Made by MgrPrefab::ShowParentGate under the scene's UI root.
// A try is `_Rounds` two-digit sums with a carry, each with three answers one or ten apart, so
// neither a pre-reader nor a child who guesses gets through: every released right answer brings
// the next sum, the last one runs the pass action. A wrong answer ends the try as the close
// button does (the cancel action runs) and shuts the gate for a minute, for five when it comes
// within ten minutes of the last one; a gate opened meanwhile says so and only closes. A child
// tapping answers gets about one try in 3^_Rounds a minute. The view destroys itself either way.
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
    Ref<GameObject> _Progress;              // "1/3": which sum of the try this is
    std::vector<Ref<GameObject>> _Question;  // the sum, its caption and the answers: hidden while locked
    Ref<GameObject> _LockedEn, _LockedCn;   // "try again later", shown while locked
    int _Rounds = 3;                        // sums a try asks, 1-5

    // Seconds the gate stays shut after a wrong answer, and after one within kRepeatWindow.
    static constexpr double kLockFirst = 60, kLockRepeat = 300, kRepeatWindow = 600;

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
    int round() const { return round_; }
    bool locked() const { return locked_; }

    void Start() override;

    void BuildQuestion();
    void PopAnswer(GameObject* button, float duration, float factor);
    void RunPass();

private:
    int IndexOf(GameObject* button) const;
    void EndWrong();
    void NextRound();
    double Now() const;
    std::function<void()> _onPass, _onCancel;
    int _answerIndex = 0;
    int a_ = 0, b_ = 0;
    std::array<int, 3> answers_{};
    Ref<Animator> _animator;
    Vec3 _baseScale{0, 0, 0};
    bool _passing = false;  // a right answer is flying home, or the try is over
    bool locked_ = false;
    int round_ = 0;
    std::vector<Vec3> homes_;  // the answers' places, to put one back after it flew
};

}  // namespace sky
