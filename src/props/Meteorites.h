// A meteor shower that streaks across the sky once each time it comes into view, and warns the
// pilot.
#pragma once

#include <vector>

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class Meteorites final : public PropReaction {
    SKY_COMPONENT(Meteorites)
public:
    static constexpr float kFadePerSecond = 0.2f;  // skeleton alpha: a 5 s fade
    static constexpr float kStepDistance = 0.2f;   // units per physics step, along each meteor's own x

    std::vector<Ref<GameObject>> metes;        // the meteors that move
    std::vector<Ref<SkeletonAnimation>> _SA;   // element i belongs to meteor i

    Meteorites();
    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override {}
    void FixedUpdate() override;
    static void WarnPilot();
    bool running() const { return _running; }

protected:
    void Begin() override;

private:
    std::vector<Vec3> _homes;
    bool _running = false;
};

}  // namespace sky
