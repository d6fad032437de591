// A space shuttle on its launch pad: the plane's touch sends it up; it sheds its two boosters,
// which tumble away, and its roar fades out. Back on the pad once it has been out of view.
#pragma once

#include <vector>

#include "props/PropReaction.h"

namespace sky {

class SpaceShuttle final : public PropReaction {
    SKY_COMPONENT(SpaceShuttle)
public:
    // Where the shuttle and its boosters stand on the pad (local positions).
    static constexpr Vec3 kPadPosition{0, 10, 0};
    static constexpr Vec3 kBooster1Position{1.38f, 2.26f, 0};
    static constexpr Vec3 kBooster2Position{-1.31f, 2.26f, 0};

    std::vector<Ref<GameObject>> fire;  // flames; from index 2 on they belong to the boosters
    Ref<GameObject> parentObj;          // receives the boosters when they come off
    Ref<GameObject> parts_1, parts_2;   // the boosters

    SpaceShuttle();
    void Fields(FieldVisitor& v) override;
    void Disappear() override { ResetShuttle(); }
    void ResetShuttle();
    void Appear() override {}
    bool launching() const { return _launching; }

protected:
    void React(Collider2D*) override;

private:
    Routine Launch();
    void SetLoopVolume(float volume);
    Ref<AudioSource> _flightLoop;
    bool _launching = false;
    bool _resetPending = false;
};

}  // namespace sky
