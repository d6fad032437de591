/*
 * Plays one idle animation while waiting and another, with a sound, a pilot reaction and a trail
 * for the plane, when the plane enters.
 */
#include "props/RainBow.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "flight/PlayerPlane.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void RainBow::Fields(FieldVisitor& v) {
    PropReaction::Fields(v);
    v.Field("_SA", _SA);
    v.Field("rainbowTR", rainbowTR);
}

void RainBow::Appear() {
    if (_SA) _SA->gameObject()->SetActive(true);
    PropReaction::Appear();
    Set(_SA.Get(), "idle01", true);
}

void RainBow::React(Collider2D* plane) {
    TrackedOnce("rainbow_dis");
    PilotJoyful();
    Set(_SA.Get(), "idle02", false);
    // PlayerPlane is searched for upwards from the collider's object; if there is none, no trail
    // is applied.
    if (auto* p = plane->gameObject()->GetComponentInParent<PlayerPlane>()) p->ApplyOtherTrail(rainbowTR);
}

SKY_REGISTER_COMPONENT(RainBow);

}  // namespace sky
