/*
 * Loops a swipe hint that has no end of its own. Start shrinks the hands to nothing, and ShowGuide
 * grows them and copies depth and duration into each lift tween. Slide then repeats the press, the
 * staggered slides, a pause and the reset for all hands.
 */
#include "menus/FingerGuideSlide.h"

#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "ui/TweenPosition.h"

namespace sky {

void FingerGuideSlide::MyFinger::Fields(FieldVisitor& v) {
    v.Field("hand", hand);
    v.Field("depthTween", depthTween);
    v.Field("finger", finger);
    v.Field("fingerPoint", fingerPoint);
}

void FingerGuideSlide::Fields(FieldVisitor& v) {
    v.Field("length", length);
    v.Field("depth", depth);
    v.Field("duration", duration, {0.01f, 100, "s"});
    v.Field("myFinger", myFinger);
}

float FingerGuideSlide::CycleSeconds() const {
    // Adds up the waits of one pass of Slide, so the two must change together. With two hands and
    // a duration of 1 it gives 0.9 + 0.4 + 1 = 2.3 s.
    return 0.5f + 0.1f + 0.3f + kHandStagger * float(myFinger.size()) + duration;
}

void FingerGuideSlide::Start() {
    for (auto& f : myFinger) {
        if (f.hand) f.hand->SetLocalScale(Vec3(0));
        if (f.finger && f.finger->parent()) f.finger->parent()->SetRotation(Quat(1, 0, 0, 0));
    }
    Invoke("ShowGuide", kShowAfter);
}

void FingerGuideSlide::ShowGuide() {
    for (auto& f : myFinger) {
        if (f.hand) MyTween::ScaleTo(f.hand, 0.5f, Vec3(1), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
        if (f.depthTween) {
            f.depthTween->to = Vec3(0, depth, 0);
            f.depthTween->duration = duration;
        }
    }
    StartRoutine(Slide());
}

Routine FingerGuideSlide::Slide() {
    for (;;) {
        co_await WaitSeconds(0.5);
        for (auto& f : myFinger)
            if (f.finger) MyTween::ScaleTo(f.finger, 0.2f, Vec3(0.85f), 0);
        co_await WaitSeconds(0.1);
        for (auto& f : myFinger)
            if (f.fingerPoint) MyTween::ScaleTo(f.fingerPoint, 0.2f, Vec3(1), 0);
        co_await WaitSeconds(0.3);
        // A reference into myFinger is held across the waits here, so the list must not change
        // size while the hint runs.
        for (auto& f : myFinger) {
            if (f.hand)
                MyTween::MoveTo(f.hand, duration, Vec3(length, 0, 0), MyTween::Method::EaseInOut, MyTween::Style::Once,
                                0);
            if (f.depthTween) {
                f.depthTween->ResetToBeginning();
                f.depthTween->PlayForward();
            }
            // The wait follows the last hand too. With two hands and a duration of 1, the second
            // starts at 0.2 s and ends at 1.2 s, while the reset comes at 1.4 s.
            co_await WaitSeconds(kHandStagger);
        }
        co_await WaitSeconds(duration);
        for (auto& f : myFinger) {
            if (f.hand) {
                // A position tween still running would pull the hand away from the origin again.
                if (auto* t = f.hand->GetComponent<TweenPosition>()) t->SetEnabled(false);
                f.hand->SetLocalPosition(Vec3(0));
            }
            if (f.depthTween) {
                f.depthTween->SetEnabled(false);
                f.depthTween->ResetToBeginning();
            }
            // Zero-length tweens undo the press and hide the dot before the next round.
            if (f.finger) MyTween::ScaleTo(f.finger, 0, Vec3(1), 0);
            if (f.fingerPoint) MyTween::ScaleTo(f.fingerPoint, 0, Vec3(0), 0);
        }
    }
}

SKY_REGISTER_COMPONENT(FingerGuideSlide,
                       .Method("ShowGuide", &FingerGuideSlide::ShowGuide).Method("Dismiss", &FingerGuide::Dismiss));

}  // namespace sky
