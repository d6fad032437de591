// One member of a companion group: chases the group's follow point on every physics step, stays
// upright whichever way it faces, walks when near the point and runs when far.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class FollowPlaneManage;
class SkeletonAnimation;

class FollowPlaneItem final : public Component {
    SKY_COMPONENT(FollowPlaneItem)
public:
    enum class FollowerState : std::int32_t { Idle = 0, Run = 1 };

    Ref<SkeletonAnimation> _SA;
    Ref<GameObject> followPoint;
    Vec2 animSpeed{0.8f, 1.6f};  // skeleton time scale: x near the point, y running
    float moveSpeed = 1;         // position interpolation rate, per second
    float rotSpeed = 3;          // rotation interpolation rate, per second

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    FollowerState GetState() const { return _state; }
    void SetState(FollowerState state);

    static constexpr float kNear = 3;  // closer than this to the point: walk

private:
    Vec3 _target{0};
    Vec2 _dir{1, 0};
    float _angle = 0;
    float _localAngle = 0;
    FollowerState _state = FollowerState::Run;
    Ref<FollowPlaneManage> _manager;
};

template <>
struct EnumNames<FollowPlaneItem::FollowerState> {
    static constexpr const char* const names[] = {"Idle", "Run"};
    static constexpr int count = 2;
};

}  // namespace sky
