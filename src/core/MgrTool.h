// Shared timing and touch feedback: delayed actions, repeating calls at random intervals, the
// press bounces every button uses, and switching gesture input off and on. Every wait is a
// routine on this component, so CancelAllDelays (called at each scene change) stops them all.
// Times are game time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

class MgrTool final : public Component {
    SKY_COMPONENT(MgrTool)
public:
    struct RepeatingCall {
        Ref<GameObject> owner;
        std::function<void()> action;
        std::function<void(float)> valuedAction;
        float elapsed = 0;
        float interval = 0;
        float min = 0, max = 0;
    };

    void DelayCall(float seconds, std::function<void()> action);
    void RunAtEndOfFrame(std::function<void()> action);
    void CancelAllDelays();
    void AddRepeatingCall(GameObject* owner, std::function<void()> action, float min, float max);
    void AddRepeatingCall(GameObject* owner, std::function<void(float)> action, float min, float max);
    void PopScale(GameObject* target, float duration, float factor);
    void Bounce(GameObject* target, float delay);
    void BounceSoft(GameObject* target, float delay);
    void DropIntoParent(GameObject* parent, GameObject* item, GameObject* hopper, float hopHeight, float duration,
                        float delay, std::function<void()> done);
    static int RandomIntExcept(int min, int max, int except);
    void DisableGestures(bool flag);
    void EnableGestures(bool flag);

    void Update() override;

    const std::vector<RepeatingCall>& repeatingCalls() const { return _repeatingCalls; }
    // Seconds a press bounce ignores further presses for.
    static constexpr float kBounceGuard = 0.5f;

private:
    Routine WaitThenRun(float seconds, std::function<void()> action);
    Routine EndOfFrameThenRun(std::function<void()> action);
    Routine PopBack(Ref<GameObject> target, float duration, Vec3 scale, int hold);
    Routine BounceSteps(Ref<GameObject> target, float delay, std::vector<std::pair<float, float>> steps, bool claimFirst);
    // A bounce or pop owns the scale of the object it animates until it has run out. One that
    // starts on an object another is still animating takes over: the earlier one ends at its
    // next step, and the newcomer works from the scale the object rests at, not the scale it
    // happened to have mid-bounce.
    struct ScaleHold {
        Ref<GameObject> target;
        Vec3 rest{1};
        int id = 0;
    };
    // Takes the target's scale over; returns the hold's id and the scale to come back to.
    int HoldScale(GameObject* target, Vec3& rest);
    bool Holds(int id) const;
    void ReleaseScale(int id);
    Routine DropSequence(Ref<GameObject> parent, Ref<GameObject> item, Ref<GameObject> hopper, float hopHeight,
                         float duration, float delay, std::function<void()> done);

    std::vector<RepeatingCall> _repeatingCalls;
    std::vector<ScaleHold> _scaleHolds;
    int _nextHold = 0;
    Ref<GameObject> _lastBounced;
    double _lastBounceTime = 0;
    bool bouncedOnce_ = false;
};

}  // namespace sky
