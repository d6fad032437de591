// Puts the trail renderer on its object low in the drawing order (trails placed in scenes that
// must stay behind the scenery in front of them).
#pragma once

#include "engine/core/Component.h"

namespace sky {

class TrailOrder final : public Component {
    SKY_COMPONENT(TrailOrder)
public:
    static constexpr int kSortingOrder = 6;
    void Start() override;
};

}  // namespace sky
