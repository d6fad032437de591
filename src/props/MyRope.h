// A rope or chain drawn as one line through an explicit list of link objects, in that order,
// following them every frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class LineRenderer;

class MyRope final : public Component {
    SKY_COMPONENT(MyRope)
public:
    std::vector<Ref<GameObject>> chains;  // the links, in drawing order
    float width = 0.3f;                   // line width, world units
    int order = 40;                       // sorting order of the line

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    void SetupLine();

private:
    Ref<LineRenderer> _line;
    bool _ready = false;
};

}  // namespace sky
