/*
 * Loops an idle animation while in view and answers the plane with one of two animation and sound
 * pairs.
 */
#include "props/Gorilla.h"

#include "engine/core/Random.h"
#include "skeleton/SkeletonAnimation.h"

namespace sky {

void Gorilla::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void Gorilla::Appear() {
    PropReaction::Appear();
    Set(_SA, "1", true);
}

void Gorilla::React(Collider2D*) {
    PilotSurprised();
    // The upper end is left out, so the draw is 0 or 1: even odds.
    if (Random::Range(0, 2) == 1) {
        Queue(_SA, "2", true);
        OneShot("chimpanzee_hi");
    } else {
        Set(_SA, "3", false);
        Queue(_SA, "4", true);
        OneShot("chimpanzee");
    }
}

SKY_REGISTER_COMPONENT(Gorilla);

}  // namespace sky
