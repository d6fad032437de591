// One or more animated hands that show a swipe: each presses, slides `length` along its local x
// while its finger lifts `depth`, and starts over, the hands 0.2 s apart.
#pragma once

#include <vector>

#include "menus/FingerGuide.h"

namespace sky {

class TweenPosition;

class FingerGuideSlide final : public FingerGuide {
    SKY_COMPONENT(FingerGuideSlide)
public:
    static constexpr float kHandStagger = 0.2f;  // s between hands

    struct MyFinger {
        Ref<GameObject> hand;           // moves along the swipe
        Ref<TweenPosition> depthTween;  // lifts the finger
        Ref<GameObject> finger;         // the finger picture
        Ref<GameObject> fingerPoint;    // the touch dot
        void Fields(FieldVisitor& v);
    };

    float length = 10;   // local x of each slide
    float depth = 3;     // local y of each lift
    float duration = 1;  // s per slide and pause
    std::vector<MyFinger> myFinger;

    void Fields(FieldVisitor& v) override;

    void ShowGuide();
    // Seconds of one round of the hint.
    float CycleSeconds() const;

    void Start() override;

private:
    Routine Slide();
};

}  // namespace sky
