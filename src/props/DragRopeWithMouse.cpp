/*
 * Decides at the moment of the press whether the rope is held, then moves the first segment's body
 * to the pointer each frame until the button is up. _held carries that decision between frames.
 */
#include "props/DragRopeWithMouse.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/World.h"
#include "props/Rope.h"
#include "props/RopeDriver.h"

namespace sky {

void DragRopeWithMouse::Fields(FieldVisitor& v) { v.Field("rope", rope); }

void DragRopeWithMouse::Start() { _firstSegment.Reset(TakeFirstSegment(*this, rope)); }

// The pointer on the rope's own depth plane.
Vec3 DragRopeWithMouse::PointerOnRopePlane() const {
    Camera* cam = Camera::main();
    Input* input = world().GetSystem<Input>();
    if (!cam || !input) return Vec3(0);
    Vec2 p = input->mousePosition();
    // The z given is the distance from camera to segment: a segment at 0 and a camera at -10 give
    // 10. The caller must have checked _firstSegment.
    return cam->ScreenToWorldPoint({p.x, p.y, _firstSegment->position().z - cam->gameObject()->position().z});
}

bool DragRopeWithMouse::OnRope(Vec3 point) const {
    // Depth is ignored: a segment off by (0.6, 0.7) is about 0.92 away and counts, one off by
    // (0.8, 0.8) does not.
    for (GameObject* segment : rope->gameObject()->children())
        if (glm::length(Vec2(segment->position()) - Vec2(point)) <= kGrabRadius) return true;
    return false;
}

void DragRopeWithMouse::Update() {
    if (!rope || !_firstSegment) return;
    Input* input = world().GetSystem<Input>();
    auto* body = _firstSegment->GetComponent<Rigidbody2D>();
    if (!Camera::main() || !input || !body) return;
    // Tested on the press alone, so a finger that slides onto the rope later does not take it.
    if (input->GetMouseButtonDown()) _held = OnRope(PointerOnRopePlane());
    if (!input->GetMouseButton()) _held = false;
    if (!_held) return;
    Vec3 w = PointerOnRopePlane();
    body->MovePosition({w.x, w.y});
}

SKY_REGISTER_COMPONENT(DragRopeWithMouse);

}  // namespace sky
