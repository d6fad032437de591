// One dinosaur-head flag of the map screen: breathes, now and then blinks or waits, and howls
// when pressed.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sky {

class SkeletonAnimation;

class HeadFlag final : public Component {
    SKY_COMPONENT(HeadFlag)
public:
    static constexpr float kIdlePeriod = 4;  // s between idle variants

    Ref<SkeletonAnimation> _SA;
    std::string idle = "huxi";
    std::string idle_1 = "huxizhayan";
    std::string idle_2 = "changshijiandengdai1";
    std::string howl = "dianjixiaoguo";

    void Fields(FieldVisitor& v) override;

    void IdleAnimPlay();
    void Howl();

    void Start() override;
};

}  // namespace sky
