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

void DragRopeWithMouse::Update() {
    if (!rope || !_firstSegment) return;
    Camera* cam = Camera::main();
    Input* input = world().GetSystem<Input>();
    auto* body = _firstSegment->GetComponent<Rigidbody2D>();
    if (!cam || !input || !body) return;
    // The pointer on the rope's own depth plane.
    Vec3 camPos = cam->gameObject()->position();
    Vec2 p = input->mousePosition();
    Vec3 w = cam->ScreenToWorldPoint({p.x, p.y, _firstSegment->position().z - camPos.z});
    body->MovePosition({w.x, w.y});
}

SKY_REGISTER_COMPONENT(DragRopeWithMouse);

}  // namespace sky
