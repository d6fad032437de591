/*
 * Hands a driver the first segment of its rope with the body made kinematic, or null if the rope,
 * the segment or its Rigidbody2D is lacking.
 */
#include "props/RopeDriver.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "props/AuthoringCheck.h"
#include "props/Rope.h"

namespace sky {

GameObject* TakeFirstSegment(Component& driver, Ref<Rope>& rope) {
    if (!rope) rope.Reset(driver.gameObject()->GetComponent<Rope>());
    if (!CheckAuthored(driver, bool(rope), "there is no rope to drive")) return nullptr;
    GameObject* first = rope->FirstSegment();
    Rigidbody2D* body = first ? first->GetComponent<Rigidbody2D>() : nullptr;
    if (!CheckAuthored(driver, body != nullptr, "the rope's first segment has no Rigidbody2D")) {
        // This is the caller's own reference, so the driver is left without a rope as well as
        // without a segment.
        rope.Reset();
        return nullptr;
    }
    body->SetIsKinematic(true);
    return first;
}

}  // namespace sky
