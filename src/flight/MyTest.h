// Puts the trail renderer on its object above the plane trails in the drawing order.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class MyTest final : public Component {
    SKY_COMPONENT(MyTest)
public:
    static constexpr int kSortingOrder = 120;
    void Start() override;
};

}  // namespace sky
