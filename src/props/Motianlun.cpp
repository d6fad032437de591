/*
 * Chains an entry sound, a delayed loop and an exit sound around the plane's stay.
 */
#include "props/Motianlun.h"

namespace sky {

Motianlun::Motianlun() { pattern_.disarmOnEnter = false; }

void Motianlun::React(Collider2D*) {
    TrackedOnce("ferris_in");
    Invoke("AudioLoop", kLoopDelay);
}

void Motianlun::AudioLoop() { TrackedLoop("ferris"); }

void Motianlun::PlaneLeft(Collider2D*) {
    // On a visit shorter than 0.55 s the loop is still pending and would otherwise start after the
    // plane left.
    CancelInvoke("AudioLoop");
    TrackedOnce("ferris_out");
    StopTracked("ferris");
}

SKY_REGISTER_COMPONENT(Motianlun, .Method("AudioLoop", &Motianlun::AudioLoop));

}  // namespace sky
