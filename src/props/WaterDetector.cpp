/*
 * Passes a body's entry to or exit from this trigger on to the parent's Water, as a splash at the
 * detector's local x with the body's velocity.
 */
#include "props/WaterDetector.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "props/Water.h"

namespace sky {

void WaterDetector::Awake() {
    if (GameObject* parent = gameObject()->parent()) _water.Reset(parent->GetComponent<Water>());
}

void WaterDetector::Report(Collider2D* other) {
    if (!_water || !other) return;
    Rigidbody2D* body = other->attachedRigidbody();
    // Without a rigidbody there is no velocity to pass on.
    if (!body) return;
    _water->Splash(gameObject()->localPosition().x, body->velocity());
}

SKY_REGISTER_COMPONENT(WaterDetector);

}  // namespace sky
