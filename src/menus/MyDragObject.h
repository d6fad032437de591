// Drags a target with the finger on a plane facing the camera, then lets it glide on with
// momentum that dies away. dragScale shapes each step (zero on an axis locks it), which the
// plane row and the collection panel use for their rubber-band ends.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace sky {

class MyDragObject final : public Component {
    SKY_COMPONENT(MyDragObject)
public:
    enum class DragEffect : std::int32_t { None = 0, Momentum = 1, MomentumAndSpring = 2 };

    Ref<GameObject> dragTarget;  // empty at enable time: this object
    Vec3 dragScale{1, 1, 1};
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    float momentumAmount = 35;

    // Momentum is in units per 1/60 s; this turns it into units per millisecond of glide.
    static constexpr float kPerMillisecond = 0.06f;
    static constexpr float kDampenStrength = 9;   // the glide loses 0.9 % per millisecond
    static constexpr float kScrollStrength = 20;
    static constexpr float kRestLength = 0.0001f;
    // Momentum one wheel notch gives: the glide then covers about two units, most of a plane.
    static constexpr float kWheelMomentum = 0.3f;

    void Fields(FieldVisitor& v) override;

    bool pressed() const { return _pressed; }
    const Vec3& momentum() const { return _momentum; }
    void StopMoving() { _momentum = Vec3(0), _scroll = Vec3(0); }

    // Exponential decay over a frame (capped at 1 s): the factor, `strength` thousandths lost per
    // millisecond, and the distance a velocity given per millisecond covers while decaying so.
    static float DampenFactor(float strength, float seconds);
    static Vec3 DampenDistance(const Vec3& perMs, float strength, float seconds);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void OnPress(bool pressed);
    void OnDrag();
    void ApplyWheel(GameObject& target);
    GameObject* Target() const { return dragTarget ? dragTarget.Get() : gameObject(); }

    int _touchId = -1;
    bool _pressed = false;
    bool _started = false;
    Vec3 _planePoint{0};
    Vec3 _planeNormal{0, 0, -1};
    Vec3 _lastPos{0};
    Vec3 _momentum{0};
    Vec3 _scroll{0};
    bool _bound = false;
};

template <>
struct EnumNames<MyDragObject::DragEffect> {
    static constexpr const char* const names[] = {"None", "Momentum", "MomentumAndSpring"};
    static constexpr int count = 3;
};

}  // namespace sky
