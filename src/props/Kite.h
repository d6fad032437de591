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
    Vec3 home() const { return _home; }
    Vec3 target() const { return _target; }

protected:
    void Begin() override;

private:
    Vec3 _home{0};
    Vec3 _target{0};
    bool _moving = false;
    double _startTime = 0;
    float _startDistance = 0;
    float _factor = 0;
};

}  // namespace sky
