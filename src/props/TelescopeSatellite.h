// A satellite whose telescope keeps turning after the plane; knocked away by a hit, it drifts
// back to where it hung.
#pragma once

#include <cstdint>

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class TelescopeSatellite final : public PropReaction {
    SKY_COMPONENT(TelescopeSatellite)
public:
    enum class SatelliteState : std::int32_t { Idle = 0, BeHit = 1, Back = 2 };
    static constexpr float kPushDistance = 10;  // units from home, away from the plane
    static constexpr float kReturnDelay = 3;    // s
    static constexpr float kBackSpeed = 1;      // units per second
    static constexpr float kHomeRadius = 0.5f;

    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override;
    void FixedUpdate() override;
    void StartReturn();

    SatelliteState satelliteState() const { return _state; }
    float aimAngle() const { return _aimAngle; }
    Vec2 home() const { return _home; }
    Vec2 pushTarget() const { return _pushTarget; }

protected:
    void Begin() override;
    void React(Collider2D*) override;

private:
    SatelliteState _state = SatelliteState::Idle;
    Ref<GameObject> _plane;
    float _aimAngle = 0;
    Vec2 _toPlane{1, 0};
    Vec2 _home{0, 0};
    Vec2 _pushTarget{0, 0};
};

// Normalised linear interpolation of two rotations, along the shorter way.
Quat Nlerp(const Quat& from, const Quat& to, float t);

}  // namespace sky
