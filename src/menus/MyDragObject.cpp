/*
 * Moves a target with one touch and lets it glide on afterwards. OnPress remembers the touch and a
 * plane through the point hit; OnDrag meets that plane with the touch's ray, moves the target by
 * the difference and feeds the momentum. LateUpdate spends the momentum as a decaying glide once
 * the touch is let go. The wheel adds to the same momentum, so it glides and stops by the same
 * rules.
 */
#include "menus/MyDragObject.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "ui/UIEventListener.h"
#include "ui/UIEventSystem.h"

namespace sky {

void MyDragObject::Fields(FieldVisitor& v) {
    v.Field("dragTarget", dragTarget);
    v.Field("dragScale", dragScale);
    v.Field("dragEffect", dragEffect);
    v.Field("momentumAmount", momentumAmount, {0, 1000});
}

float MyDragObject::DampenFactor(float strength, float seconds) {
    // Time counts in whole milliseconds: a frame of 16.7 ms becomes 17, and strength 9 then leaves
    // 0.991^17, about 0.86.
    float ms = std::round(std::min(seconds, 1.0f) * 1000);
    return std::pow(1 - strength * 0.001f, ms);
}

Vec3 MyDragObject::DampenDistance(const Vec3& perMs, float strength, float seconds) {
    // Sum of a velocity shrinking by d every millisecond: v (d^ms - 1) / ln d.
    float d = 1 - strength * 0.001f;
    float ms = std::round(std::min(seconds, 1.0f) * 1000);
    return perMs * ((std::pow(d, ms) - 1) / std::log(d));
}

void MyDragObject::OnEnable() {
    if (!dragTarget) dragTarget.Reset(gameObject());
    // Enabling again must not add the handlers twice, or each drag would move the target double.
    if (_bound) return;
    _bound = true;
    auto* l = UIEventListener::Get(gameObject());
    l->onPress.Add([this](GameObject*, bool pressed) { OnPress(pressed); }, this);
    l->onDrag.Add([this](GameObject*, Vec2) { OnDrag(); }, this);
}

void MyDragObject::OnPress(bool pressed) {
    if (!enabled()) return;
    auto& events = UIEventSystem::Of(world());
    if (pressed) {
        _touchId = events.currentTouchId();
        _pressed = true;
        _started = false;
        StopMoving();
        _planePoint = events.lastHitPosition();
        Camera* cam = events.currentCamera();
        _planeNormal = cam ? -cam->gameObject()->forward() : Vec3(0, 0, -1);
    } else if (events.currentTouchId() == _touchId) {
        _pressed = false;
    }
}

void MyDragObject::OnDrag() {
    if (!enabled() || !_pressed) return;
    auto& events = UIEventSystem::Of(world());
    if (events.currentTouchId() != _touchId) return;
    Camera* cam = events.currentCamera();
    GameObject* target = Target();
    if (!cam || !target) return;
    UIRay ray = UIEventSystem::ScreenRay(*cam, events.currentTouchPosition());
    auto hit = UIEventSystem::IntersectPlane(ray, _planePoint, _planeNormal);
    if (!hit) return;
    Vec3 step(0);
    // The first drag after a press only records its point, as _lastPos still belongs to an earlier
    // drag.
    if (_started) step = *hit - _lastPos;
    _started = true;
    _lastPos = *hit;

    Quat rot = target->rotation();
    // The scale works along the target's own axes, so the step is turned into its space and back.
    step = rot * ((glm::inverse(rot) * step) * dragScale);
    // With momentumAmount 35 each drag adds 0.67 * 0.35, about 0.23 of its step.
    if (dragEffect != DragEffect::None)
        _momentum = glm::mix(_momentum, _momentum + step * (0.01f * momentumAmount), 0.67f);
    target->Translate(step);
}

void MyDragObject::ApplyWheel(GameObject& target) {
    auto* input = world().GetSystem<Input>();
    if (!input || _pressed) return;
    const Vec2 wheel = input->wheelDelta();
    if (wheel == Vec2(0, 0) || UIEventSystem::ObjectUnder(world(), input->wheelPosition()) != gameObject()) return;
    // Along the axes the drag allows: a horizontal row follows either wheel axis, a vertical
    // shelf moves down when the wheel turns away from the user, as pages do.
    const float notches = wheel.y + wheel.x;
    Quat rot = target.rotation();
    _momentum += rot * (Vec3(notches, -notches, 0) * dragScale * kWheelMomentum);
}

void MyDragObject::LateUpdate() {
    GameObject* target = Target();
    if (!target) return;
    ApplyWheel(*target);
    float dt = world().GetTime().deltaTime;
    _momentum -= _scroll;
    _scroll *= DampenFactor(kScrollStrength, dt);
    if (glm::length(_momentum) < kRestLength) return;
    if (!_pressed) {
        target->Translate(DampenDistance(_momentum * kPerMillisecond, kDampenStrength, dt));
        _momentum *= DampenFactor(kDampenStrength, dt);
        if (glm::length(_momentum) < kRestLength) StopMoving();
    } else {
        // Held still, the momentum dies without moving anything, so a finger that rests before
        // lifting gives little glide.
        _momentum *= DampenFactor(kDampenStrength, dt);
    }
}

SKY_REGISTER_COMPONENT(MyDragObject);

}  // namespace sky
