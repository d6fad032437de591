/*
 * Strikes the plane on entry, then rearms itself while still in view, so a plane coming back in
 * can be struck again. Thunder and darkness outlast the strike and are ended by Disappear.
 */
#include "props/LightningCloud.h"

#include "core/helpers/MyTween.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "flight/PlayerPlane.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void LightningCloud::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("_SA", _SA);
    v.Field("skyMask", skyMask);
}

void LightningCloud::Appear() {
    if (_SA) _SA->gameObject()->SetActive(true);
    PropReaction::Appear();
    Set(_SA.Get(), "idle01", true);
}

void LightningCloud::Disappear() {
    PropReaction::Disappear();
    if (skyMask) MyTween::AlphaTo(skyMask, kClearTime, 0, MyTween::Method::Linear, MyTween::Style::Once, 0);
    StopTracked("cloud_thunder");
}

void LightningCloud::React(Collider2D* plane) { StartRoutine(Strike(Ref<Collider2D>(plane))); }

Routine LightningCloud::Strike(Ref<Collider2D> plane) {
    PilotSurprised();
    // The routine holds its own Ref to the collider and tests it before reaching for the plane.
    if (plane)
        if (auto* p = plane->gameObject()->GetComponentInParent<PlayerPlane>()) p->LightningHit();
    // A second strike finds idle02 already looping and leaves it running instead of restarting it.
    if (_SA && _SA->AnimationName() != "idle02") Set(_SA.Get(), "idle02", true);
    TrackedLoop("cloud_thunder");
    if (skyMask) MyTween::FadeTo(skyMask, 1, kDarkAlpha, kDarkDelay);
    co_await WaitSeconds(kRest);
    Arm();
}

SKY_REGISTER_COMPONENT(LightningCloud);

}  // namespace sky
