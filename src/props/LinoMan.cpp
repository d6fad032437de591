/*
 * Switches the sphinx from its looping el1 to el3 and el5 when the plane passes. Sounds come from
 * events inside the animations, hooked once in Begin, so they keep time with the drawing.
 */
#include "props/LinoMan.h"

#include "skeleton/SkeletonAnimation.h"

namespace sky {

void LinoMan::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void LinoMan::Begin() { HookEvents(_SA, &LinoMan::OnSkeletonEvent); }

void LinoMan::Appear() {
    PropReaction::Appear();
    Set(_SA, "el1", true);
}

void LinoMan::React(Collider2D*) {
    PilotSurprised();
    Set(_SA, "el3", false);
    Queue(_SA, "el5", true);
}

void LinoMan::OnSkeletonEvent(const SkeletonEvent& e) {
    if (e.name == "shui") TrackedOnce("sphinxes_snore");
    else if (e.name == "zheng") TrackedOnce("sphinxes_open");
}

SKY_REGISTER_COMPONENT(LinoMan);

}  // namespace sky
