// A kite that glides around its place, each glide speeding up as it goes.
#pragma once

#include "props/PropReaction.h"

namespace sky {

class Kite final : public PropReaction {
    SKY_COMPONENT(Kite)
public:
    static constexpr float kArrived = 0.1f;

    Kite();
    void Update() override;
    Vec3 home() const { return _home.World(*gameObject()); }
    Vec3 target() const { return _target.World(*gameObject()); }

protected:
    void Begin() override;

private:
    ParentSpacePoint _home;
    ParentSpacePoint _target;
    bool _moving = false;
    double _startTime = 0;
    float _startDistance = 0;
    float _factor = 0;
};

}  // namespace sky
