// Scene controllers register themselves with the root as soon as they wake, so App::Scene()
// answers with the controller of the scene now shown.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class MgrScene : public Component {
    SKY_COMPONENT(MgrScene)
public:
    void Awake() override;
};

// One per map scene.
class MS_EXP final : public MgrScene {
    SKY_COMPONENT(MS_EXP)
};

// The map-selection scene's controller.
class MS_SelectMap final : public MgrScene {
    SKY_COMPONENT(MS_SelectMap)
};

// The plane-selection scene's controller.
class MS_SelectPlane final : public MgrScene {
    SKY_COMPONENT(MS_SelectPlane)
};

}  // namespace sky
