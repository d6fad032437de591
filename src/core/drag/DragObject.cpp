/*
 * Moves an object by following one finger across a plane fixed at the moment of the press. The
 * listener's press event records the finger, the plane and the starting point; each drag event
 * then goes through DragOffset, which turns the change in hit point into a world offset for
 * Dragged to apply. Subclasses can override Dragged and reuse DragOffset, as they share its state.
 */
#include "core/drag/DragObject.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "ui/UIEventListener.h"
#include "ui/UIEventSystem.h"

namespace sky {

void DragObject::Fields(FieldVisitor& v) {
    v.Field("_DragScale", _DragScale);
    v.Field("_CurrentPos", _CurrentPos);
}

void DragObject::OnEnable() {
    UIEventListener* listener = UIEventListener::Get(gameObject());
    listener->onPress.Add([this](GameObject*, bool down) { Pressed(down); }, this);
    listener->onDrag.Add([this](GameObject*, Vec2 delta) { Dragged(delta); }, this);
}

void DragObject::OnDisable() {
    // The next drag event then counts as a first one and gives no offset, so movement made while
    // disabled does not make the object jump.
    started_ = false;
    if (auto* listener = GetComponent<UIEventListener>()) {
        listener->onPress.RemoveAll(this);
        listener->onDrag.RemoveAll(this);
    }
}

void DragObject::OnDestroy() { OnDisable(); }

void DragObject::Pressed(bool down) {
    UIEventSystem& events = UIEventSystem::Of(world());
    if (down) {
        if (pressed_) return;  // a second finger while the first is down
        touchId_ = events.currentTouchId();
        started_ = false;
        pressed_ = true;
        planePoint_ = events.lastHitPosition();
        // Facing the event camera: the normal points from the object back toward the camera.
        Camera* cam = events.currentCamera();
        planeNormal_ = cam ? -cam->gameObject()->forward() : Vec3(0, 0, -1);
        lastHit_ = planePoint_;
    } else if (pressed_ && events.currentTouchId() == touchId_) {
        pressed_ = false;
    }
}

std::optional<Vec3> DragObject::DragOffset(bool writeCurrent) {
    UIEventSystem& events = UIEventSystem::Of(world());
    if (!pressed_ || events.currentTouchId() != touchId_ || !IsActiveAndEnabled()) return std::nullopt;
    // A touch that moved past the threshold is a drag, not a click.
    if (glm::length(events.currentTouchPosition() - events.pressPosition()) > events.clickThreshold)
        events.CancelClick();
    Camera* cam = events.currentCamera();
    if (!cam) return std::nullopt;
    auto hit = UIEventSystem::IntersectPlane(UIEventSystem::ScreenRay(*cam, events.currentTouchPosition()),
                                             planePoint_, planeNormal_);
    if (!hit) return std::nullopt;
    if (writeCurrent) _CurrentPos = *hit;
    Vec3 offset = *hit - lastHit_;
    // Updated on the first event too, so the distance covered before dragging began is dropped
    // instead of being added to the next offset.
    lastHit_ = *hit;
    if (!started_) {
        started_ = true;
        offset = Vec3(0);
    }
    if (offset.x != 0 || offset.y != 0) {
        GameObject* o = gameObject();
        // Scaling is done in the object's own axes, then turned back to world space. Unrotated, an
        // offset of (2, 1, 0) with _DragScale (1, 0) becomes (2, 0, 0), so a zero locks that axis.
        Vec3 local = glm::inverse(o->rotation()) * offset;
        local = {local.x * _DragScale.x, local.y * _DragScale.y, 0};
        offset = o->rotation() * local;
    }
    return offset;
}

void DragObject::Dragged(Vec2) {
    if (auto offset = DragOffset(true)) gameObject()->SetPosition(gameObject()->position() + *offset);
}

SKY_REGISTER_COMPONENT(DragObject);

}  // namespace sky
