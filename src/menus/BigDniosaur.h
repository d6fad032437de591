// The big dinosaur of the map screen: points at the flags, blinks, scratches its head, mumbles,
// and laughs when a map is chosen.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class SkeletonAnimation;

class BigDniosaur final : public Component {
    SKY_COMPONENT(BigDniosaur)
public:
    static constexpr float kIdlePeriod = 4;  // s between idle variants

    Ref<SkeletonAnimation> _SA;

    void Fields(FieldVisitor& v) override;

    void DinosaurIdleOther();
    void Cheer();
    int lastIdle() const { return _lastIdle; }

    void Start() override;

private:
    Routine Appear();
    void Mumble();
    void Play(const char* animation);

    int _lastIdle = 1;  // "3-finger", which the entrance has just played
};

}  // namespace sky
