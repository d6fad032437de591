// Reports screen visits: "Enter_<scene>" each time it is enabled, "Exit_<scene>" when destroyed.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class SceneVisitLog final : public Component {
    SKY_COMPONENT(SceneVisitLog)
public:
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace sky
