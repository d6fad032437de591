/*
 * Limits a drag so that content of size _MoveRange keeps covering the camera's view. OnEnable
 * works out the allowed positions from the camera as it is then, and Dragged clamps to them, so a
 * later change of camera size counts only from the next enable.
 */
#include "core/drag/DragRangeObject.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

void DragRangeObject::Fields(FieldVisitor& v) {
    DragObject::Fields(v);
    v.Field("_Side", _Side);
    v.Field("_MoveRange", _MoveRange);
    v.Field("_FixCenter", _FixCenter);
    v.Field("_CenterPos", _CenterPos);
}

void DragRangeObject::OnEnable() {
    DragObject::OnEnable();
    Camera* cam = Camera::main();
    if (cam && !cam->orthographic) Log::Warning("Main camera is not orthographic camera!");
    float h = cam ? cam->orthographicSize : 5;
    float viewW = 2 * h * (cam ? cam->aspect() : 16.0f / 9);
    float viewH = 2 * h;
    GameObject* o = gameObject();
    if (_MoveRange.x < viewW) {
        xRange_ = {_CenterPos.x, _CenterPos.x};
    } else {
        // Half of what sticks out beyond the view. With orthographicSize 5 and aspect 1.6 the view
        // is 16 wide, so a range of 20 lets the object move 2 either way from _CenterPos.x.
        float e = (_MoveRange.x - viewW) / 2;
        // The start at one edge is taken once, from the authored place; later enables keep the
        // object where the child left it.
        if (!placed_) {
            Vec3 p = o->position();
            // Moving the object left brings its right-hand part into view, hence the minus for
            // Right.
            if (_Side == DragSide::Right) p.x -= e;
            else if (_Side == DragSide::Left) p.x += e;
            o->SetPosition(p);
        }
        xRange_ = {_CenterPos.x - e, _CenterPos.x + e};
    }
    if (viewH > _MoveRange.y) {
        yRange_ = {_CenterPos.y, _CenterPos.y};
    } else {
        float f = (_MoveRange.y - viewH) / 2;
        yRange_ = {_CenterPos.y - f, _CenterPos.y + f};
    }
    // Taken after the shift to the chosen edge, so ResetPosition returns there.
    if (!placed_) initialLocal_ = o->localPosition();
    placed_ = true;
}

void DragRangeObject::ResetPosition() { gameObject()->SetLocalPosition(initialLocal_); }

void DragRangeObject::Dragged(Vec2) {
    auto offset = DragOffset(false);
    if (!offset) return;
    Vec3 p = gameObject()->position() + *offset;
    // The offset covers one event only, so the object follows as soon as the finger turns back
    // from beyond the limit.
    p.x = std::clamp(p.x, xRange_.x, xRange_.y);
    p.y = std::clamp(p.y, yRange_.x, yRange_.y);
    gameObject()->SetPosition(p);
}

SKY_REGISTER_COMPONENT(DragRangeObject);

}  // namespace sky
