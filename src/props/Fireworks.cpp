/*
 * Restarts a timed lighting sequence at each appearance, while events from the rockets' animations
 * trigger the bangs.
 */
#include "props/Fireworks.h"

#include "skeleton/SkeletonAnimation.h"

namespace sky {

Fireworks::Fireworks() { pattern_.watchPlane = false; }

void Fireworks::Fields(FieldVisitor& v) {
    v.Field("_SA", _SA);
    PropReaction::Fields(v);
}

void Fireworks::Begin() {
    for (auto& sa : _SA) HookEvents(sa, &Fireworks::OnSkeletonEvent);
}

void Fireworks::Appear() {
    PropReaction::Appear();
    // A sequence from the last appearance may still be running; without this, two would light
    // rockets at once.
    StopAllRoutines();
    // Every rocket waits dark for its turn again.
    for (auto& sa : _SA)
        if (sa) {
            // Clearing the track stops the animation but leaves its last pose, hence the reset
            // after it.
            sa->ClearTrack(0);
            sa->SetToSetupPose();
        }
    StartRoutine(IgniteInTurn());
}

Routine Fireworks::IgniteInTurn() {
    // Rocket i lights i x 0.6 s after the start, the third at 1.2 s.
    for (std::size_t i = 0; i < _SA.size(); ++i) {
        Set(_SA[i], "1", true);
        co_await WaitSeconds(kInterval);
    }
}

void Fireworks::OnSkeletonEvent(const SkeletonEvent& e) {
    if (e.name == "bao") OneShot(Numbered("fireworks_bomb", 1, 4));
}

SKY_REGISTER_COMPONENT(Fireworks);

}  // namespace sky
