/*
 * Tilts the tower once, with particles and a sound, on the plane's first entry.
 */
#include "props/LeaningTower.h"

#include "core/helpers/MyTween.h"
#include "engine/render/ParticleSystem.h"

namespace sky {

// The collider stays enabled after a hit, so it is _tilted that turns later passes away.
LeaningTower::LeaningTower() { pattern_.disarmOnEnter = false; }

void LeaningTower::Fields(FieldVisitor& v) {
    v.Field("_PS", _PS);
    PropReaction::Fields(v);
}

void LeaningTower::React(Collider2D*) {
    if (_tilted) return;
    _tilted = true;
    MyTween::RotateTo(gameObject(), kTiltSeconds, EulerDegrees(Vec3(0, 0, kTiltDegrees)), MyTween::Method::EaseInOut,
                      MyTween::Style::Once, 0);
    if (_PS) _PS->Play();
    TrackedOnce("hit_pisa");
}

SKY_REGISTER_COMPONENT(LeaningTower);

}  // namespace sky
