// A flock of wild geese that crosses the view, heading back over its home point every time it
// comes into view; the birds start flapping one after another.
#pragma once

#include <vector>

#include "props/PropReaction.h"

namespace sky {

class SkeletonAnimation;

class WildGooses final : public PropReaction {
    SKY_COMPONENT(WildGooses)
public:
    static constexpr float kSpeed = 4;  // units per second

    std::vector<Ref<SkeletonAnimation>> _SA;  // at least 5 birds

    WildGooses();
    void Fields(FieldVisitor& v) override;
    void Appear() override;
    void Disappear() override;
    void Update() override;
    bool flying() const { return _flying; }
    int direction() const { return _direction; }

protected:
    void Begin() override;

private:
    Routine WakeFlock();
    void EnableBird(std::size_t i, bool on);
    ParentSpacePoint _home;
    bool _flying = false;
    int _direction = 1;
};

}  // namespace sky
