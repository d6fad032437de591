// Re-binds the shaders of the object's materials by name when it starts, so materials that came
// from elsewhere (bundles) draw with the shaders of this build.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class ApplyCustomShader final : public Component {
    SKY_COMPONENT(ApplyCustomShader)
public:
    void Start() override;
};

}  // namespace sky
