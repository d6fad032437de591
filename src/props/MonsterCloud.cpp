/*
 * Wakes when the plane enters, darkens the sky and clears it again on leaving view. Thunder is
 * fired by the skeleton's own "qiao" event.
 */
#include "props/MonsterCloud.h"

#include "core/helpers/MyTween.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/TweenAlpha.h"

namespace sky {

void MonsterCloud::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
    v.Field("skyMask", skyMask);
}

void MonsterCloud::Appear() {
    // The event hook is needed once only, so later appearances skip it. It is added 0.1 s after
    // the skeleton object is switched on.
    if (_appearCount == 0) {
        if (_SA) _SA->gameObject()->SetActive(true);
        Ref<SkeletonAnimation> sa = _SA;
        Delay(0.1f, [this, sa] { HookEvents(sa, &MonsterCloud::OnSkeletonEvent); });
    }
    ++_appearCount;
    PropReaction::Appear();
    Set(_SA, "5-1", false);
    Queue(_SA, "5-2", true);
}

void MonsterCloud::Disappear() {
    PropReaction::Disappear();
    if (skyMask) TweenAlpha::Begin(skyMask, 1, 0);
}

void MonsterCloud::React(Collider2D*) {
    PilotJoyful();
    Set(_SA, "5-3", true);
    // The darkening takes 1 s and starts 0.5 s after the plane enters.
    if (skyMask) MyTween::AlphaTo(skyMask, 1, kSkyAlpha, MyTween::Method::Linear, MyTween::Style::Once, 0.5f);
}

void MonsterCloud::OnSkeletonEvent(const SkeletonEvent& e) {
    if (e.name == "qiao") OneShot("monster_thunder");
}

SKY_REGISTER_COMPONENT(MonsterCloud);

}  // namespace sky
