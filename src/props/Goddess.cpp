/*
 * Holds the setup pose on entering view by clearing track 0, then answers the plane with idle01
 * once and idle01_2 looping.
 */
#include "props/Goddess.h"

#include "skeleton/SkeletonAnimation.h"

namespace sky {

void Goddess::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void Goddess::Appear() {
    PropReaction::Appear();
    if (_SA) {
        _SA->ClearTrack(0);
        _SA->SetToSetupPose();
    }
}

void Goddess::React(Collider2D*) {
    Set(_SA, "idle01", false);
    Queue(_SA, "idle01_2", true);
}

SKY_REGISTER_COMPONENT(Goddess);

}  // namespace sky
