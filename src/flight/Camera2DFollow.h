// The map camera: keeps the plane in view on every physics step. Cruising, it sits 1.5 units
// ahead in the plane's heading; flying fast it swings up to offsetRatio ahead along the flight
// direction after about 0.9 s, and backs off by offsetRatio.z in depth. The plane writes `offset`
// and `offsetRatio`; nothing else steers the camera.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class PlayerPlane;

class Camera2DFollow final : public Component {
    SKY_COMPONENT(Camera2DFollow)
public:
    enum class FollowSide : std::int32_t { None = 0, Right = 1, Left = 2 };

    Ref<GameObject> _target;          // followed object (SetTarget)
    Ref<PlayerPlane> _plane;          // its plane
    Vec3 _heading{1, 0, 0};           // planeNode -> plane root, unit
    bool isFollow = true;
    Vec3 offset{0, 0, -11};           // added to the target's x and y; z is the camera depth
    Vec3 offsetRatio{9, 9, 0};        // x, y: lead at full speed (units); z: extra pull-back
    Vec3 _followPoint{0};
    bool isSmooth = false;            // off: snap to _followPoint
    float smoothTime = 0.5f;          // s
    Vec3 ratio{0, 0, 0};              // current lead
    Vec3 _velocity{0, 0, 0};          // smoothing state
    Vec3 _leadTarget{0};
    float _leadRamp = 0;              // delay counter, 0..1
    bool isLimit = false;             // clamp the camera's height
    float maxBorderY = 56;
    float minBorderY = 8;
    bool isShake = false;
    float shakeDuration = 2;          // s left
    float shakeAmount = 0.5f;         // units
    FollowSide _followSide = FollowSide::Right;

    void Fields(FieldVisitor& v) override;

    void SetTarget(GameObject* target);
    FollowSide GetSide() const { return _followSide; }
    // Jumps the lead to +-5 on a change of side.
    void SetSide(FollowSide side);

    void FixedUpdate() override;

private:
    Vec3 SmoothPoint() const;
    Vec3 smoothed_{0};  // last smooth-damped position (shake adds to it)
};

template <>
struct EnumNames<Camera2DFollow::FollowSide> {
    static constexpr const char* const names[] = {"None", "Right", "Left"};
    static constexpr int count = 3;
};

}  // namespace sky
