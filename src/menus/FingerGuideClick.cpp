/*
 * Plays the tap hint once, as a chain of delays. Start hides the guide and schedules ShowGuide,
 * which grows it and starts PlayTap to set off the tweens of all four pieces together.
 */
#include "menus/FingerGuideClick.h"

#include "core/helpers/MyTween.h"
#include "engine/core/GameObject.h"
#include "ui/TweenAlpha.h"
#include "ui/TweenScale.h"

namespace sky {

namespace {
// Rewinds each requested tween before playing it; a missing object or tween is skipped.
void PlayForward(GameObject* go, bool scale, bool alpha) {
    if (!go) return;
    if (scale)
        if (auto* t = go->GetComponent<TweenScale>()) t->ResetToBeginning(), t->PlayForward();
    if (alpha)
        if (auto* t = go->GetComponent<TweenAlpha>()) t->ResetToBeginning(), t->PlayForward();
}
}  // namespace

void FingerGuideClick::Fields(FieldVisitor& v) {
    v.Field("finger", finger);
    v.Field("fingerPoint", fingerPoint);
    v.Field("circular1", circular1);
    v.Field("circular2", circular2);
}

void FingerGuideClick::Start() {
    gameObject()->SetLocalScale(Vec3(0));
    Invoke("ShowGuide", kShowAfter);
}

void FingerGuideClick::ShowGuide() {
    MyTween::ScaleTo(gameObject(), 0.5f, Vec3(1), MyTween::Method::EaseInOut, MyTween::Style::Once, 0);
    StartRoutine(PlayTap());
}

Routine FingerGuideClick::PlayTap() {
    // Lasts as long as the growth in ShowGuide, so the press begins at full size, about 1.5 s
    // after Start.
    co_await WaitSeconds(0.5);
    PlayForward(finger, true, false);
    PlayForward(fingerPoint, true, true);
    PlayForward(circular1, true, true);
    PlayForward(circular2, true, true);
}

SKY_REGISTER_COMPONENT(FingerGuideClick,
                       .Method("ShowGuide", &FingerGuideClick::ShowGuide).Method("Dismiss", &FingerGuide::Dismiss));

}  // namespace sky
