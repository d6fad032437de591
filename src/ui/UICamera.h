// Makes the Camera on its object a source of UI events: touches are hit-tested through it
// against the 2D colliders on its event layers (see UIEventSystem). The UI root's camera has one;
// a map camera gets one too when world objects (a row of planes, bubbles) take presses and clicks.
#pragma once

#include "engine/core/Component.h"

namespace sky {

class Camera;

class UICamera final : public Component {
    SKY_COMPONENT(UICamera)
public:
    // Layers hit-tested through this camera, a bit per layer; -1 takes the camera's cullingMask.
    int eventMask = -1;

    void Fields(FieldVisitor& v) override;

    Camera* camera() const;
    // The layers actually tested.
    int layers() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
