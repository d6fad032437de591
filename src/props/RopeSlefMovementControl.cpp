/*
 * Takes the first rope segment at start and then keeps giving its body a sine-shaped sideways
 * velocity.
 */
#include "props/RopeSlefMovementControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/World.h"
#include "props/Rope.h"
#include "props/RopeDriver.h"

namespace sky {

void RopeSlefMovementControl::Fields(FieldVisitor& v) { v.Field("rope", rope); }

void RopeSlefMovementControl::Start() { _firstSegment.Reset(TakeFirstSegment(*this, rope)); }

void RopeSlefMovementControl::Update() {
    _elapsed += world().GetTime().deltaTime;
    if (!rope || !_firstSegment) return;
    // A velocity of 2 sin t adds up to an offset of about 2 - 2 cos t, so the segment swings
    // between its start and 4 units along +x.
    if (auto* body = _firstSegment->GetComponent<Rigidbody2D>()) body->SetVelocity({kPeakSpeed * std::sin(_elapsed), 0});
}

SKY_REGISTER_COMPONENT(RopeSlefMovementControl);

}  // namespace sky
