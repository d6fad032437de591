// A rock floating in space that the plane knocks spinning away; it fades out and comes back at
// its place.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class Rigidbody2D;

class SpaceRock final : public PropReaction {
    SKY_COMPONENT(SpaceRock)
public:
    // Seconds: pushed, then fading, then reappearing.
    static constexpr float kPushedSeconds = 1;
    static constexpr float kFadeSeconds = 4;
    static constexpr float kReturnSeconds = 0.3f;

    Vec3 home() const { return _home.World(*gameObject()); }
    Vec2 homeScale() const { return _homeScale; }

protected:
    void Begin() override;
    void React(Collider2D* plane) override;

private:
    Routine Recover();
    Ref<Rigidbody2D> _body;
    ParentSpacePoint _home;
    Vec2 _homeScale{1, 1};
    Vec2 _pushDir{0, 0};
};

}  // namespace sky
